#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whether a screenshot of the window shows the given text in each named line, as tesseract
reads it: each line's rectangle (from the key layout; the client area lies at the bottom of
the screenshot, below the menu bar) cut out, made grey and enlarged. Spaces are not
counted: the reader places them by the gaps it sees.

    screenshot_shows.py SCREENSHOT KEY_LAYOUT_JSON NAME=TEXT..."""
import json
import subprocess
import sys
import tempfile


def read_line(path, rect, tmp):
    x, y, w, h = rect
    cut = f"{tmp}/line.png"
    subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                    "-resize", "400%", cut], check=True)
    return subprocess.run(["tesseract", cut, "-", "--psm", "7"], capture_output=True, text=True,
                          check=True).stdout.strip()


def main():
    path, layout = sys.argv[1], json.load(open(sys.argv[2], encoding="utf-8"))
    rects = {c["name"]: c["rect"] for c in layout["controls"]}
    height = int(subprocess.run(["identify", "-format", "%h", path], capture_output=True, text=True,
                                check=True).stdout)
    top = height - layout["client"][1]
    wrong = 0
    with tempfile.TemporaryDirectory(prefix="morvel-ocr-") as tmp:
        for arg in sys.argv[3:]:
            name, text = arg.split("=", 1)
            x, y, w, h = rects[name]
            read = read_line(path, (x, y + top, w, h), tmp)
            same = "".join(read.split()) == "".join(text.split())
            print(f"{name}: {read!r}" + ("" if same else f", not {text!r}"))
            wrong += not same
    return 1 if wrong else 0


sys.exit(main())
