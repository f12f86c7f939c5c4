#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The user's build needs only what the program needs: configured with MORVEL_TESTS=OFF, with
GoogleTest, Google Benchmark and Python barred from being found and valgrind off the PATH, the
program still configures, and looks for neither xcb-damage nor valgrind. (pkg-config itself
stays: Qt's own package files use it.)

    configure_without_test_tools.py SOURCE_DIR"""
import os
import subprocess
import sys
import tempfile

source = os.path.abspath(sys.argv[1])
with tempfile.TemporaryDirectory(prefix="morvel-user-build-") as tmp:
    # A PATH like the system's, with valgrind left out.
    bin_dir = os.path.join(tmp, "bin")
    os.makedirs(bin_dir)
    for folder in os.environ.get("PATH", "/usr/bin:/bin").split(os.pathsep):
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            target = os.path.join(bin_dir, name)
            if "valgrind" not in name and not os.path.lexists(target):
                os.symlink(os.path.join(folder, name), target)
    env = dict(os.environ, PATH=bin_dir)
    barred = ["GTest", "benchmark", "Python3"]
    args = ["cmake", "-S", source, "-B", os.path.join(tmp, "build"), "-G", "Ninja", "-DMORVEL_TESTS=OFF"]
    args += [f"-DCMAKE_DISABLE_FIND_PACKAGE_{name}=ON" for name in barred]
    out = subprocess.run(args, env=env, capture_output=True, text=True)
    print(out.stdout[-2000:], out.stderr[-4000:])
    if out.returncode != 0:
        sys.exit("the program does not configure without the test tools")
    cache = open(os.path.join(tmp, "build", "CMakeCache.txt"), encoding="utf-8").read()
    for looked in ("xcb-damage", "VALGRIND", "benchmark_DIR", "GTest_DIR"):
        if looked in cache:
            sys.exit(f"the user's build looked for {looked}")
print("the program configures with none of the test tools")
