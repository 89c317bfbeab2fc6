#!/usr/bin/env bash
# The soak test of the real watcher on the simulated scanner, on simulated time (no real waiting):
#
#   tools/soak.sh            # one simulated day, 17,280 ticks (CI runs this through ctest -L soak)
#   tools/soak.sh --week     # a simulated week, 120,960 ticks
#   tools/soak.sh --days N   # N simulated days
#
# Builds the default preset's soak test and prints its figures: ticks, paper detections and the
# resident memory once settled and at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

days=1
while [ "$#" -gt 0 ]; do
    case "$1" in
        --week) days=7 ;;
        --day) days=1 ;;
        --days) days="$2"; shift ;;
        *) echo "soak: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

cmake --preset default >/dev/null
cmake --build build/default -j2 --target quorvel_soak_test >/dev/null
report="build/default/soak-report.xml"
start=$(date +%s)
QUORVEL_SOAK_DAYS="$days" build/default/tests/soak/quorvel_soak_test --gtest_output="xml:${report}"
echo "soak: ${days} simulated day(s) in $(($(date +%s) - start)) s of real time"
grep -o 'property name="[a-z_]*" value="[0-9]*"' "$report" | sed 's/property name="\(.*\)" value="\(.*\)"/  \1: \2/'
