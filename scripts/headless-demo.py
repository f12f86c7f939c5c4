#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Starts morvel on a private Xvfb with openbox, types 12 + 3 = with the mouse, saves a
screenshot, prints its path and closes the program through the window manager.

    headless-demo.py MORVEL KEY_LAYOUT_JSON SCREENSHOT"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from keypad import Keypad  # noqa: E402
from xsession import Stopped, XSession, end_descendants_at_exit, wait_for  # noqa: E402

binary, keypad, shot = os.path.abspath(sys.argv[1]), Keypad(sys.argv[2]), os.path.abspath(sys.argv[3])
# Generous: each wait ends on what it waits for, and a busy machine may be slow to give it.
PATIENCE = 180


def threads_of(pid):
    """Each thread's name, state and where in the kernel it waits: a loop idle in poll, or a
    thread stuck on a lock."""
    out = []
    for task in sorted(os.listdir(f"/proc/{pid}/task")):
        facts = []
        # wchan: where in the kernel; syscall: which call, and its first argument (an fd).
        for name in ("comm", "wchan", "syscall"):
            try:
                with open(f"/proc/{pid}/task/{task}/{name}") as f:
                    facts.append(" ".join(f.read().split()[:2]))
            except OSError:
                facts.append("?")
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                facts.insert(1, f.read().rsplit(")", 1)[1].split()[0])
        except OSError:
            facts.insert(1, "?")
        out.append(" ".join(facts))
    fds = []
    for fd in sorted(os.listdir(f"/proc/{pid}/fd"), key=int):
        try:
            fds.append(f"{fd}={os.readlink(f'/proc/{pid}/fd/{fd}')}")
        except OSError:
            pass
    return "; ".join(out) + "\nits files: " + " ".join(fds)


def tell(x, args):
    """What a tool of the report says; a tool this machine lacks says so, and the report goes on."""
    try:
        return x.run(args).stdout.strip()
    except OSError as e:
        return f"({args[0]}: {e.strerror})"


def demo(x, proc):
    """12 + 3 = typed, the screenshot saved and the window closed; the program's exit code.
    Every wait ends early if the program does."""
    def look():
        """The window's pixels as they are now."""
        return x.run(["import", "-window", hex(wid), "rgb:-"], text=False).stdout

    def drawn():
        """Drawn once it looks the same twice in a row, a moment apart."""
        first = look()
        time.sleep(0.2)
        return first and first == look() and first

    try:
        wid = wait_for(lambda: x.windows_of(proc.pid), "the Morvel window", PATIENCE, proc)[0]
    except TimeoutError:
        # What the server has instead, for whoever reads the failure.
        # Only the run list's tools: this is where a new user's machine fails.
        for window in tell(x, ["xdotool", "search", "--name", "."]).split():
            name = tell(x, ["xdotool", "getwindowname", window])
            pid = tell(x, ["xdotool", "getwindowpid", window])
            place = " ".join(tell(x, ["xdotool", "getwindowgeometry", window]).split())
            print(f"window {window}: {name!r}, pid {pid or '?'}, {place}", file=sys.stderr)
        print("the window manager's clients:", tell(x, ["wmctrl", "-lp"]), file=sys.stderr)
        print(x.wm_report(), file=sys.stderr)
        print("Morvel's threads:", threads_of(proc.pid), file=sys.stderr)
        raise
    before = wait_for(drawn, "the window drawn", PATIENCE, proc)
    height = int(x.run(["xdotool", "getwindowgeometry", str(wid)]).stdout.split("x")[-1])
    for key in ["1", "2", "+", "3", "="]:
        kx, ky = keypad.centre(key)
        x.run(["xdotool", "mousemove", "--window", str(wid), str(kx),
               str(ky + height - keypad.client[1]), "click", "1"])
        # Each of these keys changes the lines: the next waits until this one shows.
        before = wait_for(lambda: (now := look()) != before and now, f"{key} to show",
                          PATIENCE, proc)
    wait_for(drawn, "the window drawn", PATIENCE, proc)
    x.run(["import", "-window", hex(wid), shot])
    x.run(["wmctrl", "-ic", hex(wid)])
    return proc.wait(timeout=PATIENCE)


def main():
    try:
        with XSession() as x:
            proc = x.start([binary])
            try:
                code = demo(x, proc)
            except Exception:
                print(f"Morvel (pid {proc.pid}) said:\n{x.log_of(proc)}", file=sys.stderr)
                raise
    except Stopped as e:
        # Its X server, window manager, bus and Morvel are ended by now, its folder gone.
        print(f"scripts/run: the demo was {e}; what it started is ended", file=sys.stderr)
        return 1
    print(f"No display here: Morvel ran on a private X server. Screenshot: {shot}")
    return code


end_descendants_at_exit()
sys.exit(main())
