#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives morvel-replay through a pipe, one line at a time: each command must be answered
by exactly one line, at once, and bad lines must not stop it."""
import json
import os
import resource
import signal
import subprocess
import sys
import threading
import unittest

# Everything after "--" is the command: the tool, behind an emulator on a cross target.
if "--" in sys.argv:
    TOOL = sys.argv[sys.argv.index("--") + 1:]
    del sys.argv[sys.argv.index("--"):]
else:
    TOOL = ["morvel-replay"]


class Replay:
    def __init__(self):
        self.proc = subprocess.Popen(TOOL, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def raw(self, line: bytes):
        self.proc.stdin.write(line + b"\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()  # blocks until the reply is flushed
        return json.loads(reply)

    def send(self, command):
        return self.raw(json.dumps(command, ensure_ascii=False).encode())

    def close(self):
        self.proc.stdin.close()
        rest = self.proc.stdout.read()
        self.proc.stdout.close()
        code = self.proc.wait(timeout=10)
        return rest, code


class CommandLine(unittest.TestCase):
    """As command-line tools on this system answer: --help and --version on standard output
    with exit 0, anything else a usage on standard error with exit 2."""

    def run_tool(self, *args):
        return subprocess.run(TOOL + list(args), stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=60)

    def test_help(self):
        out = self.run_tool("--help")
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        self.assertTrue(out.stdout.startswith("Usage: morvel-replay"), out.stdout)

    def test_version(self):
        out = self.run_tool("--version")
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        self.assertRegex(out.stdout, r"^morvel-replay \d+\.\d+\.\d+\n$")

    def test_unknown_argument(self):
        for args in (["--frobnicate"], ["input.jsonl"], ["--help", "--version"], ["-h"]):
            out = self.run_tool(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertEqual(out.stdout, "", args)
            self.assertIn("Usage: morvel-replay", out.stderr, args)


class ReplayPipe(unittest.TestCase):
    def setUp(self):
        self.r = Replay()

    def tearDown(self):
        rest, code = self.r.close()
        self.assertEqual(rest, b"", "no reply without a command")
        self.assertEqual(code, 0)

    def test_regional(self):
        self.assertEqual(self.r.send({"regional": {"decimal": ",", "group": "."}}),
                         {"DecimalSeparator": ",", "ThousandSeparator": "."})
        self.assertEqual(self.r.send({"regional": {"decimal": None, "group": ""}}),
                         {"DecimalSeparator": ".", "ThousandSeparator": "\u0000"})
        self.assertEqual(self.r.send({"regional": {"decimal": "abc", "group": None}}),
                         {"DecimalSeparator": ".", "ThousandSeparator": ","})

    def test_from_text(self):
        self.assertEqual(self.r.send({"fromText": "-12.34"}), {"count": "-123400"})
        self.assertEqual(self.r.send({"fromText": "922337203685477.5807"}),
                         {"count": "9223372036854775807"})
        self.assertEqual(self.r.send({"fromText": "1,234"}), {"error": {
            "class": "EConvertError", "message": "'1,234' は浮動小数点数ではありません"}})
        self.r.send({"regional": {"decimal": ",", "group": "."}})
        self.assertEqual(self.r.send({"fromText": "1,5"}), {"count": "15000"})

    def test_render(self):
        self.assertEqual(self.r.send({"render": "-9223372036854775808"}), {
            "plain": "-922337203685477.5808", "general": "-922337203685477.5808",
            "pattern": "-922,337,203,685,477.5808"})

    def test_op(self):
        self.assertEqual(self.r.send({"op": "mul", "a": "489793", "b": "39029342971268430"}),
                         {"count": "1911629898192647814"})
        self.assertEqual(self.r.send({"op": "div", "a": "31", "b": "20000"}), {"count": "15"})
        self.assertEqual(self.r.send({"op": "div", "a": "50000", "b": "0"}), {"error": {
            "class": "EZeroDivide", "message": "0 による浮動小数点数除算"}})
        self.assertEqual(self.r.send({"op": "add", "a": "9223372036854775807", "b": "1"}),
                         {"error": {"class": "EInvalidOp", "message": "不正な浮動小数点数演算命令"}})

    def test_keys_new_and_calc(self):
        for k in ["1", "2", "+", "3"]:
            self.r.send({"key": k})
        self.assertEqual(self.r.send({"key": "="}), {
            "InputVal1": "", "InputVal2": "", "LastResult": "15", "CalcMode": 0,
            "CalcSpace": "12 + 3 = ", "ResultDisplay": "15", "error": None})
        for k in ["8", "/", "0"]:
            self.r.send({"key": k})
        self.assertEqual(self.r.send({"key": "="}), {
            "InputVal1": "8", "InputVal2": "0", "LastResult": "", "CalcMode": 4,
            "CalcSpace": "8 /", "ResultDisplay": "0",
            "error": {"class": "EZeroDivide", "message": "0 による浮動小数点数除算"}})
        self.assertEqual(self.r.send({"new": True}), {"ok": True})
        self.assertEqual(self.r.send({"key": "←"})["ResultDisplay"], "")
        self.assertEqual(self.r.send({"calc": ["12", 3, "3"]}), {"count": "360000"})
        self.assertEqual(self.r.send({"calc": ["x", 0, "y"]}), {"count": "0"})
        self.assertEqual(self.r.send({"calc": ["1", 1, "y"]})["error"]["message"],
                         "'y' は浮動小数点数ではありません")

    def test_settings_belong_to_the_process(self):
        self.r.send({"regional": {"decimal": ",", "group": "."}})
        self.r.send({"new": True})
        for k in ["1", "2", "3", "4", "."]:
            self.r.send({"key": k})
        self.assertEqual(self.r.send({"key": "5"})["ResultDisplay"], "1.234,5")

    def test_bad_lines_get_an_error_and_the_tool_goes_on(self):
        bad = [b"", b"not json", b"[1, 2]", b'{"unknown": 1}', b'{"fromText": 5}',
               b'{"render": "9223372036854775808"}', b'{"render": "12a"}', b'{"render": " 1"}',
               b'{"op": "pow", "a": "1", "b": "1"}', b'{"op": "add", "a": "1"}',
               b'{"key": "x"}', b'{"key": "\xe9\x80\x9a\xe5\xb8\xb8"}', b'{"new": false}',
               b'{"calc": ["1", "1", "2"]}', b'{"regional": {"decimal": 1, "group": null}}',
               b'{"fromText": "\\ud800"}', b"\xff\xfe", b'{"fromText": "1"} trailing',
               b'{"key":"1"}\x00junk', b'{"key": "1", "key": "2"}',
               b'{"regional": {"decimal": ".", "group": ",", "thousands": ","}}',
               b'{"calc": ["1", 18446744073709551615, "2"]}', b'{"calc": ["1", 2147483648, "2"]}',
               b"[" * 100000 + b"]" * 100000]
        for line in bad:
            reply = self.r.raw(line)
            self.assertEqual(reply["error"]["class"], "BadCommand", line)
            self.assertIsInstance(reply["error"]["message"], str)
        self.assertEqual(self.r.send({"fromText": "5"}), {"count": "50000"})


def run_with(args_stdin, **kw):
    """Runs the tool to its end; (exit code, standard error)."""
    out = subprocess.run(TOOL, stdin=args_stdin, capture_output=True, timeout=60, **kw)
    return out.returncode, out.stderr.decode(errors="replace"), out.stdout


# Under an emulator (a cross target) the failures of the host's I/O and its memory limits
# are the emulator's own: these run on the native build only.
NATIVE = len(TOOL) == 1


@unittest.skipUnless(NATIVE, "the host's I/O failures, natively only")
class ReplayFailures(unittest.TestCase):
    """A read or write error ends the tool with a message and a non-zero exit code."""

    def test_output_to_a_full_device(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full here")
        with open("/dev/full", "wb") as full:
            proc = subprocess.run(TOOL, input=b'{"key": "1"}\n', stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn(b"cannot write", proc.stderr)

    def test_input_that_is_a_directory(self):
        fd = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
        try:
            code, err, _ = run_with(fd)
        finally:
            os.close(fd)
        self.assertNotEqual(code, 0)
        self.assertIn("cannot read", err)

    def test_a_closed_reader_ends_the_tool(self):
        # As `yes '{"key":"1"}' | morvel-replay | head -1` with SIGPIPE ignored.
        proc = subprocess.Popen(TOOL, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))

        def feed():
            try:
                while True:
                    proc.stdin.write(b'{"key": "1"}\n' * 1000)
            except (BrokenPipeError, ValueError, OSError):
                pass
        writer = threading.Thread(target=feed, daemon=True)
        writer.start()
        self.assertTrue(proc.stdout.readline().startswith(b"{"))
        proc.stdout.close()
        code = proc.wait(timeout=30)
        self.assertNotEqual(code, 0)
        self.assertIn(b"cannot write", proc.stderr.read())
        proc.stderr.close()
        writer.join(timeout=10)
        try:
            proc.stdin.close()
        except BrokenPipeError:
            pass


# A sanitizer build keeps shadow memory and a quarantine of its own.
@unittest.skipUnless(NATIVE and not os.environ.get("MORVEL_SANITIZED"), "memory limits, natively and unsanitized only")
class ReplayLongLines(unittest.TestCase):
    LIMIT = 64 << 20

    def test_a_line_over_the_limit_is_refused_and_the_next_answered(self):
        line = b'{"fromText": "' + b"9" * (self.LIMIT + 10) + b'"}\n'
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        proc = subprocess.run(TOOL, input=line + b'{"fromText": "5"}\n', capture_output=True, timeout=300)
        self.assertEqual(proc.returncode, 0)
        replies = [json.loads(r) for r in proc.stdout.splitlines()]
        self.assertEqual(replies[0]["error"]["class"], "BadCommand")
        self.assertIn("line too long", replies[0]["error"]["message"])
        self.assertEqual(replies[1], {"count": "50000"})
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        # Never held whole: about the limit itself, not the line.
        self.assertLess(max(peak, before) * 1024, 3 * self.LIMIT)

    @staticmethod
    def long_operand_within(address_space, size=40 << 20):
        """A fromText of size digits, then a short one, with the address space limited."""
        line = b'{"fromText": "' + b"9" * size + b'"}\n'
        proc = subprocess.run(TOOL, input=line + b'{"fromText": "5"}\n', capture_output=True, timeout=300,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (address_space,) * 2))
        return proc.returncode, [json.loads(r) for r in proc.stdout.splitlines()]

    def test_a_long_line_within_the_limit_costs_a_small_multiple_of_it(self):
        size = 40 << 20
        code, replies = self.long_operand_within(8 * size + (200 << 20), size)
        self.assertEqual(code, 0)
        self.assertEqual(replies[0]["error"]["class"], "EConvertError")
        self.assertEqual(len(replies[0]["error"]["message"]), size + 2 + len(" は浮動小数点数ではありません"))
        self.assertEqual(replies[1], {"count": "50000"})

    def test_exhausted_memory_is_the_line_s_error_and_the_tool_goes_on(self):
        code, replies = self.long_operand_within(2 * (40 << 20) + (100 << 20))
        self.assertEqual(code, 0)
        self.assertEqual(replies[0]["error"]["class"], "OutOfMemory")
        self.assertEqual(replies[1], {"count": "50000"})


if __name__ == "__main__":
    unittest.main(verbosity=2)
