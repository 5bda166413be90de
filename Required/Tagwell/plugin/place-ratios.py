#!/usr/bin/env python3
"""Turns TagwellPlaceBench JSON into ratios of wall time and peak memory.

Benchmarks are named <case>/<input>/<backend>; every backend other than
"ours" is a reference tool. For each input, prints the tool's time divided by
ours (above 1: ours is faster) and both peak resident sizes, then the tile
memory of the budgeted read.

    TagwellPlaceBench --benchmark_format=json > place.json; place-ratios.py place.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") != "aggregate"]
    groups = {}
    for b in runs:
        name = b["name"].removesuffix("/real_time")
        group, _, backend = name.rpartition("/")
        groups.setdefault(group, {})[backend] = b
    for group, by in sorted(groups.items()):
        ours = by.get("ours")
        if not ours:
            continue
        if "tile_MiB" in ours:
            print(f"{group}: tiles held {ours['tile_MiB']:.1f} MiB under a budget of {ours['budget_MiB']:.0f} MiB")
        for backend, ref in sorted(by.items()):
            if backend == "ours":
                continue
            print(f"{group}: {backend} / ours time {ref['real_time'] / ours['real_time']:.2f}, "
                  f"peak {ours.get('peak_MiB', 0):.0f} MiB ours, {ref.get('peak_MiB', 0):.0f} MiB {backend}")


if __name__ == "__main__":
    main(sys.argv[1])
