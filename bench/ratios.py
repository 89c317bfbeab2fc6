#!/usr/bin/env python3
"""Prints the benchmark figures as Markdown tables, each beside its baseline from the same run.

Reads Google Benchmark JSON files (with repetitions, the median is used).
- Paired benchmarks (tick, bracket, snapshot) carry their baseline as counters: the manager
  calls the operation made, replayed without the client in the same iteration.
- Other benchmarks `BM_X` pair with `BM_XSourceAlone`, the same calls answered by the source
  alone.
"""
import json
import sys


def medians(paths):
    runs = {}
    for path in paths:
        with open(path) as handle:
            report = json.load(handle)
        for run in report["benchmarks"]:
            if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                continue
            name = run.get("run_name", run["name"]).split("/")[0]
            runs[name] = run
    return runs


def main(paths):
    runs = medians(paths)
    print("| operation | time | manager calls | manager calls alone | ratio | client's share |")
    print("|---|---:|---:|---:|---:|---:|")
    for name, run in runs.items():
        if "manager_alone_ns" in run:
            print(f"| {name} | {run['real_time'] / 1000:.1f} us | {run['manager_calls']:.0f} "
                  f"| {run['manager_alone_ns'] / 1000:.1f} us | {run['ratio']:.3f} "
                  f"| {run['client_share_pct']:.1f} % |")
        elif name == "BM_StepLogWrite":
            print(f"| {name} | {run['real_time'] / 1000:.1f} us | | | | |")
    print()
    print("| codec | CPU time | source alone | ratio | client's share |")
    print("|---|---:|---:|---:|---:|")
    for name, run in runs.items():
        baseline = runs.get(name + "SourceAlone")
        if baseline is None:
            continue
        time, base = run["cpu_time"], baseline["cpu_time"]
        print(f"| {name} | {time:.0f} ns | {base:.0f} ns | {time / base:.2f} "
              f"| {100 * (time - base) / time:.1f} % |")


if __name__ == "__main__":
    main(sys.argv[1:])
