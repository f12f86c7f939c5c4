#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real window on two monitors of different scale, under openbox on one Xvfb screen
split in two (M1 at scale 1 on the left, M2 at scale 2 on the right), the scale given to Qt
either by factors per monitor or by each monitor's physical dpi: created on either monitor
the window lies wholly on its work area; moved to the other it is scaled again and stays
where it was dropped, wholly on that monitor where it fits; moved back, the same.

    monitors_test.py /path/to/morvel KEY_LAYOUT_JSON"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import Morvel  # noqa: E402
from xsession import XSession, end_descendants_at_exit  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))
M1 = (0, 0, 1280, 1024)
M2 = (1280, 0, 1280, 1024)
SCALES = {"factors": {"QT_SCREEN_SCALE_FACTORS": "M1=1;M2=2"}, "physical dpi": {"QT_USE_PHYSICAL_DPI": "1"}}


def session(primary):
    """M1 1280 px over 338 mm (96 dpi), M2 1280 px over 169 mm (192 dpi)."""
    star = {"M1": "", "M2": ""}
    star[primary] = "*"
    return XSession(width=2560, height=1024, wm="openbox", monitors=[
        f"{star['M1']}M1 1280/338x1024/271+0+0 {'screen' if primary == 'M1' else 'none'}",
        f"{star['M2']}M2 1280/169x1024/135+1280+0 {'screen' if primary == 'M2' else 'none'}"])


def wholly_on(geometry, monitor):
    x, y, w, h = geometry
    mx, my, mw, mh = monitor
    return mx <= x and x + w <= mx + mw and my <= y and y + h <= my + mh


class MonitorsTest(unittest.TestCase):
    def start(self, x, scale):
        m = Morvel(x, MORVEL, KEYPAD, env=dict(x.env, **SCALES[scale]), accessible=False)
        self.addCleanup(lambda: self.assertEqual(m.close(), 0))
        return m

    def scaled(self, m, ratio):
        """The stored size at a scale, within the rounding of a physical dpi."""
        w, h = KEYPAD.client[0], KEYPAD.client[1]
        return lambda g: abs(g[2] - w * ratio) <= 4 * ratio and g[3] > h * ratio

    def move(self, m, x, y):
        m.x.run(["wmctrl", "-ir", hex(m.wid), "-e", f"0,{x},{y},-1,-1"])
        time.sleep(0.5)

    def test_created_on_each_monitor(self):
        for scale in SCALES:
            for primary, monitor, ratio in (("M1", M1, 1), ("M2", M2, 2)):
                with self.subTest(scale=scale, monitor=primary), session(primary) as x:
                    m = self.start(x, scale)
                    g = m.settles(self.scaled(m, ratio), f"the size at scale {ratio}")
                    self.assertTrue(wholly_on(g, monitor), f"{g} not wholly on {primary}")
                    self.assertEqual(m.close(), 0)
                    self._cleanups.clear()

    def test_moved_between_monitors_keeps_the_place_it_was_dropped_at(self):
        for scale in SCALES:
            with self.subTest(scale=scale), session("M1") as x:
                m = self.start(x, scale)
                m.settles(self.scaled(m, 1), "the size at scale 1")
                for (tx, ty), ratio, monitor in (((1780, 100), 2, M2), ((300, 120), 1, M1),
                                                 ((1500, 200), 2, M2), ((400, 60), 1, M1)):
                    self.move(m, tx, ty)
                    g = m.settles(lambda g: self.scaled(m, ratio)(g) and abs(g[0] - tx) <= 4
                                  and abs(g[1] - ty) <= 4, f"dropped at {tx},{ty}")
                    self.assertTrue(wholly_on(g, monitor), g)
                # Dropped where the larger size would cross the screen's right edge: moved in.
                self.move(m, 2300, 100)
                g = m.settles(self.scaled(m, 2), "scaled near the right edge")
                self.assertTrue(wholly_on(g, M2), f"{g} not wholly on M2")
                self.assertEqual(m.close(), 0)
                self._cleanups.clear()


if __name__ == "__main__":
    end_descendants_at_exit()
    unittest.main(verbosity=2)
