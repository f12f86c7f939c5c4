# SPDX-License-Identifier: MIT
"""A private X session for end-to-end tests: Xvfb, a window manager and a session bus of its
own, with a private HOME and XDG folders (the window managers write their settings there),
all started here and ended by their process ids. What the session bus starts on demand runs
in the bus's own process group, which is ended with it.

    with XSession(wm="xfwm4") as x: ...      # openbox (the default), xfwm4, mutter, kwin or None

A script that starts sessions calls end_descendants_at_exit() first: then nothing it started
outlives it, whether a row fails, the script raises, or it is sent SIGINT, SIGTERM or SIGHUP."""
import atexit
import ctypes
import os
import shutil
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


class Stopped(KeyboardInterrupt):
    """A signal that ends the script: a KeyboardInterrupt, so that the test runner lets it
    through (it records any other exception as a test's error and goes on) and every
    session's close runs on the way out."""


def descendants():
    """The process ids whose parent chain leads to this process."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
    found, frontier = [], [os.getpid()]
    while frontier:
        children = [pid for pid, parent in parents.items() if parent in frontier]
        found += children
        frontier = children
    return found


def end_descendants():
    """Ends every process still descended from this one, by its process id: SIGTERM, five
    seconds, then SIGKILL; each reaped."""
    for sig, patience in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        for pid in descendants():
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        end = time.monotonic() + patience
        while time.monotonic() < end and descendants():
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                pass
            time.sleep(0.05)
        if not descendants():
            return


def end_descendants_at_exit():
    """Makes this process the subreaper of all it starts (a daemon that detaches from its
    parent, such as what a bus starts on demand, stays within reach), turns SIGINT, SIGTERM and
    SIGHUP into Stopped, and ends what is left at exit."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER

    def stop(signum, frame):
        # Once: a second signal must not cut the unwinding short.
        for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, signal.SIG_IGN)
        raise Stopped(f"stopped by {signal.Signals(signum).name}")
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, stop)
    atexit.register(end_descendants)


def ends_on_failure(init):
    """For the __init__ of a server's holder (a compositor): a start that fails after the
    server's process started ends it through the holder's close, since no one else holds it."""
    def start(self, *args, **kw):
        try:
            init(self, *args, **kw)
        except BaseException:
            self.close()
            raise
    return start


PORTALS = "/usr/share/xdg-desktop-portal/portals"


def pinned_portals(folder, config_home, backends=("gtk",)):
    """The environment in which the desktop portal, started on demand by a session's bus, uses
    only the named backends (by default GTK's, which the install list brings), whatever other
    desktops' backends the machine has: a folder with their descriptions alone, and a portal
    configuration in the session's own settings that names them."""
    portals = os.path.join(folder, "portals")
    os.makedirs(portals, exist_ok=True)
    for backend in backends:
        if os.path.exists(os.path.join(PORTALS, backend + ".portal")):
            shutil.copy(os.path.join(PORTALS, backend + ".portal"), portals)
    settings = os.path.join(config_home, "xdg-desktop-portal")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "portals.conf"), "w") as f:
        f.write("[preferred]\ndefault=" + ";".join(backends) + "\n")
    return {"XDG_DESKTOP_PORTAL_DIR": portals}


def unmount_under(folder):
    """Unmounts whatever was mounted inside the folder. The desktop portal, which the session's
    bus starts on demand, starts the document portal, and that mounts a FUSE file system in the
    session's runtime folder: once the bus has ended it would stay mounted on the machine, and
    keep the folder from being removed."""
    with open("/proc/self/mounts") as f:
        points = [line.split()[1].encode().decode("unicode_escape") for line in f]
    for point in sorted((p for p in points if p.startswith(folder.rstrip("/") + "/")), reverse=True):
        # The mount's own user unmounts it with fusermount3; root, any mount.
        for command in (["fusermount3", "-u", "-z", point], ["umount", "-l", point]):
            try:
                if subprocess.run(command, capture_output=True).returncode == 0:
                    break
            except FileNotFoundError:
                continue


def wait_for(predicate, what, timeout=20.0, proc=None):
    """The predicate's first true value, looked for every 50 ms until the timeout, or until
    proc (the process that would give it) has ended."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        if proc is not None and proc.poll() is not None:
            raise RuntimeError(f"waited in vain for {what}: the process ended with {proc.returncode}")
        time.sleep(0.05)
    raise TimeoutError("waited in vain for " + what)


class XSession:
    def __init__(self, width=1024, height=768, dpi=96, wm="openbox", monitors=None, env=None,
                 portals=("gtk",)):
        """monitors: a list of xrandr --setmonitor arguments, such as
        ["M1 1280/338x1024/271+0+0 screen", "M2 1280/169x1024/135+1280+0 none"].
        env: variables of the session as a desktop's would have them, set before its bus starts
        (what the bus starts on demand has them too).
        portals: the desktop portal's backends, by name (pinned_portals)."""
        self.procs = []
        self.groups = []  # process groups ended as a whole
        self.logs = {}  # process id -> the file its output goes to
        self.tmp = tempfile.TemporaryDirectory(prefix="morvel-x-")
        try:
            self._start(width, height, dpi, wm, monitors, env or {}, portals)
        except BaseException:
            # A set-up that fails midway ends what it had started: no one else will.
            self.close()
            raise

    def _start(self, width, height, dpi, wm, monitors, env, portals):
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
        self.env.update(env)
        self.env.update(pinned_portals(home, self.env["XDG_CONFIG_HOME"], portals))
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
                self.wm_proc = subprocess.Popen(WINDOW_MANAGERS[wm], env=self.env, stdout=log,
                                                stderr=subprocess.STDOUT)
            self.procs.append(self.wm_proc)
            self.wait_for(lambda: self.run_ok(["wmctrl", "-m"]), "the window manager " + wm, 60)
            # Named on the screen is not yet serving it: openbox, slowed at its start (fonts
            # scanned anew), reads events before its loop runs and then sleeps on them, so
            # that a window mapped meanwhile is managed only at the next event. A request it
            # must answer, sent until it does, wakes it and shows that it serves.
            for mode in ("on", "off"):
                self.wait_for(lambda: self.run_ok(["wmctrl", "-k", mode]) and  # noqa: B023
                              f"mode: {mode.upper()}" in self.run(["wmctrl", "-m"]).stdout,
                              f"the window manager {wm} to answer", 60)

    def run(self, args, **kw):
        kw.setdefault("text", True)
        return subprocess.run(args, env=self.env, capture_output=True, **kw)

    def run_ok(self, args):
        return self.run(args).returncode == 0

    def wait_for(self, predicate, what, timeout=20.0, proc=None):
        return wait_for(predicate, what, timeout, proc)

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

    def wm_report(self):
        """Whether the window manager still runs, and what it said: for a failure's reader."""
        if not self.wm:
            return "no window manager"
        code = self.wm_proc.poll()
        with open(self.wm_log, encoding="utf-8", errors="replace") as f:
            said = f.read()[-4000:]
        return (f"{self.wm} {'runs' if code is None else f'ended with {code}'}; "
                f"it said:\n{said}")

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
        unmount_under(self.tmp.name)
        self.tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
