#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real window under one of the window managers of Debian's desktops (openbox, xfwm4,
mutter, kwin), each on its own Xvfb with its own session bus: a resize by any means leaves
the window at its size and place; any size the window manager gives by a state of its own
(maximised, one direction alone, tiled) is taken whole; leaving the state brings the stored
size back at the old place; stay-on-top from the key and from the window manager, and, turned
off while another window is active, the window above that one and the other still active;
the error box's modality; the user's time known from the map.
After each check every pixel of the client area outside the controls is the face colour.
Ends with a table of check × result.

    window_managers_test.py WM /path/to/morvel KEY_LAYOUT_JSON"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import SIZE_KEYBOARD, Morvel  # noqa: E402
from xsession import XSession, end_descendants_at_exit  # noqa: E402

WM = sys.argv.pop(1)
MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))
SESSION = None
RESULTS = []
# Maximises a window whose Motif hints leave out resizing, and then offers no edge to drag.
# openbox takes maximise away with resizing; kwin and mutter resize by the edges regardless.
EDGES_REFUSED = {"xfwm4"}


def setUpModule():
    global SESSION
    SESSION = XSession(width=1280, height=1024, wm=WM)
    SESSION.env["QT_LOGGING_RULES"] = "morvel.size.debug=true"  # read when a row fails
    SESSION.procs.append(SESSION.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = SESSION.env["DBUS_SESSION_BUS_ADDRESS"]
    os.environ["DISPLAY"] = SESSION.display


def tearDownModule():
    SESSION.close()
    width = max(len(name) for name, _ in RESULTS)
    print(f"\n{WM}:")
    for name, outcome in RESULTS:
        print(f"  {name:<{width}}  {outcome}")


class WindowManagerTest(unittest.TestCase):
    def setUp(self):
        self.m = Morvel(SESSION, MORVEL, KEYPAD)
        self.m.activate()
        self.before = self.m.settles(lambda g: g[2:] == self.m.stored(), "the stored size")

    def tearDown(self):
        outcome = self._outcome
        failed = any(e for _, e in getattr(outcome, "errors", [])) or bool(
            getattr(outcome, "result", None) and
            any(t is self for t, _ in outcome.result.failures + outcome.result.errors))
        RESULTS.append((self._testMethodName[len("test_"):], "FAIL" if failed else "ok"))
        self.assertEqual(self.m.close(), 0)

    def back_at_its_size_and_place(self, what):
        self.m.settles(self.before, what + ": the stored size at the old place")
        self.m.assert_drawn(self, what)

    def in_state(self, atoms, what):
        SESSION.wait_for(lambda: all(a in self.m.state() for a in atoms), what)
        time.sleep(0.6)  # the last configure of the state
        self.m.assert_drawn(self, what)
        # The controls stay at the top-left: "7" still types 7.
        self.m.click("AC", "7")
        self.m.wait_result("7")

    def test_size_request_from_another_client(self):
        SESSION.run(["xdotool", "windowsize", str(self.m.wid), "400", "500"])
        time.sleep(0.5)
        self.back_at_its_size_and_place("xdotool windowsize")

    def dragged(self, which, delta):
        """A drag of an edge: the stored size at the old place after it; under a window
        manager that lets the window be maximised without resizing by its edges, the stored
        size all through the drag, and the window where it was or moved along (such a window
        manager drags the frame)."""
        seen = self.m.drag(self.m.edge(which), delta)
        if WM not in EDGES_REFUSED:
            self.back_at_its_size_and_place(f"the {which} edge dragged")
            return
        self.assertEqual({g[2:] for g in seen}, {self.m.stored()}, f"{which}: stretched")
        x, y, w, h = self.before
        moved = (x + delta[0], y + delta[1], w, h)
        self.m.settles(lambda g: g in (self.before, moved), f"{which}: the stored size")
        self.m.assert_drawn(self, f"the {which} edge dragged")

    def test_drag_of_the_left_edge(self):
        self.dragged("left", (-60, 0))

    def test_drag_of_the_bottom_right_corner(self):
        self.dragged("bottom-right", (60, 60))

    def test_drag_after_a_minimise(self):
        # What a window manager allows a minimised window must not change the drag after.
        SESSION.run(["xdotool", "windowminimize", str(self.m.wid)])
        SESSION.wait_for(lambda: "_NET_WM_STATE_HIDDEN" in self.m.state(), "minimised")
        SESSION.run(["wmctrl", "-ia", hex(self.m.wid)])
        SESSION.wait_for(lambda: "_NET_WM_STATE_HIDDEN" not in self.m.state(), "restored")
        self.before = self.m.settles(lambda g: g[2:] == self.m.stored(), "restored")
        self.dragged("bottom-right", (60, 60))

    def test_keyboard_resize(self):
        # The window manager's own keyboard resize, as its window menu starts it.
        self.m.send_wm("_NET_WM_MOVERESIZE", [0, 0, SIZE_KEYBOARD, 0, 2])
        time.sleep(0.8)
        for key in ["Right", "Right", "Right", "Down", "Down", "Return"]:
            SESSION.run(["xdotool", "key", key])
            time.sleep(0.3)
        if WM not in EDGES_REFUSED:
            self.back_at_its_size_and_place("the keyboard resize")
            return
        # Such a window manager moves the window by the keys instead.
        self.m.settles(lambda g: g[2:] == self.m.stored(), "the keyboard resize: the stored size")
        self.m.assert_drawn(self, "the keyboard resize")

    def test_maximise_and_restore(self):
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,maximized_vert,maximized_horz"])
        self.in_state(["MAXIMIZED_VERT", "MAXIMIZED_HORZ"], "maximised")
        self.assertGreater(self.m.geometry()[2], 1000)
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,maximized_vert,maximized_horz"])
        self.back_at_its_size_and_place("restored")

    def test_maximise_by_double_click_on_the_title(self):
        x, y = self.m.title_bar()
        SESSION.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"])
        self.in_state(["MAXIMIZED_VERT", "MAXIMIZED_HORZ"], "maximised by a double click")
        time.sleep(0.5)
        x, y = self.m.title_bar()
        SESSION.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"])
        self.back_at_its_size_and_place("restored by a double click")

    def test_maximised_vertically_alone(self):
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,maximized_vert"])
        self.in_state(["MAXIMIZED_VERT"], "maximised vertically")
        self.assertGreater(self.m.geometry()[3], 800)
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,maximized_vert"])
        self.back_at_its_size_and_place("vertical maximisation left")

    def test_maximised_horizontally_alone(self):
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,maximized_horz"])
        self.in_state(["MAXIMIZED_HORZ"], "maximised horizontally")
        self.assertGreater(self.m.geometry()[2], 1000)
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,maximized_horz"])
        self.back_at_its_size_and_place("horizontal maximisation left")

    def test_full_screen(self):
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,fullscreen"])
        self.in_state(["FULLSCREEN"], "full screen")
        self.assertEqual(self.m.geometry()[2:], (1280, 1024))
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,fullscreen"])
        self.back_at_its_size_and_place("full screen left")

    @unittest.skipUnless(WM == "mutter", "tiling by Super+Left is mutter's")
    def test_tiled_to_the_left_half(self):
        SESSION.run(["xdotool", "key", "super+Left"])
        self.in_state(["MAXIMIZED_VERT"], "tiled")
        self.assertGreater(self.m.geometry()[2], 500)
        SESSION.run(["xdotool", "key", "super+Left"])
        self.back_at_its_size_and_place("untiled")

    def test_stay_on_top_from_the_key_and_from_the_window_manager(self):
        self.m.click("通常")
        SESSION.wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.m.state(), "above, from the key")
        self.assertEqual(self.m.geometry(), self.before)
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,above"])
        self.m.x.wait_for(lambda: self.m.stay_on_top_key() == "通常", "the key to read 通常")
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,above"])
        self.m.x.wait_for(lambda: self.m.stay_on_top_key() == "固定中", "the key to read 固定中")
        self.m.click("通常")  # the next press starts from the real state
        SESSION.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in self.m.state(), "not above")
        self.back_at_its_size_and_place("stay-on-top switched")

    def test_stay_on_top_from_below(self):
        """Kept below from the window manager's menu (the request a pager makes), then one
        press: above, and the key says so; the key never reads a state the window lacks."""
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,below"])
        SESSION.wait_for(lambda: "_NET_WM_STATE_BELOW" in self.m.state(), "kept below")
        self.assertEqual(self.m.stay_on_top_key(), "通常")
        self.m.click("通常")
        above = lambda: "_NET_WM_STATE_ABOVE" in self.m.state()  # noqa: E731
        try:
            SESSION.wait_for(above, "above, from one press")
        finally:  # whatever the window manager made of the press, the key tells it
            self.m.x.wait_for(lambda: self.m.stay_on_top_key() == ("固定中" if above() else "通常"),
                              "the key to tell the state")
        self.assertNotIn("_NET_WM_STATE_BELOW", self.m.state())
        # From above straight to below, as the menu's "always below" goes: the key follows,
        # and one press brings it above again.
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "remove,above"])
        SESSION.run(["wmctrl", "-ir", hex(self.m.wid), "-b", "add,below"])
        SESSION.wait_for(lambda: "_NET_WM_STATE_BELOW" in self.m.state(), "kept below again")
        self.m.x.wait_for(lambda: self.m.stay_on_top_key() == "通常", "the key to read 通常")
        self.m.click("通常")
        SESSION.wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.m.state(), "above again, from one press")
        self.m.x.wait_for(lambda: self.m.stay_on_top_key() == "固定中", "the key to read 固定中 again")
        self.m.click("通常")  # its place
        SESSION.wait_for(lambda: not {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_ABOVE"} & set(
            self.m.state().replace(",", " ").split()), "an ordinary window again")
        self.m.x.wait_for(lambda: self.m.stay_on_top_key() == "通常", "the key to read 通常")
        self.back_at_its_size_and_place("kept below and above")

    def active(self):
        out = SESSION.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
        return int(out.split("#")[1].split(",")[0], 16) if "#" in out else 0

    def stay_on_top_off_beside_another_window(self, press, pressing_activates):
        """Stay-on-top turned off, while another window that Morvel covers is the active one,
        by press: Morvel stays above that window; the other stays active unless the way of
        pressing itself activates Morvel (a click, or the keyboard, which needs the focus)."""
        x, y, w, h = self.m.geometry()
        other = SESSION.plain_window(max(x - 100, 0), max(y - 100, 0), w + 200, h + 200)
        self.m.activate()
        self.m.click("通常")
        SESSION.wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.m.state(), "above, from the key")
        SESSION.run(["wmctrl", "-ia", hex(other)])
        SESSION.wait_for(lambda: self.active() == other, "the other window to be active")
        press()
        SESSION.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in self.m.state(), "not above")
        SESSION.wait_for(lambda: SESSION.stacking()[-1:] == [self.m.wid],
                         "Morvel above the other window")
        # By _NET_RESTACK_WINDOW, or where the window manager lacks it (xfwm4), by a restack
        # above a sibling, which it does not answer by activating as it answers a raise.
        time.sleep(0.5)  # an activation would follow the restack
        self.assertEqual(self.active(), self.m.wid if pressing_activates else other,
                         "the active window after the press")
        self.assertEqual(SESSION.stacking()[-1:], [self.m.wid], "Morvel still above")
        SESSION.run(["wmctrl", "-ic", hex(other)])
        SESSION.wait_for(lambda: other not in SESSION.stacking(), "the other window to close")
        self.back_at_its_size_and_place("stay-on-top off")

    def test_stay_on_top_off_by_accessibility_action_beside_another_window(self):
        # As a screen reader presses it, which does not activate the window first.
        self.stay_on_top_off_beside_another_window(
            lambda: next(b for b in self.m.buttons() if b.name == "固定中").queryAction().doAction(0),
            pressing_activates=False)

    def test_stay_on_top_off_by_click_beside_another_window(self):
        self.stay_on_top_off_beside_another_window(lambda: self.m.click("通常"),  # its place
                                                   pressing_activates=True)

    def test_stay_on_top_off_by_keyboard_beside_another_window(self):
        def press():
            # Back to Morvel as the user goes back (its focus still on the key it clicked),
            # then the space bar.
            self.m.activate()
            SESSION.run(["xdotool", "key", "space"])
        self.stay_on_top_off_beside_another_window(press, pressing_activates=True)

    def test_user_time_known_before_any_input(self):
        """Where the window manager keeps up with the user's time is there from the map: made by
        the first key instead, as Alt+F4's Alt, mutter watched that window only after it had
        gone, and died of the error."""
        supported = SESSION.run(["xprop", "-root", "_NET_SUPPORTED"]).stdout
        own = SESSION.run(["xprop", "-id", str(self.m.wid), "_NET_WM_USER_TIME_WINDOW"]).stdout
        if "_NET_WM_USER_TIME_WINDOW" in supported:
            self.assertIn("window id #", own, "a window of its own for the user's time")
        holder = int(own.split("#")[1], 16) if "#" in own else self.m.wid
        self.assertIn("_NET_WM_USER_TIME(CARDINAL)",
                      SESSION.run(["xprop", "-id", str(holder), "_NET_WM_USER_TIME"]).stdout)

    def test_error_box_is_modal(self):
        self.m.click("1", "/", "0", "=")
        boxes = lambda: [w for w in SESSION.run(["wmctrl", "-l"]).stdout.splitlines()  # noqa: E731
                         if int(w.split()[0], 16) != self.m.wid]
        box = int(SESSION.wait_for(boxes, "the error box")[0].split()[0], 16)
        transient = SESSION.run(["xprop", "-id", str(box), "WM_TRANSIENT_FOR"]).stdout
        self.assertIn(hex(self.m.wid), transient)
        self.assertIn("_NET_WM_STATE_MODAL", SESSION.run(["xprop", "-id", str(box), "_NET_WM_STATE"]).stdout)
        self.m.click("7", "AC")  # the main window takes no input meanwhile
        time.sleep(0.3)
        self.assertEqual(self.m.lines(), ("1 /", "0"))
        SESSION.run(["xdotool", "windowactivate", "--sync", str(box)])
        SESSION.run(["xdotool", "key", "Return"])
        SESSION.wait_for(lambda: not boxes(), "the box to close")
        self.back_at_its_size_and_place("after the error box")


if __name__ == "__main__":
    end_descendants_at_exit()
    unittest.main(verbosity=2)
