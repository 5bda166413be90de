#!/usr/bin/env python3
"""Turns Google Benchmark JSON into ours/reference ratios.

Benchmarks are named <case>/<size>/<backend>; for every case measured by
"ours" and another backend, prints the reference's CPU time divided by ours
(above 1: ours is faster).

    TagwellTiffBench --benchmark_format=json | bench-ratio.py
"""
import json
import sys


def main():
    data = json.load(sys.stdin if len(sys.argv) < 2 else open(sys.argv[1]))
    times = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        case, _, backend = b["name"].rpartition("/")
        times.setdefault(case, {})[backend] = b["cpu_time"]
    for case, by in sorted(times.items()):
        if "ours" not in by:
            continue
        for backend, t in sorted(by.items()):
            if backend != "ours":
                print(f"{case}: {backend} / ours = {t / by['ours']:.2f}")


if __name__ == "__main__":
    main()
