#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/apt-origin over small roots of its own: the archive found by the release's code
name or by any alias its archive answers to, in one-line and deb822 sources; an alias that
apt's lists say is another release refused; the proxy read from the root's own apt
configuration, else the environment's, and none where MORVEL_APT_PROXY is empty.

    apt_origin_test.py"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "apt-origin")
MIRROR = "http://mirror.test/debian"
DEB822 = "Types: deb\nURIs: {uri}\nSuites: {suites}\nComponents: main\n"


def root_with(files):
    root = tempfile.mkdtemp(prefix="morvel-apt-origin-")
    files = dict({"etc/os-release": "ID=debian\nVERSION_CODENAME=bookworm\n"}, **files)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    return root


def origin(root, **env):
    clean = {k: v for k, v in os.environ.items() if not k.startswith("MORVEL_") and not k.endswith("_proxy")}
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, env=dict(clean, **env))
    if run.returncode:
        return run.stderr.strip()
    return dict(line.split("=", 1) for line in run.stdout.split())


class AptOriginTest(unittest.TestCase):
    def test_the_archive_by_its_names(self):
        stable_is_trixie = {"var/lib/apt/lists/mirror.test_debian_dists_stable_InRelease":
                            "Origin: Debian\nCodename: trixie\n\n"}
        for name, files, mirror in (
                ("one line, by code name", {"etc/apt/sources.list": f"deb {MIRROR} bookworm main\n"}, MIRROR),
                ("one line with options", {"etc/apt/sources.list":
                                           f"deb [signed-by=/k.gpg arch=amd64] {MIRROR} bookworm-updates main\n"},
                 MIRROR),
                ("deb822, stable before any list", {"etc/apt/sources.list.d/debian.sources":
                                                    DEB822.format(uri=MIRROR, suites="stable stable-updates")},
                 MIRROR),
                ("deb822, stable as the lists say", {
                    "etc/apt/sources.list.d/debian.sources": DEB822.format(uri=MIRROR, suites="stable"),
                    "var/lib/apt/lists/mirror.test_debian_dists_stable_InRelease": "Codename: bookworm\n\n"},
                 MIRROR),
                ("stable that is another release", dict(stable_is_trixie, **{
                    "etc/apt/sources.list.d/debian.sources": DEB822.format(uri=MIRROR, suites="stable")}), None),
                ("another archive only", {"etc/apt/sources.list": "deb http://other.test/apt nodistro main\n"},
                 None)):
            with self.subTest(name):
                found = origin(root_with(files))
                if mirror:
                    self.assertEqual(found.get("MIRROR"), mirror, found)
                    self.assertEqual(found["SECURITY"], "http://mirror.test/debian-security")
                else:
                    self.assertIn("name no Debian archive", found)

    def test_the_proxy_of_the_root_read(self):
        sources = {"etc/apt/sources.list": f"deb {MIRROR} bookworm main\n"}
        configured = dict(sources, **{"etc/apt/apt.conf.d/90proxy": 'Acquire::http::Proxy "http://root.test:3128";\n'})
        for name, files, env, proxy in (
                ("the root's own", configured, {"http_proxy": "http://env.test:1"}, "http://root.test:3128"),
                ("the environment's, where the root names none", sources, {"http_proxy": "http://env.test:1"},
                 "http://env.test:1"),
                ("none", sources, {}, ""),
                ("MORVEL_APT_PROXY empty: none", configured, {"MORVEL_APT_PROXY": "", "http_proxy": "http://e:1"},
                 ""),
                ("MORVEL_APT_PROXY set", configured, {"MORVEL_APT_PROXY": "http://mine.test:8"},
                 "http://mine.test:8")):
            with self.subTest(name):
                found = origin(root_with(files), **env)
                self.assertEqual(found["HTTP_PROXY"].strip("'"), proxy, found)


if __name__ == "__main__":
    unittest.main(verbosity=2)
