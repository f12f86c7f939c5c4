# SPDX-License-Identifier: MIT
"""One running copy of the real program in a private X session (xsession.py), driven as a
user drives it: its top-level window as the server and the window manager have it, clicks on
its keys by the layout table (keypad.py), its pixels, and the two lines read through the
accessibility bus, as a screen reader would."""
import os
import re
import subprocess
import time

from Xlib import X, display
from Xlib.protocol import event

from accessible_tree import application_of, nodes_of

START_PATIENCE = 180

# _NET_WM_MOVERESIZE directions (EWMH).
SIZE_KEYBOARD = 9


def ppm_pixels(data):
    """Width, height and the RGB bytes of a binary PPM, row by row."""
    fields, at = [], 0
    while len(fields) < 4:  # P6 width height maxval, comments allowed between
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), int(fields[2]), data[at + 1:]


def window_pixels(session, wid):
    """A window's pixels: width, height and the RGB bytes, row by row."""
    return ppm_pixels(subprocess.run(["import", "-window", hex(wid), "-depth", "8", "ppm:-"],
                                     env=session.env, capture_output=True, check=True).stdout)


class Morvel:
    def __init__(self, session, binary, keypad, env=None, args=(), accessible=True):
        self.x = session
        self.keypad = keypad
        env = dict(env or session.env)
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            env.pop("QT_ACCESSIBILITY", None)
            env.pop("NO_AT_BRIDGE", None)
        self.proc = self.x.start([binary, *args], env=env)
        # A start on a busy machine may take long: the wait ends early only if the program does.
        self.wid = self.x.wait_for(lambda: self.x.windows_of(self.proc.pid), "the main window",
                                   START_PATIENCE, self.proc)[0]
        self.x.wait_for(lambda: "IsViewable" in self.info(), "the window to be mapped",
                        START_PATIENCE, self.proc)
        time.sleep(0.3)  # the window manager's own first configure
        self.menu_height = self.geometry()[3] - keypad.client[1]  # the client area lies below it

    # --- the window as the server and the window manager have it ---------------------------
    def info(self):
        return self.x.run(["xwininfo", "-id", str(self.wid)]).stdout

    def geometry(self):
        """The client window: absolute x, y, width, height."""
        out = self.info()
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))  # noqa: E731
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
                get("Height"))

    def prop(self, name):
        return self.x.run(["xprop", "-id", str(self.wid), name]).stdout

    def state(self):
        return self.prop("_NET_WM_STATE")

    def frame_extents(self):
        out = self.prop("_NET_FRAME_EXTENTS")
        return [int(v) for v in out.split("=")[1].split(",")] if "=" in out else [0, 0, 0, 0]

    def stored(self):
        return (self.keypad.client[0], self.keypad.client[1] + self.menu_height)

    def settles(self, want, what, timeout=30):
        """Waits until the geometry is want (a tuple, or a predicate) and stays unchanged a
        moment: a window manager may still move the window after its size is right."""
        ok = want if callable(want) else (lambda g: g == want)
        end = time.monotonic() + timeout
        seen = []
        while time.monotonic() < end:
            g = self.geometry()
            if ok(g):
                time.sleep(0.4)
                if self.geometry() == g:
                    return g
            seen.append(g)
            time.sleep(0.05)
        raise AssertionError(f"{what}: never settled; seen {sorted(set(seen))[:6]}; the "
                             f"program said:\n{self.x.log_of(self.proc, 3000)}")

    # --- input -----------------------------------------------------------------------------
    def click(self, *keys):
        for key in keys:
            x, y = self.keypad.centre(key)
            self.x.run(["xdotool", "mousemove", "--window", str(self.wid), str(x),
                        str(y + self.menu_height), "click", "1"])
            time.sleep(0.05)

    def activate(self):
        self.x.run(["xdotool", "windowactivate", "--sync", str(self.wid)])
        time.sleep(0.3)

    def send_wm(self, message, data):
        """A client message to the window manager about this window, as a pager sends it."""
        d = display.Display(self.x.display)
        try:
            root = d.screen().root
            ev = event.ClientMessage(window=d.create_resource_object("window", self.wid),
                                     client_type=d.intern_atom(message), data=(32, data))
            root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            d.flush()
        finally:
            d.close()

    def drag(self, start, delta, steps=6):
        """Presses the first button at start (root coordinates), moves by delta in steps and
        lets go; the geometries seen while the button was down."""
        (px, py), (dx, dy) = start, delta
        self.x.run(["xdotool", "mousemove", str(px), str(py)])
        time.sleep(0.3)
        self.x.run(["xdotool", "mousedown", "1"])
        time.sleep(0.3)
        seen = []
        for i in range(1, steps + 1):
            self.x.run(["xdotool", "mousemove", str(px + dx * i // steps), str(py + dy * i // steps)])
            time.sleep(0.1)
            seen.append(self.geometry())
        self.x.run(["xdotool", "mouseup", "1"])
        time.sleep(0.3)
        self.x.run(["xdotool", "mousemove", "1", "1"])
        return seen

    def edge(self, which):
        """A point on an edge or corner of the frame that a window manager resizes from: the
        middle of a visible border, or just outside the window where the border is invisible."""
        x, y, w, h = self.geometry()
        left, right, top, bottom = self.frame_extents()
        grip = lambda e: e // 2 + 1 if e > 0 else 3  # noqa: E731
        return {"left": (x - grip(left), y + h // 2),
                "bottom-right": (x + w - 1 + grip(right), y + h - 1 + grip(bottom))}[which]

    def title_bar(self):
        x, y, w, _ = self.geometry()
        return x + w // 2, y - max(self.frame_extents()[2] // 2, 1)

    # --- pixels ----------------------------------------------------------------------------
    def pixels(self):
        """The window's pixels: width, height and the RGB bytes, row by row."""
        return window_pixels(self.x, self.wid)

    def stray_pixels(self):
        """Pixels of the client area (below the menu bar) outside every control's rectangle
        that are not the face colour, which the client area's first pixel shows; and that."""
        w, h, rgb = self.pixels()
        at = lambda c, r: rgb[3 * (r * w + c):3 * (r * w + c) + 3]  # noqa: E731
        face = at(1, self.menu_height + 1)
        rects = [(x, y + self.menu_height, cw, ch) for x, y, cw, ch in self.keypad.rects()]
        stray = []
        for r in range(self.menu_height, h):
            row = rgb[3 * r * w:3 * (r + 1) * w]
            covered = sorted((x, x + cw) for x, y, cw, ch in rects if y <= r < y + ch)
            c = 0
            for a, b in covered + [(w, w)]:  # the runs between the controls of this row
                a = min(a, w)
                if a > c and row[3 * c:3 * a] != face * (a - c):
                    stray += [(col, r) for col in range(c, a) if row[3 * col:3 * col + 3] != face]
                c = max(c, b)
        return tuple(face), stray

    def assert_drawn(self, test, what):
        face, stray = self.stray_pixels()
        test.assertNotEqual(face, (0, 0, 0), f"{what}: the client area is not painted")
        test.assertEqual(stray[:5], [], f"{what}: {len(stray)} pixels not the face colour {face}")

    # --- the accessibility bus -------------------------------------------------------------
    def accessible(self):
        return application_of(self.proc.pid)

    def nodes(self, *roles):
        """Every node of the program's accessibility tree with one of these roles."""
        return nodes_of(self.x.wait_for(self.accessible, "the program on the accessibility bus"),
                        roles)

    def lines(self):
        """(CalcSpace, ResultDisplay) as the accessibility tree reports them."""
        import pyatspi
        text = {n.name: n.queryText().getText(0, -1)
                for n in self.nodes(pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)
                if n.name in ("計算式", "結果")}
        return text.get("計算式"), text.get("結果")

    def buttons(self):
        import pyatspi
        return self.nodes(pyatspi.ROLE_PUSH_BUTTON)

    def wait_result(self, expected):
        """The lower line once it reads expected; a busy machine (a sanitized build beside
        other passes) may take long to draw it. On failure, what the lines read instead."""
        try:
            return self.x.wait_for(lambda: self.lines()[1] == expected, f"ResultDisplay {expected!r}",
                                   60, self.proc)
        except TimeoutError as e:
            raise TimeoutError(f"{e}; the lines read {self.lines()}") from None

    def stay_on_top_key(self):
        """What the stay-on-top key reads now, through its accessible name."""
        return next((b.name for b in self.buttons() if b.name in ("通常", "固定中")), None)

    # --- the end ---------------------------------------------------------------------------
    def close(self):
        """Closes the window through the window manager; the exit code. A window that cannot
        close (an error box is open) gets the session's end signal after a while."""
        self.x.run(["wmctrl", "-ic", hex(self.wid)])
        try:
            return self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.terminate()
            return self.proc.wait(timeout=10)

    def shot(self, directory, name):
        path = os.path.join(directory, name)
        self.x.run(["import", "-window", hex(self.wid), path])
        return path
