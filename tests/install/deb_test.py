#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the .deb with cpack, checks its control fields, installs it with dpkg, starts the
installed program under Xvfb, closes it through the window manager and removes the package
again. It changes the machine, so it runs only as root (as CI does) and skips elsewhere.

    deb_test.py BUILD_DIR"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import XSession  # noqa: E402

SKIP = 77


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


def installed():
    return subprocess.run(["dpkg-query", "-W", "-f=${Status}", "morvel"], capture_output=True,
                          text=True).stdout.startswith("install ok")


def main():
    build = os.path.abspath(sys.argv[1])
    if os.geteuid() != 0:
        print("SKIPPED: installing a package needs root; CI runs this as root.")
        return SKIP
    if installed():
        print("SKIPPED: a morvel package is installed already; this test leaves it alone.")
        return SKIP
    with tempfile.TemporaryDirectory() as out:
        run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        deb = os.path.join(out, debs[0])
        fields = run("dpkg-deb", "-f", deb, "Package", "Section", "Depends", "Recommends")
        print(fields)
        assert "Section: utils" in fields
        depends = next(line for line in fields.splitlines() if line.startswith("Depends:"))
        assert "libqt6widgets6" in depends, "dependencies come from the binary"
        # A Japanese font is needed, not recommended: any one will do.
        alternatives = [d.strip() for d in depends[len("Depends:"):].split(",")]
        assert "fonts-noto-cjk | fonts-japanese-gothic" in alternatives, depends
        assert "Recommends:" not in fields
        scripts = run("dpkg-deb", "-I", deb)
        assert "postinst" not in scripts and "prerm" not in scripts, "no maintainer scripts"
        run("dpkg", "-i", deb)
        try:
            assert os.path.exists("/usr/bin/morvel")
            with XSession() as x:
                proc = x.start(["/usr/bin/morvel"])
                try:
                    wins = x.wait_for(lambda: proc.poll() is not None or x.windows_of(proc.pid),
                                      "the installed program", timeout=60)
                except TimeoutError:
                    proc.kill()
                    raise
                if proc.poll() is not None:
                    raise AssertionError(f"the installed program ended with {proc.returncode}: "
                                         + proc.stderr.read().decode(errors="replace"))
                x.run(["wmctrl", "-ic", hex(wins[0])])
                code = proc.wait(timeout=20)
                assert code == 0, f"exit code {code}: " + proc.stderr.read().decode(errors="replace")
        finally:
            run("dpkg", "--purge", "morvel")
    assert not installed() and not os.path.exists("/usr/bin/morvel"), "removed again"
    print("the package installs, runs, closes with 0 and removes cleanly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
