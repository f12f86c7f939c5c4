# SPDX-License-Identifier: MIT
"""The window's layout table as the build wrote it (key-layout.json, from the program's own
table): where each key lies in the client area, by caption, for clicking the real window."""
import json


class Keypad:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.client = tuple(data["client"])
        self.controls = data["controls"]
        self.keys = {c["caption"]: c for c in self.controls if c["caption"]}

    def centre(self, caption):
        """The centre of a key, in the client area."""
        x, y, w, h = self.keys[caption]["rect"]
        return x + w // 2, y + h // 2

    def rects(self):
        """Every control's rectangle in the client area, lines included."""
        return [tuple(c["rect"]) for c in self.controls]
