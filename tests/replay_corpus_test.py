#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Feeds the committed corpus of replay commands to morvel-replay and compares its output,
byte for byte, with the committed expected output: the same on every target.

    replay_corpus_test.py CORPUS EXPECTED -- COMMAND...
    replay_corpus_test.py CORPUS EXPECTED --write -- COMMAND...   (makes EXPECTED anew)"""
import subprocess
import sys

corpus, expected = sys.argv[1], sys.argv[2]
write = "--write" in sys.argv[3:sys.argv.index("--")]
command = sys.argv[sys.argv.index("--") + 1:]
with open(corpus, "rb") as f:
    out = subprocess.run(command, stdin=f, capture_output=True, timeout=600)
if out.returncode != 0:
    sys.exit(f"exit code {out.returncode}: {out.stderr.decode(errors='replace')}")
if write:
    with open(expected, "wb") as f:
        f.write(out.stdout)
    sys.exit(0)
want = open(expected, "rb").read().split(b"\n")
got = out.stdout.split(b"\n")
for i, (w, g) in enumerate(zip(want, got)):
    if w != g:
        sys.exit(f"reply {i + 1} differs:\n  want {w!r}\n  got  {g!r}")
if len(want) != len(got):
    sys.exit(f"{len(got) - 1} replies, {len(want) - 1} expected")
print(f"{len(got) - 1} replies, byte for byte as expected")
