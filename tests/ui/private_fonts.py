#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a program under a private fontconfig configuration in which a Latin-only font
(DejaVu Sans) is installed under the family name "Segoe UI", beside the CJK collection, as
where fonts were copied from another system. The configuration and its cache live in a
temporary folder; the system's configuration and caches are never touched.

    private_fonts.py PROGRAM [ARGS...]"""
import os
import subprocess
import sys
import tempfile

LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CJK = "/usr/share/fonts/opentype/noto"

with tempfile.TemporaryDirectory(prefix="morvel-fonts-") as tmp:
    fonts = os.path.join(tmp, "fonts")
    os.makedirs(fonts)
    latin = os.path.join(fonts, "latin-as-segoe.ttf")
    os.symlink(LATIN, latin)
    conf = os.path.join(tmp, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{CJK}</dir>
  <dir>{fonts}</dir>
  <cachedir>{os.path.join(tmp, "cache")}</cachedir>
  <match target="scan">
    <test name="file"><string>{latin}</string></test>
    <edit name="family" mode="assign" binding="same"><string>Segoe UI</string></edit>
  </match>
</fontconfig>
""")
    env = dict(os.environ, FONTCONFIG_FILE=conf, XDG_CACHE_HOME=os.path.join(tmp, "xdg-cache"))
    subprocess.run(["fc-cache", "-f"], env=env, check=True, capture_output=True)
    families = subprocess.run(["fc-list", ":", "family"], env=env, check=True, capture_output=True,
                              text=True).stdout
    if "Segoe UI" not in families:
        sys.exit("the private configuration has no Latin \"Segoe UI\": " + families)
    sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
