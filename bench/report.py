#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs every benchmark against its floor in one run and prints the table of ratios.

    bench/report.py BUILD_DIR [--rounds N] [--repetitions N] [--quick]

Start-up and memory run under a private Xvfb with openbox (tests/e2e/xsession.py); the
key, click and arithmetic figures come from Google Benchmark with random interleaving.
--quick runs everything once, briefly: the test command uses it to keep them working."""
import argparse
import json
import os
import platform
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, end_descendants_at_exit  # noqa: E402


def google_benchmark(binary, repetitions, quick, env=None):
    args = [binary, "--benchmark_format=json"]
    if quick:
        args += ["--benchmark_min_time=0.01"]
    else:
        args += [f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true"]
    out = subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        times.setdefault(b["run_name"], []).append(b["cpu_time"])
    return {name: statistics.median(v) for name, v in times.items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--repetitions", type=int, default=10)
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()
    bindir = os.path.join(os.path.abspath(a.build), "bin")
    rounds, warmup = (1, 0) if a.quick else (a.rounds, 3)

    floors = [("bare Qt window", "morvel-floor-window"), ("one Japanese line", "morvel-floor-one-line"),
              ("naive keypad", "morvel-floor-keypad")]
    with XSession() as x:
        out = x.run([os.path.join(bindir, "morvel-startup-bench"), "--rounds", str(rounds), "--warmup",
                     str(warmup), os.path.join(bindir, "morvel")] + [os.path.join(bindir, f) for _, f in floors],
                    timeout=3600)
        if out.returncode != 0:
            sys.exit("start-up harness failed: " + out.stderr)
        startup = json.loads(out.stdout)

    core = google_benchmark(os.path.join(bindir, "morvel_core_bench"), a.repetitions, a.quick)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_ACCESSIBILITY="0")
    click = google_benchmark(os.path.join(bindir, "morvel_click_bench"), a.repetitions, a.quick, env)

    rows = []
    for (name, _), f, floor in zip(floors, startup["floors"], startup["programs"][1:]):
        goal = 1.0 if name == "naive keypad" else None
        rows += [(f"start-up to visible, Morvel / {name}", f["visible_ratio"]["median"], goal,
                  "min {min:.2f}, max {max:.2f}; ".format(**f["visible_ratio"]) +
                  "{:.1f} / {:.1f} ms".format(startup["programs"][0]["visible_ms"], floor["visible_ms"])),
                 (f"RSS after start-up, Morvel / {name}", f["rss_ratio"]["median"], goal,
                  "{:.0f} / {:.0f} KiB".format(startup["programs"][0]["rss_kib"], floor["rss_kib"]))]
    rows += [
        ("click through the window / click on an empty slot",
         click["BM_ClickThroughWindow"] / click["BM_ClickOnEmptySlot"], 1.5,
         "{:.0f} / {:.0f} ns".format(click["BM_ClickThroughWindow"], click["BM_ClickOnEmptySlot"])),
        ("one key in the core (ns)", core["BM_KeyInCore"], 1000, ""),
    ]
    rows += [(f"{name[3:]} (ns)", core[name], 100, "") for name in
             ("BM_CurrMul", "BM_CurrDiv", "BM_CurrFromText", "BM_CurrToPatternText")]

    print(f"Machine: {platform.machine()}, {os.cpu_count()} cores, {platform.platform()}")
    print(f"Start-up: {rounds} interleaved rounds after {warmup} warm-up; benchmarks: "
          f"{'one brief run' if a.quick else f'{a.repetitions} interleaved repetitions'}\n")
    print("| figure | this run | goal | met | detail |")
    print("|---|---|---|---|---|")
    for name, value, goal, detail in rows:
        met = "" if goal is None else ("yes" if value <= goal else "no")
        goal_text = "" if goal is None else f"≤ {goal:g}"
        print(f"| {name} | {value:.2f} | {goal_text} | {met} | {detail} |")


if __name__ == "__main__":
    end_descendants_at_exit()
    main()
