#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The release build's compile and link lines carry Debian's hardening flags (the newer
releases' too, each where the compiler takes it, and none it refuses), and a packager's own
CXXFLAGS and LDFLAGS come after them, so that theirs apply on top (the last -D_FORTIFY_SOURCE
wins, for one).

    hardening_flags_test.py SOURCE_DIR"""
import os
import re
import subprocess
import sys
import tempfile

source = os.path.abspath(sys.argv[1])
with tempfile.TemporaryDirectory(prefix="morvel-flags-") as tmp:
    env = dict(os.environ, CXXFLAGS="-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3", LDFLAGS="-Wl,-z,nodlopen")
    subprocess.run(["cmake", "-S", source, "-B", tmp, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DMORVEL_TESTS=OFF"], env=env, check=True, capture_output=True)
    ninja = open(os.path.join(tmp, "build.ninja"), encoding="utf-8").read()
    cache = open(os.path.join(tmp, "CMakeCache.txt"), encoding="utf-8").read()
    compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache, re.M).group(1)
    # The newer releases' flags, each where this compiler takes it for this target.
    probe = os.path.join(tmp, "probe.cpp")
    with open(probe, "w") as f:
        f.write("int main() { return 0; }\n")
    known = [flag for flag in ["-fstack-clash-protection", "-fcf-protection",
                               "-mbranch-protection=standard"]
             if subprocess.run([compiler, "-Werror", flag, "-c", probe, "-o", probe + ".o"],
                               capture_output=True).returncode == 0]
compile_flags = re.search(r"build core/CMakeFiles/morvel_core\.dir/calculator\.cpp\.o:.*?\n(.*?)\n\n",
                          ninja, re.S).group(1)
link_flags = re.search(r"build bin/morvel:.*?\n(.*?)\n\n", ninja, re.S).group(1)
ours = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-Wformat", "-Werror=format-security"]
for flag in ours + known:
    assert flag in compile_flags.split(), f"{flag} missing: {compile_flags}"
for flag in {"-fstack-clash-protection", "-fcf-protection", "-mbranch-protection=standard"} - set(known):
    assert flag not in compile_flags.split(), f"{flag} given, which this compiler refuses"
assert compile_flags.index("-D_FORTIFY_SOURCE=2") < compile_flags.index("-D_FORTIFY_SOURCE=3"), \
    "the packager's CXXFLAGS must come after the project's"
for flag in ["-Wl,-z,relro", "-Wl,-z,now"]:
    assert flag in link_flags, f"{flag} missing: {link_flags}"
assert link_flags.index("-Wl,-z,now") < link_flags.index("-Wl,-z,nodlopen"), \
    "the packager's LDFLAGS must come after the project's"
print("hardening flags first, the packager's own after them")
