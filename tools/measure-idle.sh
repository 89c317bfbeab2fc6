#!/usr/bin/env bash
# Measures the real, headless quorvel between its ticks on the realistic simulated scanner:
#
#   tools/measure-idle.sh [SECONDS]     # default 60
#
# Starts quorvel (no DISPLAY) with a tesk.ini and the simulated manager, lets its first tick list
# the sources and load the manager, then samples /proc/<pid> at the start and the end of the
# window: CPU time (schedstat, in nanoseconds), voluntary and involuntary context switches
# (wakeups) and memory (VmRSS, VmHWM, and from smaps_rollup the proportional part and the
# private memory: the pages only this process has written, Private_Dirty, and of them the
# anonymous ones, heap and stacks). The baselines are measured in the same run: the timer's one wakeup per tick, the
# time of one tick as the tick benchmark measures it (wall clock), and the memory of the
# smallest process that loads and opens the same manager (bench/manager_host.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset default >/dev/null
cmake --build build/default -j2 --target quorvel quorvel_simdsm quorvel_tick_benchmarks \
    quorvel_manager_host >/dev/null

work="$(mktemp -d)"
pid=""
host=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$host" ] && kill "$host" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cp build/default/watcher/quorvel "$work/quorvel"
cp tools/simscanner/realistic.conf "$work/scanner.conf"
printf 'ScanSource=Virtual SF-2400\r\nlangue=ANG\r\n' >"$work/tesk.ini"

# The time of one tick, from the tick benchmark (wall clock, back-to-back ticks), in nanoseconds.
tick_ns="$(build/default/bench/quorvel_tick_benchmarks --benchmark_filter='^BM_Tick/' \
    --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_Tick/ { printf "%.0f", $3 }')"

export QUORVEL_TWAIN_DSM="$PWD/build/default/tools/libquorvel-simdsm.so"
export QUORVEL_SIM_CONFIG="$work/scanner.conf"
unset QUORVEL_SIM_TRACE
env -u DISPLAY "$work/quorvel" x &
pid=$!
build/default/bench/quorvel_manager_host &
host=$!
sleep 3

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
status() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
logs() { find "$work" -maxdepth 1 -name 'tesk_*' | wc -l; }
memory() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/smaps_rollup"; }

cpu0=$(cpu_ns "$pid"); vol0=$(status "$pid" voluntary_ctxt_switches)
invol0=$(status "$pid" nonvoluntary_ctxt_switches); logs0=$(logs)
sleep "$seconds"
cpu1=$(cpu_ns "$pid"); vol1=$(status "$pid" voluntary_ctxt_switches)
invol1=$(status "$pid" nonvoluntary_ctxt_switches); logs1=$(logs)
rss=$(status "$pid" VmRSS); hwm=$(status "$pid" VmHWM); host_rss=$(status "$host" VmRSS)
pss=$(memory "$pid" Pss); host_pss=$(memory "$host" Pss)
anon=$(memory "$pid" Anonymous); host_anon=$(memory "$host" Anonymous)
dirty=$(memory "$pid" Private_Dirty); host_dirty=$(memory "$host" Private_Dirty)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

ticks=$((logs1 - logs0))
cpu=$((cpu1 - cpu0))
wakeups=$((vol1 - vol0))
echo "window:                ${seconds} s, ${ticks} ticks (one step-1 log each)"
echo "wakeups (voluntary):   ${wakeups}, $(awk -v w="$wakeups" -v t="$ticks" 'BEGIN { printf "%.2f", w / t }') per tick (baseline: the timer's 1 per tick)"
echo "involuntary switches:  $((invol1 - invol0))"
echo "CPU time:              $(awk -v c="$cpu" 'BEGIN { printf "%.3f", c / 1e6 }') ms, $(awk -v c="$cpu" -v t="$ticks" 'BEGIN { printf "%.1f", c / t / 1e3 }') us per tick"
echo "tick benchmark time:   $(awk -v n="$tick_ns" 'BEGIN { printf "%.1f", n / 1e3 }') us per tick; ratio $(awk -v c="$cpu" -v t="$ticks" -v n="$tick_ns" 'BEGIN { printf "%.2f", c / t / n }')"
echo "resident memory:       VmRSS ${rss} KiB (VmHWM ${hwm}); manager host ${host_rss} KiB; ratio $(ratio "$rss" "$host_rss")"
echo "proportional (Pss):    ${pss} KiB; manager host ${host_pss} KiB; ratio $(ratio "$pss" "$host_pss")"
echo "private (dirty):       ${dirty} KiB; manager host ${host_dirty} KiB; ratio $(ratio "$dirty" "$host_dirty")"
echo "private anonymous:     ${anon} KiB; manager host ${host_anon} KiB; ratio $(ratio "$anon" "$host_anon")"
