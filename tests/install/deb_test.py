#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the .deb with cpack under a strict umask (077) and checks it as a Debian maintainer
would: lintian -I -E --pedantic with no error and no warning, the archive's own members 0644,
every folder 0755 and every file 0644 or 0755, its control fields, no RUNPATH in either program and hardening-check passing for
both (the one fortify finding overridden with its reason). Then, as root only (as CI runs
it), installs it with dpkg, starts the installed program under Xvfb, closes it through the
window manager and removes the package again.

    deb_test.py BUILD_DIR"""
import os
import re
import stat
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import XSession, end_descendants_at_exit  # noqa: E402

SKIP = 77
PROGRAMS = ["usr/bin/morvel", "usr/bin/morvel-replay"]


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


def installed():
    return subprocess.run(["dpkg-query", "-W", "-f=${Status}", "morvel"], capture_output=True,
                          text=True).stdout.startswith("install ok")


def package(build, out):
    """The .deb, made under umask 077."""
    old = os.umask(0o077)
    try:
        run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
    finally:
        os.umask(old)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(out, debs[0])


def check_lintian(deb):
    out = subprocess.run(["lintian", "-I", "-E", "--pedantic", "--show-overrides", deb],
                         capture_output=True, text=True)
    print(out.stdout)
    tags = [line for line in out.stdout.splitlines() if re.match(r"^[EWIPXO]: ", line)]
    bad = [t for t in tags if t.startswith(("E:", "W:"))]
    assert not bad, "lintian reports errors or warnings:\n" + "\n".join(bad)
    # An info or pedantic tag left stands only where the package overrides it, with its reason.
    unexplained = [t for t in tags if t.startswith(("I:", "P:"))]
    assert not unexplained, "lintian tags without an override:\n" + "\n".join(unexplained)


def check_modes(deb, tmp):
    # The archive's own members first: dpkg-deb writes them 0644 whatever the umask.
    with open(deb, "rb") as f:
        archive = f.read()
    at = 8
    while at < len(archive):
        header = archive[at:at + 60]
        size = int(header[48:58])
        assert header[40:48].strip() == b"100644", f"{header[:16].strip()}: {header[40:48]}"
        at += 60 + size + (size & 1)
    data = os.path.join(tmp, "data.tar")
    with open(data, "wb") as f:
        f.write(subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True,
                               check=True).stdout)
    with tarfile.open(data) as tar:
        for m in tar.getmembers():
            mode = stat.S_IMODE(m.mode)
            if m.isdir():
                assert mode == 0o755, f"{m.name}: folder {mode:o}"
            elif m.name.lstrip("./") in PROGRAMS:
                assert mode == 0o755, f"{m.name}: program {mode:o}"
            else:
                assert mode == 0o644, f"{m.name}: file {mode:o}"
            assert (m.uid, m.gid) == (0, 0), f"{m.name}: owned by {m.uid}:{m.gid}"


def toolchain_marks_cfi(build, tmp):
    """Whether this toolchain gives a program x86's control-flow marks at all: the linker keeps
    them only where every object has them, the C library's start files too, which one release
    builds so and another does not."""
    cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
    compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache, re.M).group(1)
    source, program = os.path.join(tmp, "cfi.cpp"), os.path.join(tmp, "cfi")
    with open(source, "w") as f:
        f.write("int main() { return 0; }\n")
    built = subprocess.run([compiler, "-fcf-protection", source, "-o", program], capture_output=True)
    return built.returncode == 0 and "IBT, SHSTK" in run("readelf", "-n", program)


def check_programs(deb, tmp, cfi):
    arch = run("dpkg-deb", "-f", deb, "Architecture").strip()
    root = os.path.join(tmp, "root")
    run("dpkg-deb", "-x", deb, root)
    for program in PROGRAMS:
        path = os.path.join(root, program)
        dynamic = run("readelf", "-d", path)
        assert "RUNPATH" not in dynamic and "RPATH" not in dynamic, f"{program}:\n{dynamic}"
        report = subprocess.run(["hardening-check", path], capture_output=True, text=True).stdout
        print(report)
        for line in report.splitlines()[1:]:
            name, _, verdict = line.strip().partition(": ")
            if name == "Stack clash protection" and verdict.startswith("unknown, no -fstack"):
                continue  # no frame large enough to probe; the flag is checked on the build lines
            if name == "Control flow integrity" and not cfi:
                continue
            if name == "Branch Protection" and arch != "arm64":
                continue  # an arm64 feature: the line means nothing elsewhere
            if name == "Fortify Source functions" and verdict.startswith("no, only unprotected"):
                overrides = open(os.path.join(root, "usr/share/lintian/overrides/morvel")).read()
                assert f"hardening-no-fortify-functions [{program}]" in overrides, program
                continue
            assert verdict.startswith("yes"), f"{program}: {line.strip()}"


def check_fields(deb):
    fields = run("dpkg-deb", "-f", deb, "Package", "Section", "Depends", "Recommends", "Version")
    print(fields)
    assert "Section: math" in fields
    assert "Version: 0.1.0" in fields, "a native package: no Debian revision"
    depends = next(line for line in fields.splitlines() if line.startswith("Depends:"))
    assert "libqt6widgets6" in depends, "dependencies come from the binaries"
    # A Japanese font is needed, not recommended: any one will do.
    alternatives = [d.strip() for d in depends[len("Depends:"):].split(",")]
    assert "fonts-noto-cjk | fonts-japanese-gothic" in alternatives, depends
    # Recommended only: without it the program runs through XWayland.
    assert "Recommends: qt6-wayland\n" in fields + "\n", fields
    description = run("dpkg-deb", "-f", deb, "Description").splitlines()
    assert all(len(line) <= 80 for line in description), description
    scripts = run("dpkg-deb", "-I", deb)
    assert "postinst" not in scripts and "prerm" not in scripts, "no maintainer scripts"


def install_run_and_remove(deb):
    run("dpkg", "-i", deb)
    try:
        assert os.path.exists("/usr/bin/morvel") and os.path.exists("/usr/bin/morvel-replay")
        assert run("/usr/bin/morvel-replay", "--version").startswith("morvel-replay 0.1.0")
        assert "morvel" in run("man", "-w", "morvel") and "morvel-replay" in run("man", "-w", "morvel-replay")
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


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        deb = package(build, tmp)
        check_fields(deb)
        check_lintian(deb)
        check_modes(deb, tmp)
        cfi = toolchain_marks_cfi(build, tmp)
        if not cfi:
            print("control-flow marks not judged: this toolchain gives no program any")
        check_programs(deb, tmp, cfi)
        print("the package is lintian clean, hardened, without RUNPATH, and 0755/0644 under umask 077")
        if os.geteuid() != 0:
            print("SKIPPED: installing a package needs root; CI runs this as root.")
            return SKIP
        if installed():
            print("SKIPPED: a morvel package is installed already; this test leaves it alone.")
            return SKIP
        install_run_and_remove(deb)
    print("the package installs, runs, closes with 0 and removes cleanly")
    return 0


if __name__ == "__main__":
    end_descendants_at_exit()
    sys.exit(main())
