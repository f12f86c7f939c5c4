#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The desktop's look as GNOME hands it to its programs: its dark switch and its high-contrast
switch set in its settings, read by the release's own desktop portal (xdg-desktop-portal with
its GTK backend, started on demand by the session bus, the settings in a keyfile of the
session's own), in a private X session with openbox. For each setting: the window's face and
text sampled from its pixels, the keys' frames, the error box and an open menu; then the
setting taken back while the program runs, the calculation kept. Then Xfce's way: a dark and
a high-contrast GTK theme named by an X11 settings daemon (XSETTINGS), changed while the
program runs. GNOME's rows once more natively on Wayland, under headless weston. Prints the
table, with a screenshot of each row.

    desktop_look_test.py /path/to/morvel KEY_LAYOUT_JSON [artefact-dir]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypad import Keypad  # noqa: E402
from morvel_window import Morvel, ppm_pixels, window_pixels  # noqa: E402
from xsession import XSession, end_descendants_at_exit, ends_on_failure, wait_for  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(sys.argv.pop(1))
ARTEFACTS = os.path.join(os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else tempfile.mkdtemp(),
                         "desktop-look")
os.makedirs(ARTEFACTS, exist_ok=True)

PORTAL = "/usr/libexec/xdg-desktop-portal"
# GTK's platform theme for Qt, which Debian installs with Qt (a Recommends) and Qt takes of
# itself in a GNOME or Xfce session: the looks must be the same with it and without it.
GTK_PLATFORM_THEME = "libqgtk3.so"
LIGHT = (0xef, 0xef, 0xef)  # the toolkit's own face, as every other test has it
DARK = [("org.gnome.desktop.interface", "color-scheme", "prefer-dark")]
HIGH_CONTRAST = [("org.gnome.desktop.a11y.interface", "high-contrast", "true")]
# Breeze Dark's window, view, button and selection colours, as KDE writes them.
KDE_WINDOW, KDE_TEXT = (0x20, 0x23, 0x26), (0xfc, 0xfc, 0xfc)
KDE_DARK = """[General]
ColorScheme=BreezeDark

[Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252

[Colors:View]
BackgroundNormal=20,22,24
ForegroundNormal=252,252,252

[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
"""
# Breeze, KDE's light scheme, as KDE writes it over the dark one.
KDE_LIGHT_WINDOW = (0xef, 0xf0, 0xf1)
KDE_LIGHT = """[General]
ColorScheme=BreezeLight

[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41

[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,41

[Colors:Button]
BackgroundNormal=252,252,252
ForegroundNormal=35,38,41

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=255,255,255
"""
# Breeze applied over another scheme: KDE's default, whose name it leaves out of kdeglobals.
KDE_DEFAULT = KDE_LIGHT.replace("ColorScheme=BreezeLight\n", "")
# A new account's kdeglobals, before any scheme was applied: no colour group at all; KDE's
# programs show Breeze.
KDE_NEW_ACCOUNT = "[General]\nwidgetStyle=Breeze\n"
KDE_LIGHT_TEXT = (0x23, 0x26, 0x29)
# What KDE's colour tools send as they apply a scheme: the configuration library's
# notification of the groups written to kdeglobals (org.kde.kconfig.notify, each changed
# group's keys), and the global settings' palette change, on which KDE's portal reads the
# palette again (its Plasma integration) and derives its dark preference from it.
KCONFIG_NOTIFY = """
import sys
from gi.repository import Gio, GLib
groups = {g: [k.encode() for k in keys.split(",")] for g, keys in (a.split("=") for a in sys.argv[1:])}
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.emit_signal(None, "/kdeglobals", "org.kde.kconfig.notify", "ConfigChanged",
                GLib.Variant("(a{saay})", (groups,)))
bus.emit_signal(None, "/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange", GLib.Variant("(ii)", (0, 0)))
bus.flush_sync()
"""
# Blackbird, a dark theme whose name does not say so; its programs draw it dark.
BLACKBIRD = "/usr/share/themes/Blackbird/gtk-3.0/gtk.css"
# (row, the theme's name, the face, the text, whether frames must be high contrast)
XFCE_ROWS = [
    ("Xfce dark theme", "Greybird-dark", (0x24, 0x24, 0x24), (0xff, 0xff, 0xff), False),
    ("Xfce dark theme, unnamed", "Blackbird", (0x24, 0x24, 0x24), (0xff, 0xff, 0xff), False),
    ("Xfce high-contrast theme", "HighContrast", (0xff, 0xff, 0xff), (0, 0, 0), True),
]
# (row, GNOME's settings, the face, the text, whether frames must be high contrast)
ROWS = [
    ("no preference", [], LIGHT, (0, 0, 0), False),
    ("GNOME dark", DARK, (0x24, 0x24, 0x24), (0xff, 0xff, 0xff), False),
    ("GNOME high contrast", HIGH_CONTRAST, (0xff, 0xff, 0xff), (0, 0, 0), True),
    ("GNOME dark, high contrast", DARK + HIGH_CONTRAST, (0, 0, 0), (0xff, 0xff, 0xff), True),
]


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def hexed(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


class Pixels:
    """A window's pixels, read once."""

    def __init__(self, session, wid):
        self.w, self.h, self.rgb = window_pixels(session, wid)

    @classmethod
    def of(cls, w, h, rgb):
        pixels = cls.__new__(cls)
        pixels.w, pixels.h, pixels.rgb = w, h, rgb
        return pixels

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.rgb[i:i + 3])

    def farthest(self, rect, ground):
        """The pixel of rect least like the ground: a glyph's core, in the text's colour."""
        x, y, w, h = rect
        return max((self.at(c, r) for r in range(y, y + h) for c in range(x, x + w)),
                   key=lambda p: sum(abs(a - b) for a, b in zip(p, ground)))


def without_gtk_platform_theme(folder):
    """The program as on a system without GTK's platform theme, where this one has it: a copy
    beside a qt.conf that gives Qt a plugin folder of links to every system plugin but that
    one. None where Qt has no such plugin (the program as it is is that case)."""
    plugins = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True,
                             text=True).stdout.strip()
    if not os.path.exists(os.path.join(plugins, "platformthemes", GTK_PLATFORM_THEME)):
        return None
    own = os.path.join(folder, "plugins")
    for kind in os.listdir(plugins):
        os.makedirs(os.path.join(own, kind))
        for plugin in os.listdir(os.path.join(plugins, kind)):
            if plugin != GTK_PLATFORM_THEME:
                os.symlink(os.path.join(plugins, kind, plugin), os.path.join(own, kind, plugin))
    copy = os.path.join(folder, "morvel")
    shutil.copy(MORVEL, copy)
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write(f"[Paths]\nPlugins = {own}\n")
    return copy


class Weston:
    """Headless weston drawing with its software renderer on a black ground with no panel, its
    screenshots allowed (its debug protocols), on the session's bus; ended by its process id."""

    @ends_on_failure
    def __init__(self, session_env):
        self.tmp = tempfile.TemporaryDirectory(prefix="morvel-look-weston-")
        os.chmod(self.tmp.name, 0o700)
        config = os.path.join(self.tmp.name, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nbackground-color=0xff000000\npanel-position=none\n")
        self.log = os.path.join(self.tmp.name, "weston.log")
        self.env = dict(XDG_RUNTIME_DIR=self.tmp.name, WAYLAND_DISPLAY="morvel-look-wl")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                 "--socket=morvel-look-wl", "--idle-time=0", f"--config={config}",
                 "--width=1280", "--height=1024"],
                env=dict(session_env, **self.env), stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(os.path.join(self.tmp.name, "morvel-look-wl")), "weston", 60)
        self.shots = 0
        self.last_shot = None

    def screen(self):
        """The screen as weston draws it, by its own screenshot client."""
        folder = os.path.join(self.tmp.name, f"shot-{self.shots}")
        self.shots += 1
        os.makedirs(folder)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=dict(os.environ, **self.env),
                       capture_output=True, timeout=60)
        made = os.listdir(folder)
        if not made:
            return None
        self.last_shot = os.path.join(folder, made[0])
        return ppm_pixels(subprocess.run(["convert", self.last_shot, "-depth", "8", "ppm:-"],
                                         capture_output=True, check=True).stdout)

    def window(self):
        """The window's area below its menu bar, as the keypad's layout has it: what is not
        black, less the frame the toolkit draws round it (as wide on the left, right and
        bottom)."""
        shot = self.screen()
        if not shot:
            return None
        w, h, rgb = shot
        rows = [y for y in range(h) if rgb[3 * w * y:3 * w * (y + 1)].strip(b"\0")]
        if not rows:
            return None
        columns = [x for x in range(w) if any(rgb[3 * (w * y + x):3 * (w * y + x) + 3] != b"\0\0\0"
                                              for y in range(rows[0], rows[-1] + 1, 4))]
        left, right, bottom = columns[0], columns[-1] + 1, rows[-1] + 1
        side = (right - left - KEYPAD.client[0]) // 2
        width, height = KEYPAD.client
        x0, y0 = left + side, bottom - side - height
        if side < 0 or y0 < rows[0]:
            return None
        crop = b"".join(rgb[3 * (w * y + x0):3 * (w * y + x0 + width)] for y in range(y0, y0 + height))
        return Pixels.of(width, height, crop)

    def wait_face(self, face, proc):
        seen = []

        def shown():
            pixels = self.window()
            seen[:] = [pixels and hexed(pixels.at(2, 2))]
            return pixels and pixels.at(2, 2) == face and pixels
        try:
            return wait_for(shown, f"the face {hexed(face)}", 60, proc)
        except TimeoutError as e:
            raise AssertionError(f"{e}; it is {seen[0]}") from None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.tmp.cleanup()


class DesktopLookTest(unittest.TestCase):
    results = []

    @classmethod
    def setUpClass(cls):
        """One session as GNOME's, its settings in a keyfile that the portal's backend reads;
        the lines read as a screen reader reads them, on the session's own bus."""
        cls.x = XSession(env=dict(GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="GNOME"))
        cls.x.procs.append(cls.x.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = cls.x.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = cls.x.display

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        if hasattr(cls, "folder"):
            cls.folder.cleanup()
        print("\nthe desktop's look, sampled (face, text, a key's frame, error box, menu and its frame):",
              file=sys.stderr)
        for line in cls.results:
            print("  " + line, file=sys.stderr)

    def set_look(self, settings, x=None):
        """GNOME's settings as its switches leave them, and the portal saying so."""
        x = x or self.x
        gsettings = lambda *args: subprocess.run(["gsettings", *args], env=x.env, check=True,  # noqa: E731
                                                 capture_output=True)
        reads = lambda schema, key: subprocess.run(  # noqa: E731
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
             "/org/freedesktop/portal/desktop", "--method", "org.freedesktop.portal.Settings.Read",
             schema, key], env=x.env, capture_output=True, text=True).stdout
        for schema in ("org.gnome.desktop.interface", "org.gnome.desktop.a11y.interface"):
            gsettings("reset-recursively", schema)
        for schema, key, value in settings:
            gsettings("set", schema, key, value)
        for schema, key, value in settings or [("org.gnome.desktop.interface", "color-scheme", "default")]:
            said = "true" if value == "true" else f"'{value}'"
            wait_for(lambda: said in reads(schema, key), f"the portal to read {key} {value}", 30)

    def faces(self, m, face):
        """The window's face once it is the one wanted: the portal answers after the start, and
        starts on demand, which a busy machine may make slow."""
        pixels = lambda: Pixels(m.x, m.wid)  # noqa: E731
        top = m.menu_height
        try:
            return wait_for(lambda: (p := pixels()).at(2, top + 2) == face and p, f"the face {hexed(face)}", 60)
        except TimeoutError as e:
            raise AssertionError(f"{e}; it is {hexed(pixels().at(2, top + 2))}") from None

    def thick_frames(self, m, text):
        """The keys drawn with a frame two pixels thick (at the middle of the left edge)."""
        pixels = Pixels(m.x, m.wid)
        thick = []
        for caption, key in KEYPAD.keys.items():
            x, y, _, h = key["rect"]
            y += m.menu_height + h // 2
            if all(sum(abs(a - b) for a, b in zip(pixels.at(x + i, y), text)) < 60 for i in (0, 1)):
                thick.append(caption)
        return thick

    def focus_frame_follows_tab(self, m, text):
        """Only the key with the focus has the thick frame, and Tab takes it to the next key."""
        m.activate()
        order = sorted(KEYPAD.keys, key=lambda c: KEYPAD.keys[c]["tab"])
        first = wait_for(lambda: (t := self.thick_frames(m, text)) and t, "a key with the focus frame", 30)
        self.assertEqual(len(first), 1, f"thick frames: {first}")
        m.x.run(["xdotool", "key", "Tab"])
        after = order[(order.index(first[0]) + 1) % len(order)]
        wait_for(lambda: self.thick_frames(m, text) == [after], f"the focus frame on {after}", 30)

    def greyed_key(self, m):
        """A key's text and face as drawn while the error box greys it."""
        pixels = Pixels(m.x, m.wid)
        seven = KEYPAD.keys["7"]["rect"]
        key = (seven[0], seven[1] + m.menu_height, seven[2], seven[3])
        face = pixels.at(key[0] + key[2] // 4, key[1] + 3)
        return pixels.farthest(key, face), face

    def error_box_face(self, m, greyed=None):
        """The error box's face, opened by 1 / 0 =; the box closed again with Enter. With a
        list for greyed, a key's text and face behind the box go into it."""
        m.click("1", "/", "0", "=")
        box = wait_for(lambda: [w for w in m.x.windows_of(m.proc.pid) if w != m.wid], "the error box", 30)[0]
        time.sleep(0.5)
        face = Pixels(m.x, box).at(3, 3)
        if greyed is not None:
            greyed[:] = self.greyed_key(m)
        m.x.run(["xdotool", "key", "Return"])
        wait_for(lambda: m.x.windows_of(m.proc.pid) == [m.wid], "the box closed", 30)
        return face

    def menu_face(self, m):
        """The face and frame of the first menu, a window of its own, opened by its title and
        closed with Escape."""
        x, y, _, _ = m.geometry()
        popups = lambda: [int(w) for w in m.x.run(  # noqa: E731
            ["xdotool", "search", "--onlyvisible", "--pid", str(m.proc.pid)]).stdout.split() if int(w) != m.wid]
        m.x.run(["xdotool", "mousemove", str(x + 20), str(y + m.menu_height // 2), "click", "1"])
        popup = wait_for(popups, "the menu open", 30)[0]
        time.sleep(0.5)  # drawn
        pixels = Pixels(m.x, popup)
        face, frame = pixels.at(pixels.w - 4, pixels.h // 2), pixels.at(0, pixels.h // 2)
        m.x.run(["xdotool", "key", "Escape"])
        wait_for(lambda: not popups(), "the menu closed", 30)
        return face, frame

    def run_row(self, name, settings, face, text, high_contrast, binary=MORVEL, how=""):
        self.set_look(settings)
        m = Morvel(self.x, binary, KEYPAD)
        name += how
        try:
            pixels = self.faces(m, face)
            seven = KEYPAD.keys["7"]["rect"]
            key = (seven[0], seven[1] + m.menu_height, seven[2], seven[3])
            key_face = pixels.at(key[0] + key[2] // 4, key[1] + 3)
            glyph = pixels.farthest(key, key_face)
            frame = pixels.at(key[0], key[1] + key[3] // 2)
            shot = m.shot(ARTEFACTS, name.replace(" ", "-").replace(",", "") + ".png")
            self.assertLess(sum(abs(a - b) for a, b in zip(glyph, text)), 60,
                            f"the text {hexed(glyph)}, not {hexed(text)}")
            if high_contrast:
                self.assertGreaterEqual(contrast(glyph, face), 7, "the text against the face")
                self.assertGreaterEqual(contrast(frame, face), 7, f"the key's frame {hexed(frame)}")
                self.focus_frame_follows_tab(m, text)
            greyed = []
            box = self.error_box_face(m, greyed)
            self.assertEqual(box, face, "the error box's face")
            if high_contrast:
                self.assertGreaterEqual(contrast(*greyed), 7, "a greyed key's text {} on {}".format(
                    *map(hexed, greyed)))
            menu, menu_frame = self.menu_face(m)
            self.assertLess(abs(luminance(menu) - luminance(face)), 0.2, f"the menu's face {hexed(menu)}")
            if high_contrast:
                self.assertGreaterEqual(contrast(menu_frame, menu), 7, f"the menu's frame {hexed(menu_frame)}")
            lines = m.lines()
            # Changed while it runs: light taken back, or dark from light; the lines as they were.
            changed = time.monotonic()
            if settings:
                self.set_look([])
                self.faces(m, LIGHT)
                live = f"back to light in {time.monotonic() - changed:.1f} s"
            else:
                self.set_look(DARK)
                self.faces(m, ROWS[1][2])
                live = f"to dark in {time.monotonic() - changed:.1f} s"
            self.assertEqual(m.lines(), lines, "the calculation through the change")
            self.results.append(f"{name:27} {hexed(face)} {hexed(glyph)} {hexed(frame)} "
                                f"{contrast(frame, face):4.1f}:1 {hexed(box)} greyed {hexed(greyed[0])} "
                                f"{contrast(*greyed):4.1f}:1 {hexed(menu)} {hexed(menu_frame)}; {live}; {shot}")
        finally:
            self.assertEqual(m.close(), 0)

    @unittest.skipUnless(os.path.exists(PORTAL) and shutil.which("gsettings"), "no desktop portal here")
    def test_a_kde_scheme_stands(self):
        """KDE's colour scheme, which the toolkit reads itself, in a session that names KDE
        first: its colours, then another scheme applied while it runs; and still its own where
        GNOME's portal asks for dark as well. Under GTK's portal backend, and under KDE's own,
        which a Plasma desktop has and which asks for dark itself where the scheme is dark."""
        for portal in ("gtk", "kde"):
            with self.subTest(portal=portal):
                self.kde_rows(portal)

    def kde_rows(self, portal):
        x = XSession(env=dict(GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="KDE:GNOME",
                              KDE_SESSION_VERSION="5", KDE_FULL_SESSION="true"), portals=(portal,))
        try:
            self.assertTrue(os.path.exists(os.path.join(x.env["XDG_DESKTOP_PORTAL_DIR"], portal + ".portal")),
                            f"the {portal} portal backend is installed")
            os.makedirs(x.env["XDG_CONFIG_HOME"], exist_ok=True)
            # KDE's backend serves no GNOME setting: its own preference follows the scheme.
            rows = [("KDE dark scheme", [])] + ([("KDE dark scheme, dark asked", DARK)] if portal == "gtk" else [])
            for name, settings in rows:
                name += "" if portal == "gtk" else ", KDE's portal"
                with self.subTest(name):
                    if portal == "gtk":
                        self.set_look(settings, x)
                    with open(os.path.join(x.env["XDG_CONFIG_HOME"], "kdeglobals"), "w") as f:
                        f.write(KDE_DARK)
                    m = Morvel(x, MORVEL, KEYPAD, accessible=False)
                    try:
                        # The portal answers after the start: a moment for a palette to come.
                        time.sleep(1)
                        glyph, _ = self.key_colours(m, self.faces(m, KDE_WINDOW))
                        self.assertLess(sum(abs(a - b) for a, b in zip(glyph, KDE_TEXT)), 60,
                                        f"the text {hexed(glyph)}")
                        box = self.error_box_face(m)
                        self.assertEqual(box, KDE_WINDOW, "the error box's face")
                        shot = m.shot(ARTEFACTS, name.replace(" ", "-").replace(",", "").replace("'", "") + ".png")
                        live = "-"
                        if not settings:
                            # Breeze applied while it runs, as KDE applies it: kdeglobals
                            # written without the scheme's name, and KDE's notifications, which
                            # KDE's portal answers with a light preference alone, and the Plasma
                            # integration of Debian 13 with a new palette.
                            changed = time.monotonic()
                            with open(os.path.join(x.env["XDG_CONFIG_HOME"], "kdeglobals"), "w") as f:
                                f.write(KDE_DEFAULT)
                            keys = "BackgroundNormal,ForegroundNormal"
                            x.run([sys.executable, "-c", KCONFIG_NOTIFY] + [
                                f"Colors:{g}={keys}" for g in ("Window", "View", "Button", "Selection")],
                                check=True)
                            self.faces(m, KDE_LIGHT_WINDOW)
                            live = f"to Breeze in {time.monotonic() - changed:.1f} s"
                        self.results.append(f"{name:27} {hexed(KDE_WINDOW)} {hexed(glyph)} - - "
                                            f"{hexed(box)} -; {live}; {shot}")
                    finally:
                        self.assertEqual(m.close(), 0)
            with self.subTest("KDE new account"):
                with open(os.path.join(x.env["XDG_CONFIG_HOME"], "kdeglobals"), "w") as f:
                    f.write(KDE_NEW_ACCOUNT)
                m = Morvel(x, MORVEL, KEYPAD, accessible=False)
                try:
                    glyph, _ = self.key_colours(m, self.faces(m, KDE_LIGHT_WINDOW))
                    self.assertLess(sum(abs(a - b) for a, b in zip(glyph, KDE_LIGHT_TEXT)), 60,
                                    f"the text {hexed(glyph)}")
                    name = "KDE new account" + ("" if portal == "gtk" else ", KDE's portal")
                    shot = m.shot(ARTEFACTS, name.replace(" ", "-").replace(",", "").replace("'", "") + ".png")
                    self.results.append(f"{name:27} {hexed(KDE_LIGHT_WINDOW)} {hexed(glyph)} - - - -; -; {shot}")
                finally:
                    self.assertEqual(m.close(), 0)
        finally:
            x.close()

    def xfce_theme(self, x, theme):
        """The GTK theme set as Xfce's settings dialog sets it, in its configuration service
        (xfconfd, started on demand by the session bus)."""
        x.run(["xfconf-query", "-c", "xsettings", "-p", "/Net/ThemeName", "-n", "-t", "string", "-s", theme],
              check=True)

    def xfsettingsd(self, x):
        """Xfce's settings daemon as its session starts it, the owner of _XSETTINGS_S0 once it
        runs; ended by its process id."""
        from Xlib import display
        d = display.Display(x.display)
        try:
            owner = lambda: d.get_selection_owner(d.intern_atom("_XSETTINGS_S0"))  # noqa: E731
            before = owner()
            daemon = x.start(["xfsettingsd", "--sm-client-disable"])
            wait_for(lambda: owner() not in (0, before), "xfsettingsd to own the settings", 30, daemon)
            return daemon
        finally:
            d.close()

    @staticmethod
    def end(proc):
        proc.terminate()
        proc.wait(timeout=20)

    def key_colours(self, m, pixels):
        """The 7 key's text (its glyph's core) and frame (the middle of its left edge)."""
        seven = KEYPAD.keys["7"]["rect"]
        key = (seven[0], seven[1] + m.menu_height, seven[2], seven[3])
        glyph = pixels.farthest(key, pixels.at(key[0] + key[2] // 4, key[1] + 3))
        return glyph, pixels.at(key[0], key[1] + key[3] // 2)

    @unittest.skipUnless(shutil.which("xfsettingsd") and os.path.exists(BLACKBIRD), "no Xfce settings daemon here")
    def test_an_xfce_theme(self):
        """The GTK theme an Xfce session names, set with xfconf-query and handed over by
        xfsettingsd: a dark one, a dark one whose name does not say so, and a high-contrast
        one, each then changed to a light one while the program runs."""
        x = XSession(env=dict(XDG_CURRENT_DESKTOP="XFCE"))
        try:
            self.xfce_theme(x, "Greybird")
            daemon = self.xfsettingsd(x)
            for (binary, how), (name, theme, face, text, high_contrast) in (
                    (b, r) for b in self.binaries() for r in XFCE_ROWS):
                name += how
                with self.subTest(name):
                    self.xfce_theme(x, theme)
                    # The calculation through a change is the GNOME rows' check: one way of
                    # applying a look serves both.
                    m = Morvel(x, binary, KEYPAD, accessible=False)
                    try:
                        pixels = self.faces(m, face)
                        glyph, frame = self.key_colours(m, pixels)
                        self.assertLess(sum(abs(a - b) for a, b in zip(glyph, text)), 60,
                                        f"the text {hexed(glyph)}, not {hexed(text)}")
                        if high_contrast:
                            self.assertGreaterEqual(contrast(frame, face), 7, f"the key's frame {hexed(frame)}")
                        box = self.error_box_face(m)
                        self.assertEqual(box, face, "the error box's face")
                        menu, menu_frame = self.menu_face(m)
                        self.assertLess(abs(luminance(menu) - luminance(face)), 0.2,
                                        f"the menu's face {hexed(menu)}")
                        if high_contrast:
                            self.assertGreaterEqual(contrast(menu_frame, menu), 7,
                                                    f"the menu's frame {hexed(menu_frame)}")
                        shot = m.shot(ARTEFACTS, name.replace(" ", "-").replace(",", "") + ".png")
                        changed = time.monotonic()
                        self.xfce_theme(x, "Greybird")
                        self.faces(m, LIGHT)
                        live = f"to a light theme in {time.monotonic() - changed:.1f} s"
                        self.results.append(f"{name:27} {hexed(face)} {hexed(glyph)} {hexed(frame)} "
                                            f"{contrast(frame, face):4.1f}:1 {hexed(box)} {hexed(menu)} "
                                            f"{hexed(menu_frame)}; {live}; {shot}")
                    finally:
                        self.assertEqual(m.close(), 0)
            self.end(daemon)
        finally:
            x.close()

    @unittest.skipUnless(shutil.which("xfsettingsd") and os.path.exists(BLACKBIRD), "no Xfce settings daemon here")
    def test_an_xfce_settings_daemon_after_the_window(self):
        """The settings daemon started after the window, naming a dark theme: followed; then
        ended, and started again naming a high-contrast one: followed too."""
        x = XSession(env=dict(XDG_CURRENT_DESKTOP="XFCE"))
        try:
            self.xfce_theme(x, "Blackbird")
            m = Morvel(x, MORVEL, KEYPAD, accessible=False)
            try:
                self.faces(m, LIGHT)
                daemon = self.xfsettingsd(x)
                started = time.monotonic()
                self.faces(m, XFCE_ROWS[1][2])
                late = f"dark {time.monotonic() - started:.1f} s after the daemon"
                self.end(daemon)
                self.xfce_theme(x, "HighContrast")
                daemon = self.xfsettingsd(x)
                started = time.monotonic()
                pixels = self.faces(m, XFCE_ROWS[2][2])
                glyph, frame = self.key_colours(m, pixels)
                self.assertGreaterEqual(contrast(glyph, XFCE_ROWS[2][2]), 7, f"the text {hexed(glyph)}")
                self.results.append(f"{'Xfce daemon after the window':27} {late}; high contrast "
                                    f"{time.monotonic() - started:.1f} s after a new daemon")
                self.end(daemon)
            finally:
                self.assertEqual(m.close(), 0)
        finally:
            x.close()

    @unittest.skipUnless(os.path.exists(PORTAL) and shutil.which("gsettings") and shutil.which("weston"),
                         "no desktop portal or weston here")
    def test_gnome_looks_natively_on_wayland(self):
        """GNOME's switches read by a program drawn natively on Wayland: headless weston on a
        black ground, with nothing else on the screen, the window found as what is not black
        in weston's own screenshot; its face, a key's text and frame, then the look taken back
        while it runs."""
        weston = Weston(self.x.env)
        try:
            for name, settings, face, text, high_contrast in ROWS[1:]:
                with self.subTest(name):
                    self.set_look(settings)
                    env = {k: v for k, v in self.x.env.items() if k != "DISPLAY"}
                    env.update(weston.env)
                    proc = self.x.start([MORVEL], env=env)
                    try:
                        pixels = weston.wait_face(face, proc)
                        key = KEYPAD.keys["7"]["rect"]
                        glyph = pixels.farthest(key, pixels.at(key[0] + key[2] // 4, key[1] + 3))
                        frame = pixels.at(key[0], key[1] + key[3] // 2)
                        self.assertLess(sum(abs(a - b) for a, b in zip(glyph, text)), 60,
                                        f"the text {hexed(glyph)}, not {hexed(text)}")
                        if high_contrast:
                            self.assertGreaterEqual(contrast(glyph, face), 7, "the text against the face")
                            self.assertGreaterEqual(contrast(frame, face), 7, f"the key's frame {hexed(frame)}")
                        shot = os.path.join(ARTEFACTS, "Wayland-" + name.replace(" ", "-").replace(",", "")
                                            + ".png")
                        shutil.copy(weston.last_shot, shot)
                        changed = time.monotonic()
                        self.set_look([])
                        weston.wait_face(LIGHT, proc)
                        live = f"back to light in {time.monotonic() - changed:.1f} s"
                        self.results.append(f"{'Wayland, ' + name:27} {hexed(face)} {hexed(glyph)} "
                                            f"{hexed(frame)} {contrast(frame, face):4.1f}:1 - - -; {live}; {shot}")
                    finally:
                        proc.terminate()
                        self.assertEqual(proc.wait(timeout=60), 0)
        finally:
            weston.close()

    @unittest.skipUnless(os.path.exists(PORTAL) and shutil.which("gsettings"), "no desktop portal here")
    def test_each_look(self):
        for binary, how in self.binaries():
            for row in ROWS:
                with self.subTest(row[0] + how):
                    self.run_row(*row, binary=binary, how=how)

    def binaries(self):
        """The program, and where Qt has GTK's platform theme, the program without it."""
        if not hasattr(DesktopLookTest, "without"):
            DesktopLookTest.folder = tempfile.TemporaryDirectory(prefix="morvel-look-nogtk-")
            DesktopLookTest.without = without_gtk_platform_theme(DesktopLookTest.folder.name)
        if not self.without:
            return [(MORVEL, "")]
        return [(MORVEL, ", GTK platform theme"), (self.without, ", without it")]


if __name__ == "__main__":
    end_descendants_at_exit()
    unittest.main(verbosity=2)
