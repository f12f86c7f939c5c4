#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program under Orca, as a blind user meets it (screen_reader.py): keys pressed from
the keyboard (Tab to the key, Space), and after each key what changed is spoken, once: the
result after "=", the expression after an operator, that the lines were cleared after AC and
C, the stay-on-top key's new face, the error box's text. Orca's review of the window reads
the lower line's value. A process named orca that was there before, as another screen reader
would be, is still there after. The keys have descriptions only where these add to the name.

    screen_reader_test.py /path/to/morvel KEY_LAYOUT_JSON"""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import Morvel  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402
from xsession import XSession  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))

# A key script, and what must be spoken after its keys: (key, text) for each key that says
# something of its own.
ROWS = [
    ("result after equals", ["1", "2", "+", "3", "="], {"+": "12 +", "=": "15"}),
    ("operand as typed", ["AC", "7", "000", "."], {"7": "7", "000": "7,000", ".": "7,000."}),
    ("stay on top and back", ["通常", "通常"], {"通常": None}),  # checked by its own test
    ("all cleared", ["1", "+", "2", "AC"], {"AC": "計算をすべて消しました"}),
    ("operand cleared", ["4", "C"], {"C": "入力中の数値を消しました"}),
    ("backspace to empty", ["AC", "9", "←"], {"←": "入力中の数値を消しました"}),
]


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession(width=1280, height=1024, wm="openbox")
        # Another user's screen reader, as Orca's launcher finds one: by the process name.
        stand_in = os.path.join(cls.session.tmp.name, "orca")
        shutil.copy("/bin/sleep", stand_in)
        cls.other_orca = cls.session.start([stand_in, "600"])
        cls.reader = ScreenReader(cls.session)
        env = dict(cls.session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if os.environ.get("MORVEL_SANITIZED"):
            # With a screen reader listening, Qt 6.4's accessibility bridge and libdbus lose
            # small objects of their own at exit, at random: a copy of a key event held for the
            # reader's answer when that answer comes after the key's window is gone, a message
            # still queued on the accessibility bus. Neither library has symbols that a
            # suppression could name, so this program alone runs without the exit-time leak
            # check; every other sanitizer check stays, and the other tests check leaks.
            env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        cls.m = Morvel(cls.session, MORVEL, KEYPAD, env=env, accessible=False)
        cls.m.activate()
        cls.at = 0  # the tab position of the key that has the focus: the first, at start
        cls.reader.wait_said(0, "通常")

    @classmethod
    def tearDownClass(cls):
        try:
            code = cls.m.close()
            assert code == 0, f"exit code {code}: {cls.session.log_of(cls.m.proc)}"
            assert cls.other_orca.poll() is None, "the screen reader that was there is gone"
        finally:
            cls.session.close()

    def focus(self, caption):
        """Tab to the key, as a user of the keyboard does, each key heard before the next Tab;
        what Orca said of the key."""
        by_tab = {k["tab"]: k for k in KEYPAD.keys.values()}
        target = KEYPAD.keys[caption]["tab"]
        said = []
        while self.at != target:
            key = by_tab[(self.at + 1) % len(by_tab)]
            mark = self.reader.mark()
            self.reader.key("Tab")
            # The role as Orca words it: "push button" up to Orca 43, "button" from Orca 48.
            self.reader.wait_said(mark, re.compile(re.escape(key["accessibleName"]) + " (push )?button"))
            type(self).at = key["tab"]
            time.sleep(0.1 if self.at != target else 0.5)  # the description, where there is one
            said = self.reader.said(mark)
        return said

    def press(self, caption, expected=None):
        """Space on the key; the texts said, once the expected one is among them."""
        self.focus(caption)
        mark = self.reader.mark()
        self.reader.key("space")
        if expected is None:
            time.sleep(0.8)
            return self.reader.said(mark)
        self.reader.wait_said(mark, expected)
        time.sleep(0.8)  # anything said after it, twice for one
        return self.reader.said(mark)

    def test_what_changed_is_spoken_once(self):
        for name, keys, expected in ROWS:
            with self.subTest(row=name):
                for key in keys:
                    want = expected.get(key)
                    said = self.press(key, want)
                    if want:
                        hits = [t for t in said if t.endswith(want) or t.endswith(want + ".")]
                        self.assertEqual(len(hits), 1, f"{key}: {said}")

    def test_stay_on_top_key_says_its_new_face(self):
        said = self.press("通常", "固定中")
        self.assertEqual(len([t for t in said if "固定中" in t]), 1, said)
        said = self.press("通常", "通常")
        # Said by the announcer (Orca 43) or as the focused key's new name (Orca 48).
        self.assertEqual(len([t for t in said if "通常" in t]), 1, said)

    def test_error_box_is_read(self):
        for key in ["AC", "1", "/", "0"]:
            self.press(key)
        self.press("=", "0 による浮動小数点数除算")
        mark = self.reader.mark()
        self.reader.key("Return")  # OK
        self.reader.wait_said(mark, KEYPAD.keys["="]["accessibleName"])  # the focus back on the key
        self.press("AC", "計算をすべて消しました")

    def test_review_reads_the_lower_line(self):
        for key, want in (("AC", None), ("1", "1"), ("2", "12"), ("+", "12 +"), ("3", "3"), ("=", "15")):
            self.press(key, want)
        self.focus("通常")  # the top row of keys: the lines lie above it
        mark = self.reader.mark()
        self.reader.key("KP_Home")  # flat review: the line above
        said = self.reader.wait_said(mark, "15")
        self.assertIn("15", said)
        mark = self.reader.mark()
        self.reader.key("KP_Home")
        self.assertIn("12 + 3 =", " ".join(self.reader.wait_said(mark, "12 + 3 =")))

    def test_descriptions_only_where_they_add_to_the_name(self):
        for key in ["5", "+", "0", "."]:
            said = self.focus(key) if KEYPAD.keys[key]["tab"] != self.at else []
            self.assertFalse([t for t in said if "入力します" in t or t.startswith("足し算")], said)
        said = self.focus("AC")
        self.assertIn("計算をすべて消します", " ".join(said))


if __name__ == "__main__":
    unittest.main(verbosity=2)
