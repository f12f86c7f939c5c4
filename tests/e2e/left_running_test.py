#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Nothing is left running, whatever ends a run: the headless demo that scripts/run shows
where there is no display, stopped while its window is up by SIGTERM, by Ctrl-C (SIGINT to
its process group) and by its terminal closing; and a test script that raises after its
server started one that detaches itself. This test is the subreaper of all it starts, so
that whatever they leave comes back to it to be seen.

    left_running_test.py /path/to/morvel KEY_LAYOUT_JSON"""
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import xsession  # noqa: E402
from xsession import descendants, wait_for  # noqa: E402

MORVEL = os.path.abspath(sys.argv.pop(1))
LAYOUT = os.path.abspath(sys.argv.pop(1))
DEMO = os.path.join(HERE, "..", "..", "scripts", "headless-demo.py")
# What a row may take on a loaded machine: each wait ends as soon as it is met.
PATIENCE = 120

# A script of the tests' kind whose server daemonises (as a compositor's XWayland or a bus's
# services do) and which then fails.
RAISES_AFTER_START = """
import os, subprocess, sys, time
sys.path.insert(0, sys.argv[1])
from xsession import end_descendants_at_exit
end_descendants_at_exit()
subprocess.Popen(["setsid", "-f", "sleep", "300"])
time.sleep(0.5)
print(flush=True)
raise RuntimeError("a row that fails after its server started")
"""


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def home_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        env = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
    return env[b"HOME"].decode()


def left():
    """What still runs of all this test started, each with its name."""
    return [f"{comm(pid)} ({pid})" for pid in descendants()]


class LeftRunningTest(unittest.TestCase):
    def setUp(self):
        xsession.end_descendants()
        self.assertEqual(left(), [], "nothing of an earlier row")

    def tearDown(self):
        xsession.end_descendants()

    def demo(self, terminal=False):
        """The demo, as scripts/run starts it, with its window up: the process, its
        terminal's master end (or None) and its session's folder."""
        shot = os.path.join(tempfile.mkdtemp(prefix="morvel-left-"), "shot.png")
        args = [sys.executable, DEMO, MORVEL, LAYOUT, shot]
        master = None
        if terminal:
            master, slave = os.openpty()

            def own_terminal():
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            proc = subprocess.Popen(args, stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                                    preexec_fn=own_terminal)
            os.close(slave)
        else:
            proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        names = ("Xvfb", "openbox", "dbus-daemon", "morvel")
        wait_for(lambda: all(n in map(comm, descendants()) for n in names), "the demo's window up",
                 PATIENCE, proc)
        morvel = next(pid for pid in descendants() if comm(pid) == "morvel")
        return proc, master, home_of(morvel)

    def assert_nothing_left(self, proc, folder):
        code = proc.wait(timeout=PATIENCE)
        # What the demo's processes leave behind dies with them or not at all: a moment for
        # those already ending.
        try:
            wait_for(lambda: not descendants(), "everything of the demo ended", 10)
        except TimeoutError:
            pass
        self.assertEqual(left(), [], f"left running after the demo ended with {code}")
        self.assertFalse(os.path.exists(folder), f"{folder} is still there")
        return code

    def test_the_demo_stopped(self):
        for name, stop in (("SIGTERM", lambda p, m: p.send_signal(signal.SIGTERM)),
                           ("Ctrl-C", lambda p, m: os.killpg(p.pid, signal.SIGINT)),
                           ("its terminal closed", lambda p, m: os.close(m))):
            with self.subTest(name):
                proc, master, folder = self.demo(terminal=name == "its terminal closed")
                try:
                    stop(proc, master)
                    self.assertNotEqual(self.assert_nothing_left(proc, folder), 0,
                                        "a stopped demo says it did not finish")
                finally:
                    if master is not None and name != "its terminal closed":
                        os.close(master)

    def test_a_script_that_raises_after_its_server_started(self):
        proc = subprocess.Popen([sys.executable, "-c", RAISES_AFTER_START, HERE],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        proc.stdout.readline()
        self.assertIn("sleep", map(comm, descendants()), "the detached server runs")
        self.assertNotEqual(proc.wait(timeout=PATIENCE), 0)
        proc.stdout.close()
        self.assertEqual(left(), [], "left running after the script raised")


if __name__ == "__main__":
    xsession.end_descendants_at_exit()
    unittest.main(verbosity=2)
