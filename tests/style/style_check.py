#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The house style, checked: every C++ file as the committed .clang-format writes it, and an
SPDX licence line at the top of every source file (the first line, or the second after a
"#!" or an XML declaration). Lists every file that fails.

    style_check.py SOURCE_DIR [CLANG_FORMAT]"""
import os
import re
import subprocess
import sys

source = os.path.abspath(sys.argv[1])
clang_format = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
# Data, generated files and pictures carry no licence line of their own.
NOT_SOURCE = re.compile(r"^(tests/data/|fuzz/corpus/|data/icons/)|\.(png|ico|svg|json|tsv|md)$|"
                        r"^(LICENSE|tests/install/expected-files.txt|data/package/(changelog|copyright))$")

files = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True,
                       check=True).stdout.split()
files = [f for f in files if os.path.isfile(os.path.join(source, f))]
failures = []

cpp = [f for f in files if f.endswith((".cpp", ".h"))]
for f in cpp:
    out = subprocess.run([clang_format, "--dry-run", "--Werror", f], cwd=source,
                         capture_output=True, text=True)
    if out.returncode != 0:
        failures.append(f"{f}: not formatted (clang-format -i {f})")

for f in files:
    if NOT_SOURCE.search(f):
        continue
    with open(os.path.join(source, f), encoding="utf-8") as fh:
        head = [fh.readline() for _ in range(2)]
    first = 1 if head[0].startswith(("#!", "<?xml")) else 0
    if "SPDX-License-Identifier:" not in head[first]:
        failures.append(f"{f}: no SPDX-License-Identifier line at the top")

print(f"{len(cpp)} C++ files formatted, {len(files)} files looked at")
if failures:
    sys.exit("\n".join(failures))
