#!/usr/bin/env bash
# Builds and runs the benchmarks with repetitions and prints their figures beside their
# baselines, as BENCHMARKS.md shows them. Run on a quiet machine:
#
#   bash bench/run.sh            # JSON reports in build/default/bench/*.json
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build/default -j2 --target quorvel_tick_benchmarks quorvel_container_benchmarks \
    >/dev/null
out=build/default/bench
for program in tick container; do
    "$out/quorvel_${program}_benchmarks" --benchmark_repetitions=7 \
        --benchmark_report_aggregates_only=true --benchmark_format=json \
        >"$out/${program}.json" 2>/dev/null
done
python3 bench/ratios.py "$out/tick.json" "$out/container.json"
