# SPDX-License-Identifier: MIT
"""A private X session for end-to-end tests: Xvfb, a window manager and a session bus of its
own, with a private HOME and XDG folders (the window managers write their settings there),
all started here and ended by their process ids. What the session bus starts on demand runs
in the bus's own process group, which is ended with it.

    with XSession(wm="xfwm4") as x: ...      # openbox (the default), xfwm4, mutter, kwin or None"""
import os
import signal
import subprocess
import sys
import tempfile
import time

# Each on a server of the session's own, where no other window manager runs: none is told
# to replace one.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "mutter": ["mutter", "--x11", "--sm-disable"],
    "kwin": ["kwin_x11"],
}

# A white window with its process id, so that the window manager's list names its owner.
PLAIN_WINDOW = """
import os, sys
from Xlib import X, Xatom, display
d = display.Display()
s = d.screen()
x, y, w, h = (int(a) for a in sys.argv[1:5])
win = s.root.create_window(x, y, w, h, 0, s.root_depth, X.InputOutput, X.CopyFromParent,
                           background_pixel=s.white_pixel)
win.set_wm_name("other")
win.change_property(d.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
win.map()
d.flush()
while True:
    d.next_event()
"""


def wait_for(predicate, what, timeout=20.0):
    """The predicate's first true value, looked for every 50 ms until the timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise TimeoutError("waited in vain for " + what)


class XSession:
    def __init__(self, width=1024, height=768, dpi=96, wm="openbox", monitors=None):
        """monitors: a list of xrandr --setmonitor arguments, such as
        ["M1 1280/338x1024/271+0+0 screen", "M2 1280/169x1024/135+1280+0 none"]."""
        self.procs = []
        self.groups = []  # process groups ended as a whole
        self.logs = {}  # process id -> the file its output goes to
        self.tmp = tempfile.TemporaryDirectory(prefix="morvel-x-")
        home = self.tmp.name
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-dpi", str(dpi), "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER",
                  "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI"):
            self.env.pop(k, None)
        self.env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=home, HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_CACHE_HOME=os.path.join(home, "cache"),
                        XDG_DATA_HOME=os.path.join(home, "data"),
                        QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1", LANG="C.UTF-8")
        for monitor in monitors or []:
            self.run_ok(["xrandr", "--setmonitor", *monitor.split()])
        # Its socket in the session's own folder, not in the shared /tmp.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                f"--address=unix:dir={home}"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                               start_new_session=True)
        self.procs.append(bus)
        self.groups.append(bus.pid)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.wm = wm
        if wm:
            self.wm_log = os.path.join(home, "wm.log")
            with open(self.wm_log, "w") as log:
                self.procs.append(subprocess.Popen(WINDOW_MANAGERS[wm], env=self.env, stdout=log,
                                                   stderr=subprocess.STDOUT))
            self.wait_for(lambda: self.run_ok(["wmctrl", "-m"]), "the window manager " + wm, 60)

    def run(self, args, **kw):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, **kw)

    def run_ok(self, args):
        return self.run(args).returncode == 0

    def wait_for(self, predicate, what, timeout=20.0):
        return wait_for(predicate, what, timeout)

    def start(self, args, **kw):
        """Starts a process of the session. Its output goes to a file of its own (log_of), not
        to a pipe, which a long run would fill and so stop the process in its next write."""
        log = tempfile.NamedTemporaryFile(dir=self.tmp.name, prefix=os.path.basename(args[0]) + "-",
                                          suffix=".log", delete=False)
        with log:
            proc = subprocess.Popen(args, env=kw.pop("env", self.env), stdout=log,
                                    stderr=subprocess.STDOUT, **kw)
        self.procs.append(proc)
        self.logs[proc.pid] = log.name
        return proc

    def log_of(self, proc, tail=4000):
        """The end of what a process started here wrote."""
        with open(self.logs[proc.pid], encoding="utf-8", errors="replace") as f:
            return f.read()[-tail:]

    def windows_of(self, pid):
        """Top-level client windows (ids) of a process, from the window manager's list."""
        out = self.run(["wmctrl", "-lp"]).stdout
        return [int(line.split()[0], 16) for line in out.splitlines()
                if len(line.split()) > 2 and line.split()[2] == str(pid)]

    def plain_window(self, x, y, width, height):
        """Another client's ordinary window, mapped and managed; its window id."""
        proc = self.start([sys.executable, "-c", PLAIN_WINDOW, str(x), str(y), str(width),
                           str(height)])
        return self.wait_for(lambda: self.windows_of(proc.pid), "the other window")[0]

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        return [int(i, 16) for i in out.split("#", 1)[1].split(",")] if "#" in out else []

    def screenshot(self, path, window="root"):
        self.run(["import", "-window", window, path])

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                if proc.pid in self.groups:
                    os.killpg(proc.pid, signal.SIGTERM)
                else:
                    proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            if proc.stdout:
                proc.stdout.close()
        for group in self.groups:  # what the bus started on demand
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
