#!/usr/bin/env python3
"""Turns JpegCodecBench JSON (--benchmark_format=json) into ours/libjpeg-turbo ratios.

Usage: JpegCodecBench --benchmark_format=json > bench.json; bench_ratios.py bench.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    rates = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"]).split("/")
        group, backend = "/".join(name[:2]), name[2]
        rates.setdefault(group, {})[backend] = run.get("bytes_per_second", 0)
    for group, backends in sorted(rates.items()):
        reference = backends.get("libjpeg-turbo")
        for backend, rate in sorted(backends.items()):
            if backend == "libjpeg-turbo" or not reference:
                continue
            print(f"{group}: {backend} {rate / 1e6:.1f} MB/s, libjpeg-turbo {reference / 1e6:.1f} MB/s, "
                  f"ratio {rate / reference:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
