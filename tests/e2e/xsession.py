# SPDX-License-Identifier: MIT
"""A private X session for end-to-end tests: Xvfb, openbox and a session bus of its own,
all started here and ended by their process ids."""
import os
import signal
import subprocess
import tempfile
import time


class XSession:
    def __init__(self, width=1024, height=768, dpi=96, wm=True):
        self.procs = []
        self.tmp = tempfile.TemporaryDirectory(prefix="morvel-x-")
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
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(k, None)
        self.env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self.tmp.name,
                        QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1", LANG="C.UTF-8")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, env=self.env)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        if wm:
            self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            self.wait_for(lambda: self.run_ok(["wmctrl", "-m"]), "the window manager")

    def run(self, args, **kw):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, **kw)

    def run_ok(self, args):
        return self.run(args).returncode == 0

    def wait_for(self, predicate, what, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        raise TimeoutError("waited in vain for " + what)

    def start(self, args, **kw):
        proc = subprocess.Popen(args, env=kw.pop("env", self.env), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, **kw)
        self.procs.append(proc)
        return proc

    def windows_of(self, pid):
        """Top-level client windows (ids) of a process, from the window manager's list."""
        out = self.run(["wmctrl", "-lp"]).stdout
        return [int(line.split()[0], 16) for line in out.splitlines()
                if len(line.split()) > 2 and line.split()[2] == str(pid)]

    def screenshot(self, path, window="root"):
        self.run(["import", "-window", window, path])

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            for stream in (proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        self.tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
