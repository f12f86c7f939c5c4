#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program in a Wayland session, started as a launcher starts it (WAYLAND_DISPLAY
and DISPLAY both set, no platform chosen), under a headless compositor that offers XWayland,
at each output scale the compositor offers headless: it appears; 12 + 3 = 15 through the
accessibility bus; sharp (natively a buffer at the output's scale, through X an X11 window
of the device size); the stay-on-top key where a window can stay on top (turned off while
another X11 window that it covers is active: above that one, which stays active), and unavailable,
saying so, where it cannot (natively, and through an X server whose window manager keeps
nothing above); the compositor's tile, maximised and full-screen size taken whole, and the
stored size again once out of them, with the compositor's frame the window's; a floating
size the compositor asks taken whole too (no state tells it from a tile's), and one below the
window's own answered with its own; in each of these
sizes drawn whole, the keys at the top-left and the face colour elsewhere (natively read
from the buffer shown, in the program's memory); the compositor's close or SIGTERM ends it
with 0. The compositor, its XWayland, the session bus and the accessibility bus are this
test's own. Ends with a table of compositor × scale × check.

    wayland_sessions_test.py COMPOSITOR /path/to/morvel KEY_LAYOUT_JSON"""
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessible_tree import application_of, nodes_of  # noqa: E402
from keypad import Keypad  # noqa: E402
import xsession  # noqa: E402
from xsession import PLAIN_WINDOW, ends_on_failure, unmount_under  # noqa: E402

COMPOSITOR = sys.argv.pop(1)
MORVEL = os.path.abspath(sys.argv.pop(1))
LAYOUT = os.path.abspath(sys.argv.pop(1))
KEYPAD = Keypad(LAYOUT)
NOBODY = 65534
# How long a program's end is waited for: the wait ends as soon as it has ended, and a busy
# machine (two cores shared by other passes) may take long to run a compositor's close.
EXIT_PATIENCE = 120
# How long a compositor is given to take a buffer the program has committed (the same).
TAKE_PATIENCE = 120
# Every other wait here also ends as soon as what it waits for has come, and a busy machine
# may be slow to bring it (a program's start through an X server started on demand, a
# compositor's answer): none gives up sooner than this.
PATIENCE = 60


def wait_for(predicate, what, timeout=0, proc=None):
    return xsession.wait_for(predicate, what, max(timeout, PATIENCE), proc)


def round_trip(env):
    """A round trip of a client of our own through the compositor (wl_display.sync, read on
    the wire): True once its answer has come."""
    import socket
    import struct
    path = env["WAYLAND_DISPLAY"]
    path = path if os.path.isabs(path) else os.path.join(env["XDG_RUNTIME_DIR"], path)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(60)
        s.connect(path)
        s.sendall(struct.pack("=III", 1, 12 << 16, 2))  # wl_display.sync(new wl_callback 2)
        data = b""
        while True:
            while len(data) >= 8:
                target, word = struct.unpack("=II", data[:8])
                if len(data) < word >> 16:
                    break
                if target == 2 and word & 0xffff == 0:  # wl_callback.done
                    return True
                data = data[word >> 16:]
            chunk = s.recv(4096)
            if not chunk:
                return False
            data += chunk


def as_nobody():
    """Sway refuses to run as root, kwin's XWayland and sway's and the session's buses take
    only their own user's connections: run as root, the whole test runs again as nobody, from a copy of
    what it needs in a folder nobody can read (the tree may lie under /root)."""
    x11_socket_folder()
    copy = tempfile.mkdtemp(prefix="morvel-wl-nobody-")
    os.chmod(copy, 0o755)
    here = os.path.dirname(os.path.abspath(__file__))
    modules = ("wayland_sessions_test.py", "keypad.py", "xsession.py", "accessible_tree.py")
    for source in [os.path.join(here, m) for m in modules] + [MORVEL, LAYOUT]:
        shutil.copy(source, copy)
    test = os.path.join(copy, "wayland_sessions_test.py")
    run = subprocess.run(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                          sys.executable, test, COMPOSITOR, os.path.join(copy, os.path.basename(MORVEL)),
                          os.path.join(copy, os.path.basename(LAYOUT)), *sys.argv[1:]],
                         env=dict(os.environ, HOME=copy))
    shutil.rmtree(copy)
    sys.exit(run.returncode)
# What each offers headless: weston whole scales only.
SCALES = {"weston": (1, 2), "sway": (1, 1.5, 2), "kwin": (1, 1.5, 2), "kwin-undecorated": (1, 1.5, 2),
          "mutter": (1, 1.5, 2)}[COMPOSITOR]
NOT_OFFERED = "このデスクトップでは最前面に固定できません"
BUS = None
RESULTS = []


class Bus:
    """A session bus and an accessibility bus of the test's own, for the whole run: the
    accessibility library binds to the first bus it meets."""

    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="morvel-wl-bus-")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        self.env.update(HOME=self.tmp.name, XDG_RUNTIME_DIR=self.tmp.name, LANG="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(self.tmp.name, "config"))
        self.env.update(xsession.pinned_portals(self.tmp.name, self.env["XDG_CONFIG_HOME"]))
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                        f"--address=unix:dir={self.tmp.name}"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       env=self.env, start_new_session=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.daemon.stdout.readline().decode().strip()
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=self.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]

    def close(self):
        for proc in (self.launcher, self.daemon):
            proc.terminate()
            proc.wait(timeout=10)
        try:  # what the bus started on demand
            os.killpg(self.daemon.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.daemon.stdout.close()
        unmount_under(self.tmp.name)
        self.tmp.cleanup()


class Compositor:
    """What every compositor here has: a folder of its own (its XDG_RUNTIME_DIR), its log, and
    its end by its process id."""

    def __init__(self, prefix):
        self.tmp = tempfile.TemporaryDirectory(prefix=prefix)
        os.chmod(self.tmp.name, 0o700)

    def said(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def written(self, path, what):
        """The first line of a file that a program the compositor starts writes."""
        def line():
            if os.path.exists(path):
                with open(path) as f:
                    return f.read().strip()
            return None
        return wait_for(line, what, 60)

    def close(self):
        if hasattr(self, "proc"):
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.tmp.cleanup()


class Weston(Compositor):
    """Headless weston with its XWayland module, one output of 1280×1024 logical pixels."""

    @ends_on_failure
    def __init__(self, scale):
        super().__init__("morvel-weston-")
        self.log = os.path.join(self.tmp.name, "weston.log")
        env = dict(BUS.env, XDG_RUNTIME_DIR=self.tmp.name)
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--socket=morvel-wl", "--idle-time=0",
                 "--xwayland", f"--scale={scale}", f"--width={1280 * scale}",
                 f"--height={1024 * scale}"], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            display = wait_for(lambda: re.search(r"xserver listening on display (:\d+)",
                                                 self.said()), "weston's X display")
        except TimeoutError:
            print(self.said()[-3000:], file=sys.stderr)
            raise
        self.env = dict(env, WAYLAND_DISPLAY="morvel-wl", DISPLAY=display.group(1))
        wait_for(lambda: os.path.exists(os.path.join(self.tmp.name, "morvel-wl")), "weston")



class Sway(Compositor):
    """Headless sway with XWayland, one output of 1280×1024 logical pixels, no borders: a
    lone window is tiled to the whole output."""

    @ends_on_failure
    def __init__(self, scale):
        super().__init__("morvel-sway-")
        runtime = self.tmp.name
        config = os.path.join(runtime, "config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 mode --custom {round(1280 * scale)}x{round(1024 * scale)} "
                    f"scale {scale}\nxwayland enable\ndefault_border none\n")
        os.chmod(config, 0o644)
        env = {"PATH": os.environ["PATH"], "HOME": runtime, "XDG_RUNTIME_DIR": runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self.log = os.path.join(runtime, "sway.log")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(["sway", "-c", config], env=env, stdout=log,
                                         stderr=subprocess.STDOUT)
        ipc = wait_for(lambda: [n for n in os.listdir(runtime) if n.startswith("sway-ipc.")], "sway")
        socket = wait_for(lambda: [n for n in os.listdir(runtime)
                                   if n.startswith("wayland-") and not n.endswith(".lock")], "sway")
        self.ipc = os.path.join(runtime, ipc[0])
        # Its X display is what it gives the programs it starts.
        shown = os.path.join(runtime, "display")
        self.msg("exec", f"echo $DISPLAY > {shown}")
        display = self.written(shown, "sway's X display")
        self.env = dict(BUS.env, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket[0], DISPLAY=display)

    def msg(self, *command, kind=None):
        args = ["swaymsg", "-s", self.ipc] + (["-t", kind] if kind else []) + list(command)
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout

    def tile_of(self, pid):
        """The content rectangle of the program's window, in logical pixels."""
        def walk(node):
            if node.get("pid") == pid:
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        node = walk(json.loads(self.msg(kind="get_tree")))
        return node and (node["window_rect"]["width"], node["window_rect"]["height"])

    def tile(self, pid):
        return wait_for(lambda: self.tile_of(pid), "the window in sway's tree")[0]

    def untile(self, pid):
        self.msg(f"[pid={pid}] floating enable")

    def ask_size(self, pid):
        self.msg(f"[pid={pid}] resize set 600 500")
        return 600

    def ask_smaller_size(self, pid):
        self.msg(f"[pid={pid}] resize set 200 200")

    def full_screen(self, pid):
        self.msg(f"[pid={pid}] fullscreen enable")
        return "whole"

    def leave_full_screen(self, pid):
        self.msg(f"[pid={pid}] fullscreen disable")

    def close_window(self, pid):
        self.msg(f"[pid={pid}] kill")



def kwin_major():
    """The major version of the release's kwin, from its package ("4:5.27.5-..." on Debian 12):
    its binary carries a file capability and may not run here as it is."""
    said = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "kwin-wayland"],
                          capture_output=True, text=True, check=True).stdout
    return int(re.match(r"(?:\d+:)?(\d+)\.", said).group(1))


class Kwin(Compositor):
    """kwin_wayland on a virtual output of 1280×1024 logical pixels, with XWayland, driven by
    its own shortcuts over the session bus. Its binary carries a file capability, which a
    process without it in its bounding set may not execute: a copy without it runs."""

    @ends_on_failure
    def __init__(self, scale, decorated=True):
        super().__init__("morvel-kwin-")
        runtime = self.tmp.name
        if not decorated:
            # As on a desktop without a decoration theme: the window draws its own frame.
            os.makedirs(os.path.join(runtime, "config"))
            with open(os.path.join(runtime, "config", "kwinrc"), "w") as f:
                f.write("[org.kde.kdecoration2]\nNoPlugin=true\n")
        binary = os.path.join(runtime, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        shown = os.path.join(runtime, "display")
        show = os.path.join(runtime, "show-display")
        with open(show, "w") as f:
            f.write(f'#!/bin/sh\necho "$DISPLAY" > {shown}\n')
        os.chmod(show, 0o755)
        env = dict(BUS.env, XDG_RUNTIME_DIR=runtime, HOME=runtime, KWIN_COMPOSE="Q",
                   XDG_CONFIG_HOME=os.path.join(runtime, "config"))
        self.log = os.path.join(runtime, "kwin.log")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(
                [binary, "--virtual", "--width", "1280", "--height", "1024", "--scale", str(scale),
                 "--xwayland", "--socket", "morvel-kw", "--no-lockscreen", show],
                env=env, stdout=log, stderr=subprocess.STDOUT)

        self.env = dict(env, WAYLAND_DISPLAY="morvel-kw", DISPLAY=self.written(shown, "kwin's X display"))
        self.env.pop("KWIN_COMPOSE")
        # By the release's kwin, never by what else is installed: Debian 12's kscreen-doctor
        # (with Plasma's packages) waits there for services a bare kwin lacks.
        if scale != 1 and kwin_major() >= 6:
            self.scale_to(scale)

    def scale_to(self, scale):
        """kwin 6 sizes its virtual output by --scale but leaves it unscaled: where it did,
        the output is scaled as the display settings scale it (kscreen-doctor, installed
        where kwin needs it)."""
        def outputs():
            listed = subprocess.run(["kscreen-doctor", "-o"], env=self.env, capture_output=True,
                                    text=True, timeout=30).stdout
            return re.findall(r"Output: \d+ (\S+).*?Scale: ([\d.]+)", re.sub(r"\x1b\[[\d;]*m", "", listed),
                              re.S)
        name, _ = wait_for(outputs, "kwin's outputs")[0]
        # Asked again while it has not taken: a change asked while kwin still sets up its
        # outputs is lost now and then.
        for attempt in range(6):
            if abs(float(outputs()[0][1]) - scale) < 0.01:
                return
            subprocess.run(["kscreen-doctor", f"output.{name}.scale.{scale:g}"], env=self.env,
                           capture_output=True, check=True, timeout=30)
            try:
                # A short wait of its own before asking again.
                xsession.wait_for(lambda: abs(float(outputs()[0][1]) - scale) < 0.01, "the output scaled", 10)
                return
            except TimeoutError:
                if attempt == 5:
                    raise

    def shortcut(self, name):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel",
                        "/component/kwin", "org.kde.kglobalaccel.Component.invokeShortcut",
                        f"string:{name}"], env=self.env, capture_output=True, check=True)

    def tile(self, pid):
        self.shortcut("Window Quick Tile Left")
        return "half"

    def maximise(self, pid):
        self.shortcut("Window Maximize")
        return "whole"

    def unmaximise(self, pid):
        self.shortcut("Window Maximize")

    def full_screen(self, pid):
        self.shortcut("Window Fullscreen")
        return "whole"

    def leave_full_screen(self, pid):
        self.shortcut("Window Fullscreen")

    def close_window(self, pid):
        self.shortcut("Window Close")



class Mutter(Compositor):
    """Headless mutter on a virtual monitor of 1280×1024 logical pixels, scaled through its
    display configuration (fractional scales need its framebuffer scaling), with XWayland
    started on demand, as a launcher's environment names it (XAUTHORITY included); tiled and
    maximised by its own key bindings."""

    @ends_on_failure
    def __init__(self, scale):
        super().__init__("morvel-mutter-")
        runtime = self.tmp.name
        settings = os.path.join(runtime, "config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n")
        env = dict(BUS.env, XDG_RUNTIME_DIR=runtime, HOME=runtime, GSETTINGS_BACKEND="keyfile",
                   XDG_CONFIG_HOME=os.path.join(runtime, "config"))
        self.log = os.path.join(runtime, "mutter.log")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(
                ["mutter", "--wayland", "--headless", "--sm-disable", "--wayland-display", "morvel-mu",
                 "--virtual-monitor", f"{round(1280 * scale)}x{round(1024 * scale)}"],
                env=env, stdout=log, stderr=subprocess.STDOUT)
        display = wait_for(lambda: re.search(r"Using public X11 display (:\d+)", self.said()),
                           "mutter's X display", 60).group(1)
        # Its X server takes only those who show the cookie that mutter gives its children.
        cookie = wait_for(lambda: [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")],
                          "mutter's X cookie")
        self.env = dict(env, WAYLAND_DISPLAY="morvel-mu", DISPLAY=display,
                        XAUTHORITY=os.path.join(runtime, cookie[0]))
        if scale != 1:
            self.scale_to(scale)

    def keys(self, *names):
        """Presses keys as mutter's remote desktop does, so that its own key bindings act: a
        session of it lives as long as the connection that made it."""
        from gi.repository import Gio, GLib
        mutter = "org.gnome.Mutter.RemoteDesktop"

        def call(path, interface, method, args=None):
            return self.bus.call_sync(mutter, path, interface, method, args, None, 0, 10000, None)
        if not hasattr(self, "bus"):
            self.bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            self.remote = call("/org/gnome/Mutter/RemoteDesktop", mutter, "CreateSession").unpack()[0]
            call(self.remote, mutter + ".Session", "Start")
        keysyms = {"Super": 0xffeb, "Alt": 0xffe9, "Left": 0xff51, "Up": 0xff52, "Down": 0xff54,
                   "F4": 0xffc1}
        presses = [(keysyms[n], True) for n in names] + [(keysyms[n], False) for n in reversed(names)]
        for keysym, down in presses:
            call(self.remote, mutter + ".Session", "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)))

    def tile(self, pid):
        self.keys("Super", "Left")
        return "half"

    def untile(self, pid):
        self.keys("Super", "Down")

    def maximise(self, pid):
        self.keys("Super", "Up")
        return "whole"

    def unmaximise(self, pid):
        self.keys("Super", "Down")

    def close_window(self, pid):
        self.keys("Alt", "F4")

    def close(self):
        if hasattr(self, "bus"):
            self.bus.close_sync(None)
        super().close()

    def scale_to(self, scale):
        config = ["gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
                  "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method"]
        state = wait_for(lambda: subprocess.run(
            config + ["org.gnome.Mutter.DisplayConfig.GetCurrentState"], env=self.env,
            capture_output=True, text=True).stdout, "mutter's display configuration")
        serial = re.match(r"\(uint32 (\d+)", state).group(1)
        connector = re.search(r"\(\('([^']+)'", state).group(1)
        mode, scales = re.search(r"\[\('([^']+)', \d+, \d+, [\d.]+, [\d.]+, \[([^\]]*)\]", state).groups()
        offered = min((float(v) for v in scales.split(",")), key=lambda v: abs(v - scale))
        subprocess.run(config + ["org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig", serial, "1",
                                 f"[(0, 0, {offered}, 0, true, [('{connector}', '{mode}', @a{{sv}} {{}})])]",
                                 "@a{sv} {}"], env=self.env, capture_output=True, check=True)
        time.sleep(0.5)  # the outputs' new description



COMPOSITORS = {"weston": Weston, "sway": Sway, "kwin": Kwin, "mutter": Mutter,
               "kwin-undecorated": lambda scale: Kwin(scale, decorated=False)}


class Program:
    """The program as a launcher starts it, its own Wayland protocol log to a file."""

    def __init__(self, session):
        self.session = session
        self.log = os.path.join(session.tmp.name, "morvel.log")
        env = dict(session.env, WAYLAND_DEBUG="client", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_WAYLAND_CLIENT_BUFFER_INTEGRATION="none",
                   QT_LOGGING_RULES="morvel.platform.debug=true")
        if os.environ.get("MORVEL_SANITIZED"):
            env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0"
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen([MORVEL], env=env, stdout=log, stderr=subprocess.STDOUT)

    def protocol(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def native(self):
        return 'set_title("Morvel")' in self.protocol()

    def buffers(self):
        """(buffer scale, the sizes of the buffers made since) natively."""
        text = self.protocol()
        scales = [(m.start(), int(m.group(1))) for m in re.finditer(r"set_buffer_scale\((\d+)\)", text)]
        at, scale = scales[-1] if scales else (0, 1)
        sizes = [(int(m.group(1)), int(m.group(2))) for m in
                 re.finditer(r"create_buffer\(new id wl_buffer[@#]\d+, \d+, (\d+), (\d+),", text[at:])]
        return scale, sizes

    def shown_buffer(self):
        """The window's buffer attached last natively: (its pool's size, offset, width, height,
        stride, format). One made before may be attached again (a window back at a size it
        had), so pools, buffers and attachments are read in order."""
        text = self.protocol()
        surface = re.search(r"get_xdg_surface\(new id xdg_surface[@#]\d+, wl_surface[@#](\d+)\)", text)
        if not surface:
            return None
        pools, made, shown = {}, {}, None
        for m in re.finditer(r"create_pool\(new id wl_shm_pool[@#](\d+), fd \d+, (\d+)\)|"
                             r"wl_shm_pool[@#](\d+)\.create_buffer\(new id wl_buffer[@#](\d+), "
                             r"(\d+), (\d+), (\d+), (\d+), (\d+)\)|"
                             rf"wl_surface[@#]{surface.group(1)}\.attach\(wl_buffer[@#](\d+)", text):
            if m.group(1):
                pools[m.group(1)] = int(m.group(2))
            elif m.group(3):
                made[m.group(4)] = (pools.get(m.group(3), 0), *map(int, m.group(5, 6, 7, 8, 9)))
            else:
                shown = made.get(m.group(10), shown)
        return shown

    def taken(self):
        """Whether the compositor has taken the window's last buffer natively. A compositor
        places a window by its commits, so a key pressed before then may find it where it was
        (mutter 43 then keeps the old tile as the size to go back to). Taken once a frame
        callback asked with that commit or a later one is answered; or, where the commit asks
        none (one asked before is still out), once the program has sent it (its main thread
        waits for events, which it does only after sending what it wrote) and a round trip
        of our own through the compositor has come back since: the compositor reads each
        client's requests as they come."""
        text = self.protocol()
        surface = re.search(r"get_xdg_surface\(new id xdg_surface[@#]\d+, wl_surface[@#](\d+)\)", text)
        attaches = surface and [m.end() for m in re.finditer(
            rf"wl_surface[@#]{surface.group(1)}\.attach\(", text)]
        if not attaches:
            return False
        commits = [m.start() for m in re.finditer(rf"wl_surface[@#]{surface.group(1)}\.commit\(", text)]
        if not any(c > attaches[-1] for c in commits):
            return False
        since = max([c for c in commits if c < attaches[-1]], default=0)  # the commit before it
        for m in re.finditer(rf"wl_surface[@#]{surface.group(1)}\.frame\(new id wl_callback[@#](\d+)\)",
                             text[since:]):
            if re.search(rf"wl_callback[@#]{m.group(1)}\.done\(", text[since + m.end():]):
                return True
        return self.waiting_for_events() and round_trip(self.session.env)

    def waiting_for_events(self):
        """Whether the program's main thread sleeps in its event loop's poll (where the kernel
        names where it sleeps; otherwise whether it sleeps at all)."""
        task = f"/proc/{self.proc.pid}/task/{self.proc.pid}"
        with open(task + "/wchan") as f:
            where = f.read().strip()
        if where not in ("", "0"):
            return "poll" in where
        with open(task + "/stat") as f:
            return f.read().rpartition(")")[2].split()[0] == "S"

    def attached(self):
        """The size of the window's buffer attached last natively."""
        shown = self.shown_buffer()
        return shown and shown[2:4]

    def shown_pixels(self):
        """The pixels of the window's buffer shown natively, read from the program's memory
        (its parent may read it): width, height and the bytes of each of its mappings that can
        hold it, as 4 bytes a pixel (the toolkit draws into more than one of that size)."""
        pool, offset, width, height, stride, form = self.shown_buffer()
        if form not in (0, 1):
            raise AssertionError(f"a buffer of format {form}, not ARGB or XRGB")
        page = 4096
        with open(f"/proc/{self.proc.pid}/maps") as f:
            maps = [line.split() for line in f if "wayland-shm" in line]
        found = []
        with open(f"/proc/{self.proc.pid}/mem", "rb") as mem:
            for start, end in (map(lambda a: int(a, 16), m[0].split("-")) for m in maps):
                if end - start == -(-pool // page) * page:
                    mem.seek(start + offset)
                    data = mem.read(stride * height)
                    found.append(b"".join(data[r * stride:r * stride + 4 * width] for r in range(height)))
        return width, height, found

    def geometry(self, first=False):
        """The window's size in logical pixels as it told the compositor, last or first (the
        stored size, with the toolkit's own decoration where it draws one)."""
        sizes = re.findall(r"set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", self.protocol())
        return sizes and tuple(map(int, sizes[0 if first else -1]))

    def output_scale(self):
        """The first monitor's device pixels over its logical ones, as the program read them."""
        m = re.search(r"morvel\.platform: monitor QRect\(-?\d+,-?\d+ (\d+)x\d+\) in device pixels "
                      r"QSize\((\d+), \d+\)", self.protocol())
        return m and round(int(m.group(2)) / int(m.group(1)), 3)

    def monitor_width(self):
        """The first monitor's logical width, as the program read it."""
        m = re.search(r"morvel\.platform: monitor QRect\(-?\d+,-?\d+ (\d+)x", self.protocol())
        return int(m.group(1))

    def fractional(self):
        """The toolkit took the compositor's fractional scale."""
        return re.search(r"wp_fractional_scale_manager_v1[@#]\d+\.get_fractional_scale",
                         self.protocol()) is not None

    def x11_window(self):
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.session.env,
                             capture_output=True, text=True).stdout
        # The client window, with its class (a window manager's frame may carry the title too).
        m = re.search(r'(0x[0-9a-f]+) "Morvel": \("morvel" "[^"]*"\)\s+(\d+)x(\d+)', out)
        return m and (m.group(1), int(m.group(2)), int(m.group(3)))

    def x11_pixels(self):
        """The X11 window's pixels: width, height and its RGB bytes, row by row."""
        data = subprocess.run(["import", "-window", self.x11_window()[0], "-depth", "8", "rgb:-"],
                              env=self.session.env, capture_output=True, check=True).stdout
        _, width, height = self.x11_window()
        return width, height, data

    def x11_size(self):
        window = self.x11_window()
        return window and window[1:]

    def x11_state(self):
        return subprocess.run(["xprop", "-id", self.x11_window()[0], "_NET_WM_STATE"],
                              env=self.session.env, capture_output=True, text=True).stdout

    def x11(self, args):
        return subprocess.run(args, env=self.session.env, capture_output=True, text=True).stdout

    def x11_active(self):
        out = self.x11(["xprop", "-root", "_NET_ACTIVE_WINDOW"])
        return hex(int(out.split("#")[1].split(",")[0], 16)) if "#" in out else None

    def x11_stacking(self):
        out = self.x11(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [hex(int(i, 16)) for i in out.split("#", 1)[1].split(",")] if "#" in out else []

    def x11_window_around(self):
        """Another client's plain X11 window over the whole of Morvel's, mapped and managed;
        its process, with the window's id as wid."""
        info = self.x11(["xwininfo", "-id", self.x11_window()[0]])
        x, y, w, h = (int(re.search(key + r":\s+(-?\d+)", info).group(1)) for key in
                      ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        proc = subprocess.Popen([sys.executable, "-c", PLAIN_WINDOW, str(max(x - 50, 0)),
                                 str(max(y - 50, 0)), str(w + 100), str(h + 100)], env=self.session.env)

        def managed():
            out = self.x11(["wmctrl", "-lp"])
            return next((hex(int(line.split()[0], 16)) for line in out.splitlines()
                         if len(line.split()) > 2 and line.split()[2] == str(proc.pid)), None)
        proc.wid = wait_for(managed, "the other window", 30, proc)
        return proc

    def x11_keeps_above(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.session.env,
                             capture_output=True, text=True).stdout
        return "_NET_WM_STATE_ABOVE" in out

    def nodes(self, *roles):
        return nodes_of(wait_for(lambda: application_of(self.proc.pid),
                                 "the program on the accessibility bus"), roles)

    def key(self, caption):
        return self.button(KEYPAD.keys[caption]["accessibleName"])

    def button(self, name):
        import pyatspi
        return next((b for b in self.nodes(pyatspi.ROLE_PUSH_BUTTON) if b.name == name), None)

    def result(self):
        import pyatspi
        return next((n.queryText().getText(0, -1) for n in
                     self.nodes(pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) if n.name == "結果"), None)

    def end(self):
        self.proc.send_signal(signal.SIGTERM)
        return self.proc.wait(timeout=EXIT_PATIENCE)


def x11_socket_folder():
    """The compositors' X servers listen in /tmp/.X11-unix, which X servers run as root make
    and a fresh root file system may lack; as root, made as they make it, at once with its
    mode (another compositor's test may be making it at the same time)."""
    if os.geteuid() != 0:
        return
    mask = os.umask(0)
    try:
        os.mkdir("/tmp/.X11-unix", 0o1777)
    except FileExistsError:
        pass
    finally:
        os.umask(mask)


def setUpModule():
    global BUS
    x11_socket_folder()
    BUS = Bus()


def tearDownModule():
    BUS.close()
    print(f"\n{COMPOSITOR}:")
    for scale, name, outcome in RESULTS:
        print(f"  scale {scale:<4} {name:<22} {outcome}")


class WaylandSessionTest(unittest.TestCase):
    def check(self, scale, name, body):
        try:
            outcome = body()
        except Exception:
            RESULTS.append((scale, name, "FAIL"))
            raise
        RESULTS.append((scale, name, outcome or "ok"))

    def run_at(self, asked):
        session = COMPOSITORS[COMPOSITOR](asked)
        try:
            program = Program(session)
        except BaseException:
            session.close()  # a program that cannot start leaves no compositor behind
            raise
        scale = asked
        stored_x11 = None
        stored_told = []
        menu_bar = []
        try:
            def offered():
                # What the compositor made of the scale it was asked for, as the program saw
                # it (kwin 6 sizes its virtual output by --scale but leaves it unscaled).
                nonlocal scale
                scale = wait_for(program.output_scale, "the program's view of the monitor")
                return "as asked" if abs(scale - asked) < 0.01 else f"asked {asked}, given {scale:g}"

            def appears():
                nonlocal stored_x11
                wait_for(lambda: program.native() and program.buffers()[1] or program.x11_size(),
                         "the window, natively or through X", 30)
                stored_x11 = None if program.native() else program.x11_size()
                return "natively" if program.native() else "through X"

            def whole_at_first():
                """Natively the client area is at least the window's own, whoever draws the
                frame: the window's size as it tells screen readers, in logical pixels."""
                if not program.native():
                    return "through X: its window manager's"
                import pyatspi
                frame = wait_for(lambda: program.nodes(pyatspi.ROLE_FRAME), "the window")[0]
                bar = wait_for(lambda: program.nodes(pyatspi.ROLE_MENU_BAR), "the menu bar")[0]
                own = (KEYPAD.client[0], KEYPAD.client[1] + bar.queryComponent().getSize()[1])
                size = lambda: tuple(frame.queryComponent().getSize())  # noqa: E731
                told = lambda: program.geometry() or (0, 0)  # noqa: E731
                try:
                    wait_for(lambda: min(*size(), *told()) and size()[0] >= own[0] and
                             size()[1] >= own[1] and told()[0] >= own[0] and told()[1] >= own[1],
                             "its own size", 10)
                except TimeoutError as e:
                    raise AssertionError(f"{e} {own}; it is {size()}, told {told()}") from None
                # The window's own size as told to the compositor, its frame included where the
                # toolkit draws one: what the rows below compare with. A tiling compositor tiles
                # it at once: there its own is the first it told.
                stored_told[:] = program.geometry(first=True) if hasattr(session, "tile_of") else told()
                menu_bar[:] = [own[1] - KEYPAD.client[1]]
                return f"{size()[0]}×{size()[1]}, told {told()} (first {program.geometry(first=True)})"

            def computes():
                for caption in ("1", "2", "+", "3", "="):
                    program.key(caption).queryAction().doAction(0)
                wait_for(lambda: program.result() == "15", "15 on the lower line")

            def sharp():
                least = round(KEYPAD.client[0] * scale)
                if not program.native():
                    # In device pixels: the stored size, or the tile's, times the scale.
                    tile = session.tile_of(program.proc.pid) if hasattr(session, "tile_of") else None
                    width = round((tile[0] if tile else KEYPAD.client[0]) * scale)
                    size = program.x11_size()
                    self.assertEqual(size[0], width, "the X11 window's width")
                    return f"X11 window {size[0]}×{size[1]}"
                buffer_scale, _ = program.buffers()
                if program.fractional():
                    # The compositor's scale taken as it is: a buffer of that many pixels, placed
                    # by the viewporter.
                    self.assertEqual(buffer_scale, 1, "a fractionally scaled buffer's scale")
                    self.assertIn("wp_viewport", program.protocol(), "the buffer's place")
                    how = "at the fractional scale"
                elif scale == int(scale):
                    self.assertEqual(buffer_scale, scale, "the buffer's scale")
                    how = f"buffer scale {buffer_scale}"
                else:
                    # Neither the compositor and the toolkit together draw at a fraction.
                    self.assertEqual(buffer_scale, -(-scale // 1), "the scale above")
                    return f"no: drawn at {buffer_scale}, shrunk by the compositor"
                wait_for(lambda: program.buffers()[1][-1][0] >= least, f"a buffer {least} wide")
                return f"{how}, {program.buffers()[1][-1][0]} wide"

            def sized(width, what, framed_by_toolkit=True):
                """The window of the logical width given (a number, or a half of the monitor's
                give or take a pixel, for a tile of the compositor's own): natively a buffer of
                it at the scale drawn at; through X an X11 window of it."""
                monitor = program.monitor_width()
                fits = (lambda w: abs(w - monitor / 2) <= 2) if width == "half" else \
                    (lambda w: w == (monitor if width == "whole" else width))
                if not program.native():
                    # An X11 window takes a window manager's size whole in a state that says
                    # so. Outside one (kwin marks its tiles with none) it asks once for its
                    # own size, and whatever the window manager answers stays.
                    time.sleep(0.5)
                    states = ("MAXIMIZED_VERT", "MAXIMIZED_HORZ", "FULLSCREEN")
                    stated = any(state in program.x11_state() for state in states)
                    ok = fits if stated else (lambda w: fits(w) or w == KEYPAD.client[0])
                    try:
                        got = wait_for(lambda: ok(program.x11_size()[0]) and program.x11_size()[0],
                                       what, 10)
                    except TimeoutError as e:
                        raise AssertionError(f"{e}; it is {program.x11_size()}") from None
                    time.sleep(0.5)
                    self.assertEqual(program.x11_size()[0], got, "the answer stays")
                    return f"{what}, {got} wide, {drawn_whole()}" + \
                        ("" if stated else " (no state on the X11 window)")
                got = native_width(fits, what)
                return f"{what}, a buffer {got} wide, {drawn_whole(framed_by_toolkit)}"

            def native_width(fits, what):
                """The width of the buffer shown natively, once its logical width fits."""
                drawn_at = scale if program.fractional() else program.buffers()[0]
                try:
                    return wait_for(lambda: fits(round(program.attached()[0] / drawn_at)) and
                                    program.attached()[0], what, 10)
                except TimeoutError as e:
                    raise AssertionError(f"{e}; the buffer shown {program.attached()}") from None

            def drawn_whole(framed_by_toolkit=True):
                """Outside the stored client area every pixel is the face colour, which the gap
                between the first two columns of keys shows: the keys stay at the top-left.
                Natively in each buffer of the size shown, through X in the X11 window."""
                client_w, client_h = KEYPAD.client
                if program.native():
                    at = scale if program.fractional() else program.buffers()[0]
                    # The toolkit's own decoration, where it draws one, is alike on three sides.
                    told_w, told_h = stored_told
                    side = (told_w - client_w) / 2 if framed_by_toolkit else 0
                    left, top = side, told_h - side - client_h if framed_by_toolkit else menu_bar[0]
                    width, height, images = program.shown_pixels()
                    size, alpha = 4, program.shown_buffer()[5] == 0  # ARGB, not XRGB
                else:
                    at, side, left, top = 1, 0, 0, stored_x11[1] - client_h
                    width, height, image = program.x11_pixels()
                    images, size, alpha = [image], 3, False
                first = lambda v: math.ceil(v * at)  # noqa: E731
                last = lambda v: math.floor(v * at)  # noqa: E731
                right, bottom = width / at - side, height / at - side
                regions = [(left + client_w + 4, top + 4, right - 4, bottom - 4),  # right of it
                           (left + 4, top + client_h + 4, right - 4, bottom - 4)]  # below it
                failures = []
                for image in images:
                    pixel = lambda x, y: image[size * (y * width + x):size * (y * width + x + 1)]  # noqa: E731
                    face = pixel(round((left + 65) * at), round((top + 200) * at))
                    stray = []
                    for x0, y0, x1, y1 in regions:
                        x0, y0, x1, y1 = first(x0), first(y0), last(x1), last(y1)
                        for y in range(y0, y1):
                            row = image[size * (y * width + x0):size * (y * width + x1)]
                            if row != face * (x1 - x0):
                                stray += [(x, y) for x in range(x0, x1) if pixel(x, y) != face][:3]
                    opaque = not alpha or face[3] == 0xff
                    if not stray and opaque and face[:3] != b"\0\0\0":
                        return "drawn whole"
                    failures.append(f"face {face.hex()}, strays {stray[:5]}")
                raise AssertionError(f"not drawn whole in {len(images)} image(s) {width}×{height}: "
                                     + "; ".join(dict.fromkeys(failures)))

            def framed(width):
                """A tiling compositor's frame holds the window and nothing around it."""
                if hasattr(session, "tile_of"):
                    self.assertEqual(session.tile_of(program.proc.pid)[0], width,
                                     "the compositor's frame around the window")

            def left(leave, what):
                """Out of the state again: the stored size, and the compositor's frame the
                window's."""
                leave(program.proc.pid)
                width = KEYPAD.client[0]
                if program.native():
                    stored = tuple(stored_told)
                    self.assertGreaterEqual(stored[0], width, "the first size told")
                    try:
                        wait_for(lambda: program.geometry() == stored, what, 10)
                    except TimeoutError as e:
                        raise AssertionError(f"{e} {stored}; it told {program.geometry()}") from None
                    got = native_width(lambda w: abs(w - stored[0]) <= 1, "a buffer of it")
                    wait_for(program.taken, "the compositor to take it", TAKE_PATIENCE)
                else:
                    try:
                        got = wait_for(lambda: program.x11_size()[0] == width and width, what, 10)
                    except TimeoutError as e:
                        raise AssertionError(f"{e}; it is {program.x11_size()}") from None
                framed(width)
                return f"{what}, {'a buffer' if program.native() else 'an X11 window'} {got} wide"

            def floating_size():
                """A size the compositor asks of a floating window, with no state: the toolkit
                shows no state that tells it from a tile's, so it is taken whole, as a tile's
                is, and the compositor's frame is the window's."""
                width = session.ask_size(program.proc.pid)
                got = native_width(lambda w: w == width, "the size asked taken whole")
                framed(width)
                return f"taken whole, a buffer {got} wide, {drawn_whole()}, framed by it alone"

            def smaller_size():
                """A floating size below the window's own, asked by the compositor: the window
                answers with its own size, every key whole."""
                if not program.native():
                    return "through X: not tried"
                configure = r"xdg_toplevel[@#]\d+\.configure\((\d+), (\d+),"
                before = len(re.findall(configure, program.protocol()))
                session.ask_smaller_size(program.proc.pid)
                asked = wait_for(lambda: (sizes := re.findall(configure, program.protocol()))[before:]
                                 and tuple(map(int, sizes[before])), "the compositor's ask")
                self.assertLess(asked[0], KEYPAD.client[0], "a width below the window's own")
                own = tuple(stored_told)
                try:
                    wait_for(lambda: program.geometry() == own, "its own size told again", 10)
                except TimeoutError as e:
                    raise AssertionError(f"{e} {own}; asked {asked}, it told "
                                         f"{program.geometry()}") from None
                drawn_at = scale if program.fractional() else program.buffers()[0]
                got = native_width(lambda w: abs(w - own[0]) <= 1, "a buffer of its own size")
                time.sleep(0.5)
                self.assertEqual(program.geometry(), own, "the answer stays")
                height = program.attached()[1] / drawn_at
                self.assertGreaterEqual(height, own[1] - 1, "the buffer's height")
                return f"asked {asked[0]}×{asked[1]}, a buffer {got} wide, {drawn_whole()}"

            def tiled():
                return sized(session.tile(program.proc.pid), "the tile taken whole")

            def maximised():
                return sized(session.maximise(program.proc.pid), "the monitor's width taken")

            def closed():
                if hasattr(session, "close_window"):
                    session.close_window(program.proc.pid)
                    self.assertEqual(program.proc.wait(timeout=EXIT_PATIENCE), 0)
                    return "by the compositor, 0"
                self.assertEqual(program.end(), 0)
                return "by SIGTERM, 0"

            def stay_on_top():
                import pyatspi
                key = program.key("通常")
                if not program.native() and program.x11_keeps_above():
                    self.assertTrue(key.getState().contains(pyatspi.STATE_SENSITIVE))
                    key.queryAction().doAction(0)
                    wait_for(lambda: "_NET_WM_STATE_ABOVE" in program.x11_state(), "above")
                    wait_for(lambda: program.button("固定中"), "the key to read 固定中")
                    # Turned off while another X11 window that it covers is the active one:
                    # above that one, which stays active.
                    other = program.x11_window_around()
                    try:
                        program.x11(["wmctrl", "-ia", other.wid])
                        wait_for(lambda: program.x11_active() == other.wid, "the other window active")
                        program.button("固定中").queryAction().doAction(0)
                        wait_for(lambda: "_NET_WM_STATE_ABOVE" not in program.x11_state(), "not above")
                        wait_for(lambda: program.x11_stacking()[-1:] == [program.x11_window()[0]],
                                 "Morvel above the other window")
                        time.sleep(0.5)  # an activation would follow the restack
                        self.assertEqual(program.x11_active(), other.wid, "the active window")
                    finally:
                        other.kill()
                        other.wait(timeout=20)
                    return "on top, and off again above the active window, which stays active"
                self.assertFalse(key.getState().contains(pyatspi.STATE_SENSITIVE))
                self.assertEqual(key.description, NOT_OFFERED)
                return "unavailable, says so"

            self.check(asked, "scale", offered)
            self.check(asked, "appears", appears)
            self.check(asked, "its own size at first", whole_at_first)
            self.check(asked, "computes 12 + 3 = 15", computes)
            self.check(asked, "sharp", sharp)
            self.check(asked, "stay-on-top key", stay_on_top)
            if hasattr(session, "tile"):
                self.check(asked, "tiled", tiled)
            if hasattr(session, "untile"):
                self.check(asked, "tile left", lambda: left(session.untile, "the stored size"))
            if hasattr(session, "maximise"):
                self.check(asked, "maximised", maximised)
                self.check(asked, "maximised left", lambda: left(session.unmaximise, "the stored size"))
            if hasattr(session, "full_screen"):
                # Full screen the toolkit draws no frame of its own.
                self.check(asked, "full screen", lambda: sized(session.full_screen(program.proc.pid),
                                                               "the monitor taken", False))
                self.check(asked, "full screen left", lambda: left(session.leave_full_screen, "the stored size"))
            if hasattr(session, "ask_size"):
                self.check(asked, "a floating size asked", floating_size)
            if hasattr(session, "ask_smaller_size"):
                self.check(asked, "a smaller size asked", smaller_size)
            self.check(asked, "closed", closed)
        except Exception:
            for name, path in (("compositor", session.log), ("program", program.log)):
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = [line for line in f if not re.match(r"\[\s*\d+\.\d+\]", line)]  # not the protocol
                print(f"--- the {name}'s log, its end:\n" + "".join(lines[-25:]), file=sys.stderr)
            raise
        finally:
            if program.proc.poll() is None:
                program.proc.kill()
                program.proc.wait()
            session.close()

    def test_scale_1(self):
        self.run_at(1)

    @unittest.skipUnless(1.5 in SCALES, "whole scales only")
    def test_scale_1_5(self):
        self.run_at(1.5)

    def test_scale_2(self):
        self.run_at(2)


if __name__ == "__main__":
    xsession.end_descendants_at_exit()
    if COMPOSITOR != "weston" and os.geteuid() == 0:
        as_nobody()
    unittest.main(verbosity=2)
