#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Starts morvel natively on Wayland under a headless weston that this test starts and ends,
sees its window mapped (from the client's own protocol log) and ends it with SIGTERM, the
session's end, expecting exit code 0.

    wayland_smoke_test.py /path/to/morvel"""
import os
import queue
import signal
import subprocess
import sys
import tempfile
import threading
import time


def main():
    morvel = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="morvel-wl-") as runtime:
        os.chmod(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=runtime)
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=morvel-wl",
                                   "--idle-time=0"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        program = None
        try:
            socket = os.path.join(runtime, "morvel-wl")
            end = time.monotonic() + 20
            while not os.path.exists(socket):
                if time.monotonic() > end or weston.poll() is not None:
                    raise RuntimeError("weston did not start")
                time.sleep(0.05)
            # The window draws into shared memory as any widget window does; without a client
            # buffer integration Qt loads no EGL, whose Mesa driver, unloaded at exit, leaves an
            # allocation that the sanitizer run cannot tell from the program's own.
            env.update(WAYLAND_DISPLAY="morvel-wl", QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1",
                       QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1",
                       QT_WAYLAND_CLIENT_BUFFER_INTEGRATION="none")
            if os.environ.get("MORVEL_SANITIZED"):
                # Full allocation stacks, so that the suppression of Qt 6.8's own leak by its
                # maker's name finds every object of it (the quick unwinder stops inside Qt).
                env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0"
            program = subprocess.Popen([morvel], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, text=True, errors="replace")
            lines = queue.Queue()
            threading.Thread(target=lambda: [lines.put(l) for l in program.stderr], daemon=True).start()
            titled = configured = drawn = False
            end = time.monotonic() + 30
            while not (titled and configured and drawn):
                if time.monotonic() > end:
                    raise AssertionError("no mapped Morvel window on Wayland")
                try:
                    line = lines.get(timeout=1)
                except queue.Empty:
                    continue
                titled |= 'set_title("Morvel")' in line
                configured |= titled and "ack_configure" in line
                drawn |= configured and ".attach(wl_buffer" in line
            program.send_signal(signal.SIGTERM)
            code = program.wait(timeout=20)
            time.sleep(0.5)  # the rest of what it wrote
            said = []
            while not lines.empty():
                line = lines.get()
                if not line.startswith("["):  # not the protocol's own log
                    said.append(line)
            assert code == 0, f"exit code {code}: {''.join(said[-80:])}"
            print("Morvel showed its window on Wayland and ended with exit code 0")
            return 0
        finally:
            if program and program.poll() is None:
                program.kill()
                program.wait()
            weston.send_signal(signal.SIGTERM)
            try:
                weston.wait(timeout=10)
            except subprocess.TimeoutExpired:
                weston.kill()
                weston.wait()


if __name__ == "__main__":
    sys.exit(main())
