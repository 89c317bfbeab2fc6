#!/usr/bin/env python3
"""Prints the benchmark figures as a Markdown table, each beside its baseline from the same run.

Reads Google Benchmark JSON files (with repetitions, the median is used). A benchmark `BM_X`
pairs with `BM_XManagerCallsAlone` or `BM_XSourceAlone`; the table gives both CPU times, the
ratio, and the client's own share of the time, (X - baseline) / X.
"""
import json
import sys

BASELINE_SUFFIXES = ("ManagerCallsAlone", "SourceAlone")


def medians(paths):
    times = {}
    for path in paths:
        with open(path) as handle:
            report = json.load(handle)
        for run in report["benchmarks"]:
            name = run.get("run_name", run["name"])
            if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                continue
            times[name] = run["cpu_time"] if run["time_unit"] == "ns" else None
    return times


def main(paths):
    times = medians(paths)
    print("| operation | CPU time | baseline | baseline CPU time | ratio | client's share |")
    print("|---|---:|---|---:|---:|---:|")
    for name, time in times.items():
        if name.endswith(BASELINE_SUFFIXES):
            continue
        baseline = next((name + s for s in BASELINE_SUFFIXES if name + s in times), None)
        if baseline is None:
            print(f"| {name} | {time:,.0f} ns | | | | |")
            continue
        base = times[baseline]
        print(f"| {name} | {time:,.0f} ns | {baseline} | {base:,.0f} ns | {time / base:.3f} "
              f"| {100 * (time - base) / time:.1f} % |")


if __name__ == "__main__":
    main(sys.argv[1:])
