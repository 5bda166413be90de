#!/usr/bin/env python3
"""Turns TransparencyBlurBench JSON (--benchmark_format=json) into time ratios
of each backend to ours in memory, with peak memory.

Usage: TransparencyBlurBench --benchmark_format=json > bench.json; bench_ratios.py bench.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    groups = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"]).split("/")
        group, backend = "/".join(name[:3]), name[3]
        seconds = run["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[run.get("time_unit", "ns")]
        groups.setdefault(group, {})[backend] = (seconds, run.get("peak_MiB", 0.0))
    for group, backends in sorted(groups.items()):
        reference = backends.get("ours-memory")
        for backend, (seconds, peak) in sorted(backends.items()):
            ratio = f", {seconds / reference[0]:.2f} x ours-memory" if reference else ""
            print(f"{group}: {backend:12} {seconds * 1e3:9.1f} ms{ratio}, peak {peak:.0f} MiB")


if __name__ == "__main__":
    main(sys.argv[1])
