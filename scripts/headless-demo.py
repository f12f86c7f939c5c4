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
from xsession import XSession  # noqa: E402

binary, keypad, shot = os.path.abspath(sys.argv[1]), Keypad(sys.argv[2]), os.path.abspath(sys.argv[3])

with XSession() as x:
    proc = x.start([binary])
    wid = x.wait_for(lambda: x.windows_of(proc.pid), "the Morvel window")[0]
    time.sleep(0.5)
    height = int(x.run(["xdotool", "getwindowgeometry", str(wid)]).stdout.split("x")[-1])
    for key in ["1", "2", "+", "3", "="]:
        kx, ky = keypad.centre(key)
        x.run(["xdotool", "mousemove", "--window", str(wid), str(kx), str(ky + height - keypad.client[1]), "click", "1"])
        time.sleep(0.1)
    time.sleep(0.3)
    x.run(["import", "-window", hex(wid), shot])
    x.run(["wmctrl", "-ic", hex(wid)])
    code = proc.wait(timeout=20)
print(f"No display here: Morvel ran on a private X server. Screenshot: {shot}")
sys.exit(code)
