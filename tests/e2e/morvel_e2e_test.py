#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real morvel binary under Xvfb with openbox: the window as the window manager sees it,
clicks by coordinates, stay-on-top, the error box, shut-down and signals. The lines are read
through the accessibility bus, as a screen reader would. Everything runs in a private X
session with its own session bus, started and ended here. (The window under the other window
managers: window_managers_test.py; on two monitors: monitors_test.py.)

    morvel_e2e_test.py /path/to/morvel KEY_LAYOUT_JSON [artefact-dir]"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import Morvel as MorvelWindow  # noqa: E402
from xsession import XSession, end_descendants_at_exit  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))
ARTEFACTS = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else tempfile.mkdtemp()
os.makedirs(ARTEFACTS, exist_ok=True)

SESSION = None


def setUpModule():
    global SESSION
    SESSION = XSession()
    SESSION.procs.append(SESSION.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = SESSION.env["DBUS_SESSION_BUS_ADDRESS"]
    os.environ["DISPLAY"] = SESSION.display


def tearDownModule():
    SESSION.close()


def Morvel(binary=MORVEL, env=None, args=()):
    """One running copy of the program in this module's session."""
    return MorvelWindow(SESSION, binary, KEYPAD, env=env, args=args)


class WindowTest(unittest.TestCase):
    def test_window_as_the_window_manager_sees_it(self):
        m = Morvel()
        try:
            self.assertIn('"Morvel"', m.prop("_NET_WM_NAME"))
            x, y, w, h = m.geometry()
            self.assertEqual(w, KEYPAD.client[0])
            self.assertTrue(15 <= h - KEYPAD.client[1] <= 40, f"menu bar of {h - KEYPAD.client[1]} px")
            self.assertNotIn("_NET_WM_STATE_ABOVE", m.prop("_NET_WM_STATE"))
            # The icon in every size of its group, up to the 256-pixel one a switcher shows large.
            from Xlib import Xatom, display
            d = display.Display(m.x.display)
            try:
                icon = d.create_resource_object("window", m.wid).get_full_property(
                    d.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL).value
            finally:
                d.close()
            sizes, at = [], 0
            while at + 2 <= len(icon):
                sizes.append((icon[at], icon[at + 1]))
                at += 2 + icon[at] * icon[at + 1]
            self.assertEqual(sorted(set(sizes)), [(n, n) for n in (16, 24, 32, 48, 64, 256)])
            # The launcher's StartupWMClass names this window's class.
            desktop = os.path.join(os.path.dirname(__file__), "..", "..", "data", "org.morvel.Morvel.desktop")
            with open(desktop, encoding="utf-8") as f:
                wm_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
            self.assertIn(f'"{wm_class}"', m.prop("WM_CLASS"))
            self.assertIn("_NET_WM_ACTION_MAXIMIZE_HORZ", m.prop("_NET_WM_ALLOWED_ACTIONS"))
            # Every key where the layout table puts it, below the menu bar.
            import pyatspi
            for key in KEYPAD.keys.values():
                button = next(b for b in m.buttons() if b.name == key["accessibleName"])
                ext = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                kx, ky, kw, kh = key["rect"]
                self.assertEqual((ext.x - x, ext.y - y, ext.width, ext.height),
                                 (kx, ky + m.menu_height, kw, kh), key["caption"])
            shot = os.path.join(ARTEFACTS, "morvel-window.png")
            m.click("1", "2", "3", "4", ".", "5", "+")
            m.wait_result("1234.5")
            m.x.run(["import", "-window", hex(m.wid), shot])
            self.assertTrue(os.path.getsize(shot) > 1000)
        finally:
            self.assertEqual(m.close(), 0)

    def test_calculation_by_clicks(self):
        m = Morvel()
        try:
            m.click("1", "2", "+", "3", "=")
            m.wait_result("15")
            self.assertEqual(m.lines()[0], "12 + 3 = ")
            m.click("*", "1", "000", "=")
            m.wait_result("15,000")
            m.click("AC", "2", "/", "3", "=")
            m.wait_result("0.6667")
        finally:
            self.assertEqual(m.close(), 0)

    def test_stay_on_top_keeps_window_place_and_size(self):
        m = Morvel()
        try:
            before = m.geometry()
            m.click("通常")
            m.x.wait_for(lambda: "_NET_WM_STATE_ABOVE" in m.prop("_NET_WM_STATE"), "above")
            self.assertEqual(m.x.windows_of(m.proc.pid), [m.wid])
            self.assertEqual(m.geometry(), before)
            # It stays on top through minimise and restore, and through the error box.
            m.x.run(["xdotool", "windowminimize", str(m.wid)])
            m.x.wait_for(lambda: "_NET_WM_STATE_HIDDEN" in m.prop("_NET_WM_STATE"), "minimised")
            m.x.run(["wmctrl", "-ia", hex(m.wid)])
            m.x.wait_for(lambda: "_NET_WM_STATE_HIDDEN" not in m.prop("_NET_WM_STATE"), "restored")
            self.assertIn("_NET_WM_STATE_ABOVE", m.prop("_NET_WM_STATE"))
            m.click("1", "/", "0", "=")
            count = lambda: len(m.x.run(["wmctrl", "-l"]).stdout.splitlines())  # noqa: E731
            m.x.wait_for(lambda: count() == 2, "the error box")
            m.x.run(["xdotool", "key", "Return"])
            m.x.wait_for(lambda: count() == 1, "the box to close")
            self.assertIn("_NET_WM_STATE_ABOVE", m.prop("_NET_WM_STATE"))
            self.assertEqual(m.geometry(), before)
            m.click("AC", "通常")
            m.x.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in m.prop("_NET_WM_STATE"), "not above")
            self.assertEqual(m.x.windows_of(m.proc.pid), [m.wid])
            self.assertEqual(m.geometry(), before)
        finally:
            self.assertEqual(m.close(), 0)

    def test_not_resizable_but_maximisable(self):
        m = Morvel()
        try:
            before = m.geometry()
            m.x.run(["xdotool", "windowsize", str(m.wid), "400", "500"])
            time.sleep(0.5)
            m.x.wait_for(lambda: m.geometry()[2:] == before[2:], "the size to snap back")
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "add,maximized_vert,maximized_horz"])
            m.x.wait_for(lambda: m.geometry()[2] > 500, "the window to be maximised")
            m.click("7")  # the keys are where they were, at the top-left
            m.wait_result("7")
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "remove,maximized_vert,maximized_horz"])
            m.x.wait_for(lambda: m.geometry()[2:] == before[2:], "the stored size again")
        finally:
            self.assertEqual(m.close(), 0)

    def test_keyboard_resize_from_the_window_menu_changes_nothing(self):
        m = Morvel()
        try:
            before = m.geometry()
            m.x.run(["xdotool", "windowactivate", "--sync", str(m.wid)])
            m.x.run(["xdotool", "key", "alt+space"])
            time.sleep(0.5)
            # openbox's window menu: Send to desktop, Layer, (Restore), Move, Resize, ...
            for key in ["Down"] * 5 + ["Return", "Right", "Right", "Down", "Return"]:
                m.x.run(["xdotool", "key", key])
                time.sleep(0.3)
            stored = (KEYPAD.client[0], KEYPAD.client[1] + m.menu_height)
            m.x.wait_for(lambda: m.geometry()[2:] == stored, "the stored size after the resize")
            time.sleep(0.5)
            self.assertEqual(m.geometry()[2:], stored)
            self.assertEqual(m.geometry()[:2], before[:2])
            # Maximise and restore still work afterwards.
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "add,maximized_vert,maximized_horz"])
            m.x.wait_for(lambda: m.geometry()[2] > 500, "the window to be maximised")
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "remove,maximized_vert,maximized_horz"])
            m.x.wait_for(lambda: m.geometry()[2:] == before[2:], "the stored size again")
        finally:
            self.assertEqual(m.close(), 0)

    def test_qt_options_on_the_command_line_change_nothing(self):
        plain = Morvel()
        try:
            plain.shot(ARTEFACTS, "plain.png")
            want = (plain.geometry(),)
        finally:
            self.assertEqual(plain.close(), 0)
        m = Morvel(args=["-qwindowtitle", "Hacked", "-reverse", "-qwindowgeometry", "300x200+10+10",
                         "-style=Windows"])
        try:
            self.assertIn('"Morvel"', m.prop("_NET_WM_NAME"))
            self.assertEqual(m.geometry(), want[0])
            # The count of differing pixels: "0", or "0 (0)" from ImageMagick 7 on.
            differing = subprocess.run(["compare", "-metric", "AE", m.shot(ARTEFACTS, "with-options.png"),
                                        os.path.join(ARTEFACTS, "plain.png"), "null:"],
                                       capture_output=True, text=True).stderr.split()
            self.assertEqual(differing[:1], ["0"], differing)
        finally:
            self.assertEqual(m.close(), 0)

    def test_always_on_top_from_the_window_manager_shows_on_the_key(self):
        m = Morvel()
        try:
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "add,above"])
            m.x.wait_for(lambda: m.stay_on_top_key() == "固定中", "the key to read 固定中")
            m.click("通常")  # the key's place; its first press now ends staying on top
            m.x.wait_for(lambda: "_NET_WM_STATE_ABOVE" not in m.prop("_NET_WM_STATE"), "not above")
            m.x.wait_for(lambda: m.stay_on_top_key() == "通常", "the key to read 通常")
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "toggle,above"])
            m.x.wait_for(lambda: m.stay_on_top_key() == "固定中", "固定中 again")
            m.x.run(["wmctrl", "-ir", hex(m.wid), "-b", "remove,above"])
            m.x.wait_for(lambda: m.stay_on_top_key() == "通常", "通常 again")
        finally:
            self.assertEqual(m.close(), 0)

    def test_error_box_caption_from_the_executable_name(self):
        directory = tempfile.mkdtemp()
        copy = os.path.join(directory, "MyCalc.Tool")
        shutil.copy(MORVEL, copy)
        m = Morvel(binary=copy)
        try:
            m.click("8", "/", "0", "=")
            titles = lambda: m.x.run(["wmctrl", "-l"]).stdout  # noqa: E731
            m.x.wait_for(lambda: re.search(r"\sMycalc$", titles(), re.M), "the error box")
            self.assertRegex(titles(), re.compile(r"\sMorvel$", re.M))
            m.x.run(["import", "-window", "root", os.path.join(ARTEFACTS, "morvel-error-box.png")])
            m.x.run(["xdotool", "key", "Return"])
            m.x.wait_for(lambda: not re.search(r"\sMycalc$", titles(), re.M), "the box to close")
            self.assertEqual(m.lines(), ("8 /", "0"))
        finally:
            self.assertEqual(m.close(), 0)
            shutil.rmtree(directory)

    def test_close_with_an_operand_held(self):
        m = Morvel()
        m.click("1", "2", "+", "5")
        m.wait_result("5")
        self.assertEqual(m.close(), 0)

    def test_session_end_signals_exit_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            m = Morvel()
            m.click("4")
            m.proc.send_signal(sig)
            self.assertEqual(m.proc.wait(timeout=20), 0, sig)

    def test_a_flood_of_signals_from_several_threads_ends_with_0(self):
        import threading
        for _ in range(5):
            proc = SESSION.start([MORVEL], env=dict(SESSION.env, QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1"))
            SESSION.wait_for(lambda: SESSION.windows_of(proc.pid), "the main window")
            pid = proc.pid

            def flood(sig):
                for _ in range(20000):
                    try:
                        os.kill(pid, sig)
                    except ProcessLookupError:
                        return
            threads = [threading.Thread(target=flood, args=(sig,))
                       for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGTERM)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual(proc.wait(timeout=5), 0)

    def test_a_signal_at_any_moment_of_start_up_ends_with_0(self):
        # From the moment the dynamic loader hands control to the program (LD_DEBUG=files says
        # when): before that no code of the program is in the process yet, and a signal takes
        # its default action whatever the program would do.
        seed = random.randrange(1 << 30)
        rng = random.Random(seed)
        codes = []
        with tempfile.TemporaryDirectory() as tmp:
            for i in range(50):
                out = os.path.join(tmp, f"ld{i}")
                env = dict(SESSION.env, LD_DEBUG="files", LD_DEBUG_OUTPUT=out)
                proc = subprocess.Popen([MORVEL], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                log = f"{out}.{proc.pid}"
                end = time.monotonic() + 20
                def started():
                    if not os.path.exists(log):
                        return False
                    with open(log, "rb") as f:
                        return b"transferring control:" in f.read()
                while not started():
                    self.assertLess(time.monotonic(), end, "the program never started")
                    time.sleep(0.001)
                delay = rng.uniform(0, 0.3)
                time.sleep(delay)
                proc.send_signal(signal.SIGTERM)
                codes.append((round(delay * 1000, 1), proc.wait(timeout=20)))
        self.assertEqual([c for c in codes if c[1] != 0], [], f"seed {seed}")

    def test_sigterm_while_the_error_box_is_open(self):
        m = Morvel()
        m.click("5", "/", "0", "=")
        m.x.wait_for(lambda: len(m.x.run(["wmctrl", "-l"]).stdout.splitlines()) >= 2, "the box")
        m.proc.send_signal(signal.SIGTERM)
        self.assertEqual(m.proc.wait(timeout=20), 0)

    def test_no_display_to_reach_is_said_in_one_line(self):
        """An ssh session or su keeps a DISPLAY it cannot reach; or there is none at all. The
        program says which it tried, in one line, and ends with 1 (not Qt's abort)."""
        runtime = tempfile.mkdtemp(prefix="morvel-nodisplay-")
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET")}
        base["XDG_RUNTIME_DIR"] = runtime
        for name, env, said in (
                ("an X display nobody serves", dict(DISPLAY=":987"), "DISPLAY=:987, WAYLAND_DISPLAY not set"),
                ("no display at all", {}, "DISPLAY not set, WAYLAND_DISPLAY not set"),
                ("neither a compositor nor an X server", dict(DISPLAY=":987", WAYLAND_DISPLAY="none-here"),
                 "DISPLAY=:987, WAYLAND_DISPLAY=none-here"),
                ("the X platform asked for", dict(DISPLAY=":987", QT_QPA_PLATFORM="xcb"),
                 "DISPLAY=:987, WAYLAND_DISPLAY not set")):
            with self.subTest(name):
                run = subprocess.run([MORVEL], env=dict(base, **env), capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr.splitlines(),
                                 [f"morvel: no display could be reached to show the window ({said})"])
        os.rmdir(runtime)

    def test_keys_through_the_accessibility_bus(self):
        m = Morvel()
        try:
            names = sorted(b.name for b in m.buttons())
            self.assertEqual(names, sorted(k["accessibleName"] for k in KEYPAD.keys.values()))
            self.assertIn("オールクリア", names)  # words where a caption would not speak well
            # Descriptions only where they add to the name.
            described = {b.name: b.description for b in m.buttons()}
            self.assertTrue(described["オールクリア"])
            self.assertEqual((described["7"], described["足す"]), ("", ""))
            seven = next(b for b in m.buttons() if b.name == "7")
            action = seven.queryAction()
            press = next(i for i in range(action.nActions) if action.getName(i) in ("press", "Press"))
            action.doAction(press)
            m.wait_result("7")
            on_top = next(b for b in m.buttons() if b.name == "通常")
            on_top.queryAction().doAction(press)
            m.x.wait_for(lambda: any(b.name == "固定中" for b in m.buttons()), "the new name")
        finally:
            self.assertEqual(m.close(), 0)

    def test_reported_where_drawn_at_every_scale(self):
        """At scales 1, 1.25, 1.5 and 2 every key, both lines, the menu bar and its items, the
        menu it opens and the error box are reported where they are drawn, in the server's
        pixels: the object at a key's reported centre is that key, and clicks there press it."""
        import pyatspi
        for scale in (1, 1.25, 1.5, 2):
            with self.subTest(scale=scale):
                m = Morvel(env=dict(SESSION.env, QT_SCALE_FACTOR=str(scale)))
                try:
                    x, y, w, h = m.geometry()
                    menu = round(h / scale) - KEYPAD.client[1]  # the bar's height, unscaled
                    frame = m.nodes(pyatspi.ROLE_FRAME)[0].queryComponent()

                    def near(ext, want, what):
                        got = (ext.x, ext.y, ext.width, ext.height)
                        self.assertTrue(all(abs(g - v) <= 1 for g, v in zip(got, want)),
                                        f"{what} at scale {scale}: reported {got}, drawn {want}")

                    def at(px, py):
                        """The deepest object at a point of the screen."""
                        found, node = None, frame
                        while node is not None:
                            child = node.getAccessibleAtPoint(px, py, pyatspi.DESKTOP_COORDS)
                            if child is None:
                                break
                            found, node = child, child.queryComponent()
                        return found

                    for control in KEYPAD.controls:
                        kx, ky, kw, kh = control["rect"]
                        node = next(n for n in m.nodes(pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL,
                                                       pyatspi.ROLE_STATIC)
                                    if n.name == control["accessibleName"])
                        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                        near(ext, (x + kx * scale, y + (menu + ky) * scale, kw * scale, kh * scale),
                             control["name"])
                        if control["caption"]:
                            hit = at(ext.x + ext.width // 2, ext.y + ext.height // 2)
                            self.assertEqual(hit and hit.name, node.name, f"scale {scale}")
                    bar = m.nodes(pyatspi.ROLE_MENU_BAR)[0]
                    near(bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS),
                         (x, y, w, menu * scale), "the menu bar")
                    item = bar[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    self.assertEqual(at(item.x + item.width // 2, item.y + item.height // 2).name,
                                     bar[0].name, f"the first menu at scale {scale}")
                    # The menu it opens is a window of its own, its items placed in it.
                    popups = lambda: [w for w in m.x.run(  # noqa: E731
                        ["xdotool", "search", "--onlyvisible", "--pid", str(m.proc.pid)]).stdout.split()
                        if int(w) != m.wid]
                    bar[0].queryAction().doAction(0)
                    def drawn_at(wid):
                        info = m.x.run(["xwininfo", "-id", wid]).stdout
                        return [int(re.search(key + r":\s+(-?\d+)", info).group(1)) for key in
                                ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]

                    drawn = drawn_at(m.x.wait_for(popups, "the menu's window")[0])
                    menu_node = bar[0][0]
                    near(menu_node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), drawn, "the menu")
                    e = menu_node[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    self.assertTrue(drawn[0] <= e.x and e.x + e.width <= drawn[0] + drawn[2] + 1 and
                                    drawn[1] <= e.y and e.y + e.height <= drawn[1] + drawn[3] + 1,
                                    f"the menu's item at scale {scale}: {(e.x, e.y, e.width, e.height)} "
                                    f"outside {drawn}")
                    m.x.run(["xdotool", "key", "Escape"])
                    m.x.wait_for(lambda: not popups(), "the menu closed")
                    def click_at(ext):
                        m.x.run(["xdotool", "mousemove", str(ext.x + ext.width // 2),
                                 str(ext.y + ext.height // 2), "click", "1"])

                    for caption in ("1", "2", "+", "3", "=", "/", "0", "="):
                        key = next(b for b in m.buttons()
                                   if b.name == KEYPAD.keys[caption]["accessibleName"])
                        click_at(key.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                        if caption == "=":
                            m.x.wait_for(lambda: m.lines()[1] in ("15", "0"), "the result")
                        if caption == "=" and m.lines()[1] == "15":
                            # A screen reader's point-to-character look-up over the result
                            # finds each digit at the centre of the box it reports for it.
                            line = next(n for n in m.nodes(pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)
                                        if n.name == "結果").queryText()
                            for i in range(line.characterCount):
                                cx, cy, cw, ch = line.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
                                self.assertGreater(cw, 0, f"the box of character {i} at scale {scale}")
                                self.assertEqual(line.getOffsetAtPoint(cx + cw // 2, cy + ch // 2,
                                                                       pyatspi.DESKTOP_COORDS), i,
                                                 f"character {i} at scale {scale}")
                    # The error box, a window of its own: its button placed in it, and pressed
                    # by a click at its reported centre.
                    box_window = m.x.wait_for(popups, "the error box's window")[0]
                    box = m.x.wait_for(lambda: m.nodes(pyatspi.ROLE_ALERT), "the error box")[0]
                    drawn = drawn_at(box_window)
                    near(box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), drawn, "the error box")
                    ok = next(n for n in m.nodes(pyatspi.ROLE_PUSH_BUTTON) if n.name == "OK")
                    # No key binding that a screen reader would take for a mnemonic: OK has none.
                    actions = ok.queryAction()
                    self.assertEqual([(actions.getName(i), actions.getKeyBinding(i)) for i in range(actions.nActions)],
                                     [("Press", ""), ("SetFocus", "")])
                    e = ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    self.assertTrue(drawn[0] <= e.x and e.x + e.width <= drawn[0] + drawn[2] + 1 and
                                    drawn[1] <= e.y and e.y + e.height <= drawn[1] + drawn[3] + 1,
                                    f"the box's button at scale {scale}: {(e.x, e.y, e.width, e.height)} "
                                    f"outside {drawn}")
                    found, node = None, box.queryComponent()
                    while node is not None:
                        child = node.getAccessibleAtPoint(e.x + e.width // 2, e.y + e.height // 2,
                                                          pyatspi.DESKTOP_COORDS)
                        found, node = (child, child.queryComponent()) if child else (found, None)
                    self.assertEqual(found and found.name, "OK", f"the box's button at scale {scale}")
                    click_at(e)
                    m.x.wait_for(lambda: not popups(), "the error box closed")
                    self.assertEqual(m.lines(), ("15 /", "0"))
                finally:
                    self.assertEqual(m.close(), 0)

    def test_ten_copies_started_together(self):
        env = dict(SESSION.env, QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1")
        procs = [SESSION.start([MORVEL], env=env) for _ in range(10)]  # all before any is waited for
        wids = [SESSION.wait_for(lambda p=p: SESSION.windows_of(p.pid), "every window", 60)[0]
                for p in procs]
        self.assertEqual(len(set(wids)), 10)
        for proc, wid in zip(procs, wids):
            SESSION.run(["wmctrl", "-ic", hex(wid)])
            self.assertEqual(proc.wait(timeout=20), 0)

    def test_two_copies_side_by_side(self):
        a = Morvel()
        b = Morvel()
        try:
            a.click("1")
            b.click("2")
            a.wait_result("1")
            b.wait_result("2")
        finally:
            self.assertEqual(a.close(), 0)
            self.assertEqual(b.close(), 0)


if __name__ == "__main__":
    end_descendants_at_exit()
    unittest.main(verbosity=2)
