#!/usr/bin/env python3
"""Turns RegionBuilderBench JSON (--benchmark_format=json) into ours/clipper ratios.

Usage: RegionBuilderBench --benchmark_format=json > bench.json; bench_ratios.py bench.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    results = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"]).split("/")
        group, backend = "/".join(name[:2]), name[2]
        results.setdefault(group, {})[backend] = (run["real_time"], run.get("peak_bytes", 0))
    for group, backends in sorted(results.items()):
        if "ours" not in backends or "clipper" not in backends:
            continue
        (ours_time, ours_bytes), (ref_time, ref_bytes) = backends["ours"], backends["clipper"]
        print(f"{group}: time ours/clipper {ours_time / ref_time:.2f} "
              f"({ours_time:.2f} vs {ref_time:.2f} ms), peak heap ours/clipper "
              f"{ours_bytes / max(ref_bytes, 1):.2f} ({ours_bytes / 1e6:.1f} vs {ref_bytes / 1e6:.1f} MB)")


if __name__ == "__main__":
    main(sys.argv[1])
