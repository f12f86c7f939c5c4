#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program under Orca, as a blind user meets it (screen_reader.py), in the session's
locale: keys pressed from the keyboard (Tab to the key, Space), and after each key what
changed is spoken once, with no role word, and shown on the braille display: the operand as
typed, the result after "=", the expression after an operator, that the lines were cleared
after AC and C, the stay-on-top key's new face, the error box's text and, once it is closed,
the lines. A number is said as one number and a typed point is heard. Orca's review of the
window reads the lower line's value and the expression, with no empty line of the announcer
above them. A process named orca that was there before, as another
screen reader would be, is still there after. The keys have descriptions only where these add
to the name.

    screen_reader_test.py /path/to/morvel KEY_LAYOUT_JSON LOCALE    (ja_JP.UTF-8, C.UTF-8)"""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import Morvel  # noqa: E402
from screen_reader import ScreenReader, language_of, phonemes, translated  # noqa: E402
from xsession import XSession, end_descendants_at_exit  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))
LOCALE = sys.argv.pop(1)
LANGUAGE = language_of(LOCALE)
# The point and the operators as the window gives them to the voice in the locale.
WORDS = ({"point": "てん", "plus": "たす", "divided": "わる"} if LANGUAGE == "ja" else
         {"point": "point", "plus": "plus", "divided": "divided by"})
POINT = WORDS["point"]


def period_word():
    """What the release's speech service makes of the period Orca puts after a message, as
    its symbol table for the voice's language has it ("ピリオド", "dot"), or None."""
    try:
        with open(f"/usr/share/speech-dispatcher/locale/{LANGUAGE}/symbols.dic", encoding="utf-8") as f:
            for line in f:
                if line.startswith(".\t"):
                    return line.split("\t")[1].strip()
    except OSError:
        pass
    return None


PERIOD = period_word()
# The role after a key's name as Orca words it: "push button" up to Orca 43, "button" from 48.
ROLE_WORDS = {"push button", "button"}
ROLE_WORDS |= {translated("at-spi2-core", LANGUAGE, w) for w in ROLE_WORDS}
ROLE = "(" + "|".join(re.escape(w) for w in sorted(ROLE_WORDS, key=len, reverse=True)) + ")"

ALL_CLEARED = "計算をすべて消しました"
OPERAND_CLEARED = "入力中の数値を消しました"

# What was pressed, said and brailled, for the log: (key, said, brailled).
HEARD = []

# Key scripts, and after each key what must be spoken and brailled ({point}: the point in the
# voice's language), or None where nothing is checked.
ROWS = [
    ("result after equals", [("AC", ALL_CLEARED), ("1", "1"), ("2", "12"), ("+", "12 {plus}"),
                             ("3", "3"), ("=", "15")]),
    ("an operator pending", [("AC", ALL_CLEARED), ("1", "1"), ("/", "1 {divided}")]),
    # The lower line shows 2 before and after the second 2: it is said all the same.
    ("the same line again", [("AC", ALL_CLEARED), ("2", "2"), ("+", "2 {plus}"), ("2", "2")]),
    ("operand as typed", [("AC", ALL_CLEARED), ("7", "7"), ("000", "7000"), (".", "7000 {point}"),
                          ("5", "7000 {point} 5")]),
    ("one number without its groups", [("AC", ALL_CLEARED), ("1", "1"), ("000", "1000"),
                                       ("000", "1000000")]),
    ("all cleared", [("1", None), ("+", None), ("2", None), ("AC", ALL_CLEARED)]),
    ("operand cleared", [("4", "4"), ("C", OPERAND_CLEARED)]),
    ("backspace to empty", [("AC", ALL_CLEARED), ("9", "9"), ("←", OPERAND_CLEARED)]),
]


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession(width=1280, height=1024, wm="openbox")
        # Another user's screen reader, as Orca's launcher finds one: by the process name.
        stand_in = os.path.join(cls.session.tmp.name, "orca")
        shutil.copy("/bin/sleep", stand_in)
        cls.other_orca = cls.session.start([stand_in, "600"])
        cls.reader = ScreenReader(cls.session, LOCALE)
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
        print(f"\nsaid and brailled in {LOCALE}:", file=sys.stderr)
        for key, said, brailled in HEARD:
            print(f"  {key:>4}  said {said!r:<28} brailled {brailled!r}", file=sys.stderr)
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
            # The stay-on-top key by either face: a test that failed may leave it on top.
            names = {"通常", "固定中"} if key["accessibleName"] == "通常" else {key["accessibleName"]}
            name = "(" + "|".join(map(re.escape, names)) + ")"
            self.reader.wait_said(mark, re.compile(name + " " + ROLE))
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

    def press_and_check(self, key, want):
        """Space on the key; want said once and alone (no role word), and brailled. What was
        said of it."""
        braille = self.reader.braille_mark()
        said = self.press(key, want)
        if not want:
            return None
        hits = [t for t in said if want in t]
        self.assertEqual(len(hits), 1, f"{key}: {said}")
        # Alone, or with the period Orca ends a message with, as the speech service says it.
        self.assertIn(hits[0], (want, want + ".", f"{want} {PERIOD}"), f"{key}: {said}")
        self.reader.wait_brailled(braille, want)
        HEARD.append((key, hits[0], want))
        return hits[0]

    def test_what_changed_is_spoken_once(self):
        for name, steps in ROWS:
            with self.subTest(row=name):
                for key, want in steps:
                    self.press_and_check(key, want and want.format(**WORDS))

    def test_typed_point_is_heard(self):
        """Through the session's own synthesizer, the operand sounds different once the point
        is typed."""
        self.press_and_check("AC", ALL_CLEARED)
        before = self.press_and_check("0", "0")
        after = self.press_and_check(".", "0 " + POINT)
        voice = self.reader.language
        self.assertNotEqual(phonemes(before, voice), phonemes(after, voice), (before, after))

    def test_stay_on_top_key_says_its_new_face(self):
        for face in ("固定中", "通常"):
            self.focus("通常")
            braille = self.reader.braille_mark()
            said = self.press("通常", face)
            # Said by the announcer (Orca 43) or as the focused key's new name (Orca 48).
            hits = [t for t in said if face in t]
            self.assertEqual(len(hits), 1, said)
            HEARD.append(("通常", hits[0], self.wait_brailled_in(braille, face)))

    def wait_brailled_in(self, since, text):
        """A braille line since the mark holds text: the message alone, or the focused key's
        line with its new name."""
        self.session.wait_for(lambda: any(text in b for b in self.reader.brailled(since)),
                              f"a braille line with {text!r}: {self.reader.brailled(since)}", 10)
        return next(b for b in self.reader.brailled(since) if text in b)

    def test_error_box_is_read(self):
        for key in ["AC", "1", "/", "0"]:
            self.press(key)
        message = "0 による浮動小数点数除算"
        said = self.press("=", message)
        hits = [t for t in said if message in t]
        self.assertEqual(len(hits), 1, said)
        HEARD.append(("=", " / ".join(t for t in said if t != "space"), "(the box)"))
        mark = self.reader.mark()
        braille = self.reader.braille_mark()
        self.reader.key("Return")  # OK
        self.reader.wait_said(mark, KEYPAD.keys["="]["accessibleName"])  # the focus back on the key
        lines = f"計算式 1 {WORDS['divided']} 結果 0"  # where the calculation stopped
        said = self.reader.wait_said(mark, lines)
        hits = [t for t in said if lines in t]
        self.assertEqual(len(hits), 1, said)
        self.reader.wait_brailled(braille, lines)
        HEARD.append(("OK", hits[0], lines))
        self.press_and_check("AC", ALL_CLEARED)

    def test_review_reads_the_lower_line(self):
        for key, want in (("AC", None), ("1", "1"), ("2", "12"), ("+", f"12 {WORDS['plus']}"),
                          ("3", "3"), ("=", "15")):
            self.press(key, want)
        self.focus("通常")  # the top row of keys: the lines lie above it
        mark = self.reader.mark()
        self.reader.key("KP_Home")  # flat review: the line above
        said = self.reader.wait_said(mark, "15")
        self.assertTrue(any(re.search(r"\b15\b", t) for t in said), said)
        mark = self.reader.mark()
        self.reader.key("KP_Home")
        # The line as shown, its signs as the speech service words them at Orca's level.
        expression = re.compile(r"12\b.*\b3\b")
        self.assertTrue(any(expression.search(t) for t in self.reader.wait_said(mark, expression)))
        # Above the lines the menu bar's line, with no empty one of the announcer between.
        mark = self.reader.mark()
        self.reader.key("KP_Home")
        said = self.reader.wait_said(mark, re.compile(r"\S"))
        time.sleep(0.5)
        said = self.reader.said(mark)
        self.assertFalse([t for t in said if re.search(r"ステータスバー|status ?bar", t, re.I)], said)
        self.focus("AC")  # out of the review, as the focus moves

    def test_descriptions_only_where_they_add_to_the_name(self):
        for key in ["5", "+", "0", "."]:
            said = self.focus(key) if KEYPAD.keys[key]["tab"] != self.at else []
            self.assertFalse([t for t in said if "入力します" in t or t.startswith("足し算")], said)
        said = self.focus("AC")
        self.assertIn("計算をすべて消します", " ".join(said))


if __name__ == "__main__":
    end_descendants_at_exit()
    unittest.main(verbosity=2)
