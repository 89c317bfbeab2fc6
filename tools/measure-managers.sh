#!/usr/bin/env bash
# The running, headless watcher with Quorvel's own manager and with the standard's (the TWAIN
# Working Group's, which the tests build), side by side in the same run, on the same source: the
# virtual source as quorvel-virtual.ds configured as the realistic scanner, in the folder the
# standard's manager was built to search.
#
#   tools/measure-managers.sh [SECONDS]     # default 30
#
# Each watcher ticks for the window; then CPU time per tick (its own, and its children's, which
# the standard's manager starts) and memory (VmRSS, the proportional part and the private dirty
# pages, from /proc) are read from both.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

cmake --preset default >/dev/null
cmake --build build/default -j2 --target quorvel quorvel_twaindsm quorvel_virtual_ds \
    twain_dsm_peer >/dev/null
peer_library="$(sed -n 's/^QUORVEL_PEER_DSM_LIBRARY:INTERNAL=//p' build/default/CMakeCache.txt)"
peer_sources="$(sed -n 's/^QUORVEL_PEER_SOURCES:INTERNAL=//p' build/default/CMakeCache.txt)"

work="$(mktemp -d)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work" "$peer_sources"
}
trap cleanup EXIT

mkdir -p "$peer_sources/quorvel-virtual"
cp build/default/tools/quorvel-virtual.ds "$peer_sources/quorvel-virtual/"
cp tools/simscanner/realistic.conf "$work/scanner.conf"
export QUORVEL_SIM_CONFIG="$work/scanner.conf" QUORVEL_TWAIN_SOURCES="$peer_sources"
unset QUORVEL_SIM_TRACE

start_watcher() { # NAME MANAGER
    mkdir -p "$work/$1"
    cp build/default/watcher/quorvel "$work/$1/quorvel"
    printf 'ScanSource=Virtual SF-2400\r\nlangue=ANG\r\n' >"$work/$1/tesk.ini"
    QUORVEL_TWAIN_DSM="$2" env -u DISPLAY "$work/$1/quorvel" x &
    pids+=($!)
}
start_watcher quorvel "$PWD/build/default/manager/libquorvel-twaindsm.so"
start_watcher working-group "$peer_library"
sleep 3

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
# The CPU time of the children it waited for (the standard's manager starts `file`), in ms.
children_ms() { awk -v hz="$(getconf CLK_TCK)" '{ print ($16 + $17) * 1000 / hz }' "/proc/$1/stat"; }
status() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
memory() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/smaps_rollup"; }
logs() { find "$work/$1" -maxdepth 1 -name 'tesk_*' | wc -l; }

cpu0=("$(cpu_ns "${pids[0]}")" "$(cpu_ns "${pids[1]}")")
children0=("$(children_ms "${pids[0]}")" "$(children_ms "${pids[1]}")")
logs0=("$(logs quorvel)" "$(logs working-group)")
sleep "$seconds"
names=(quorvel working-group)
for i in 0 1; do
    pid="${pids[$i]}"
    ticks=$(($(logs "${names[$i]}") - logs0[i]))
    cpu=$(($(cpu_ns "$pid") - cpu0[i]))
    children=$(awk -v a="$(children_ms "$pid")" -v b="${children0[$i]}" -v t="$ticks" \
        'BEGIN { printf "%.0f", (a - b) * 1000 / t }')
    echo "${names[$i]} manager: ${ticks} ticks, CPU $(awk -v c="$cpu" -v t="$ticks" \
        'BEGIN { printf "%.0f", c / t / 1e3 }') us per tick (children ${children} us)," \
        "VmRSS $(status "$pid" VmRSS) KiB," \
        "Pss $(memory "$pid" Pss) KiB, private dirty $(memory "$pid" Private_Dirty) KiB"
done
