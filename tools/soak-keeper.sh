#!/usr/bin/env bash
# The sanitizer build of the watcher under the real keeper, on the simulated scanner, in real
# time (run by hand; not part of the test command):
#
#   tools/soak-keeper.sh [SECONDS]      # default 600
#
# Paper comes and goes every few seconds (the stand-in Tesk.exe takes it away when started),
# and the scanner's configuration changes every 20 s through a cycle of faults: a refused
# MSG_CLOSEDS, a failed MSG_OPENDS, FIX32 capabilities read while the source unmasks the SSE,
# the x87 or both floating-point exception masks. In the first minute the source crashes once.
# At the end it checks that the keeper's log holds no sanitizer report, and that the resident
# memory and the open descriptors of the last watcher (the one that ran since the crash) are
# flat from its second minute to the end; it prints the figures.
#
# The address sanitizer runs without its quarantine of freed memory: at this rate of frees
# even a quarantine of 1 MiB (with the per-thread one beside it) was still filling after ten
# minutes, some 200 KiB a minute, and looked like a leak, while the same soak with the default
# build stays flat to the kilobyte; with no quarantine the sanitized watcher is flat from its
# first minute. Use-after-free is left to the tests, which run with the full quarantine. It
# also leaves SIGSEGV alone (handle_segv=0): the injected crash is a plain death by the signal,
# which the keeper logs, while any report is a real finding. At the end tesk.ini is
# removed, so the last watcher ends normally and the leak checker runs; the keeper then ends
# by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
sample_every=10
fault_every=20

cmake --preset sanitize >/dev/null
cmake --build build/sanitize -j2 --target quorvel quorvel-keeper quorvel_simdsm >/dev/null

work="$(mktemp -d)"
keeper_pid=""
cleanup() {
    if [ -n "$keeper_pid" ] && kill -0 "$keeper_pid" 2>/dev/null; then
        "$work/quorvel-keeper" --stop || kill "$keeper_pid"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp build/sanitize/watcher/quorvel build/sanitize/keeper/quorvel-keeper "$work/"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$work/tesk.ini"
cat >"$work/Tesk.exe" <<'TESK'
#!/bin/sh
cd "$(dirname "$0")" && echo "$*" >> launched && rm -f paper
TESK
chmod +x "$work/Tesk.exe"

base='[source]
ProductName = Model X100
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
cap ICAP_XRESOLUTION = range fix32 50 1200 1 300 300
cap ICAP_YRESOLUTION = range fix32 50 1200 1 300 300
cap ICAP_GAMMA = onevalue fix32 2.2'
faults=(
    ""
    "MSG_CLOSEDS = rc TWRC_FAILURE, once refused-close"
    ""
    "MSG_OPENDS = rc TWRC_FAILURE"
    "get ICAP_XRESOLUTION = fpunmask sse"
    "get ICAP_XRESOLUTION = fpunmask x87"
    "get ICAP_GAMMA = fpunmask all"
)
configure() { printf '%s\n%s\n' "$base" "$1" >"$work/scanner.conf"; }
configure "get CAP_FEEDERLOADED = crash, once crashed"

export QUORVEL_TWAIN_DSM="$PWD/build/sanitize/tools/libquorvel-simdsm.so"
export QUORVEL_SIM_CONFIG="$work/scanner.conf"
unset QUORVEL_SIM_TRACE DISPLAY
export ASAN_OPTIONS="handle_segv=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1"

(cd "$work" && exec ./quorvel-keeper x) 2>"$work/keeper-stderr" &
keeper_pid=$!

watcher_pid() {
    [ -f "$work/quorvel-keeper.log" ] || return 0
    sed -n 's/.* watcher \([0-9]*\) started: .*/\1/p' "$work/quorvel-keeper.log" | tail -n1
}
rss_kib() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status" 2>/dev/null; }
descriptors() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }

samples="$work/samples"  # elapsed s, watcher pid, its RSS KiB, its descriptors, keeper RSS KiB
: >"$samples"
start=$(date +%s)
fault=0
while :; do
    elapsed=$(($(date +%s) - start))
    [ "$elapsed" -ge "$seconds" ] && break
    # Paper in every 7 s (Tesk.exe takes it out again).
    if [ $((elapsed % 7)) -eq 0 ]; then touch "$work/paper"; fi
    if [ "$elapsed" -ge 30 ] && [ $((elapsed % fault_every)) -eq 0 ]; then
        # A marker per round, so that each round's refused close happens once: a source that
        # kept refusing would keep the manager open, and the scanner would never read its
        # next configuration (it reads it as the manager opens).
        configure "${faults[$((fault % ${#faults[@]}))]//refused-close/refused-close-${fault}}"
        fault=$((fault + 1))
    fi
    if [ $((elapsed % sample_every)) -eq 0 ]; then
        pid="$(watcher_pid)"
        if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
            echo "$elapsed $pid $(rss_kib "$pid") $(descriptors "$pid") $(rss_kib "$keeper_pid")" \
                >>"$samples"
        fi
    fi
    sleep 1
done

# The normal end: the last watcher ends with 0 (after the leak check), and the keeper with it.
rm -f "$work/tesk.ini"
for _ in $(seq 1 60); do
    kill -0 "$keeper_pid" 2>/dev/null || break
    sleep 1
done
kill -0 "$keeper_pid" 2>/dev/null && "$work/quorvel-keeper" --stop
keeper_status=0
wait "$keeper_pid" || keeper_status=$?
keeper_pid=""

log="$work/quorvel-keeper.log"
starts=$(grep -c ' watcher [0-9]* started: ' "$log" || true)
abnormal=$(grep -c ' ended: .*; restart in ' "$log" || true)
reports=$(cat "$log" "$work/keeper-stderr" |
    grep -cE 'AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer' || true)
launches=$(wc -l <"$work/launched" 2>/dev/null || echo 0)
step_twos=$( (find "$work" -maxdepth 1 -name 'tesk_2*.log' || true) | wc -l)
failures=$( (grep -l '^Quorvel: ' "$work"/tesk_*.log 2>/dev/null || true) | wc -l)

# The last watcher's samples, from its second minute on.
last="$(watcher_pid)"
awk -v pid="$last" '$2 == pid' "$samples" >"$work/last"
first_time=$(head -n1 "$work/last" | cut -d' ' -f1)
awk -v t="$((first_time + 60))" '$1 >= t' "$work/last" >"$work/settled"
settled_count=$(wc -l <"$work/settled")
rss_settled=$(head -n1 "$work/settled" | cut -d' ' -f3)
rss_end=$(tail -n1 "$work/settled" | cut -d' ' -f3)
rss_max=$(cut -d' ' -f3 "$work/settled" | sort -n | tail -n1)
fd_min=$(cut -d' ' -f4 "$work/settled" | sort -n | head -n1)
fd_max=$(cut -d' ' -f4 "$work/settled" | sort -n | tail -n1)
keeper_first=$(head -n1 "$samples" | cut -d' ' -f5)
keeper_end=$(tail -n1 "$samples" | cut -d' ' -f5)

echo "soak-keeper: ${seconds} s of real time, sanitizer build"
echo "  watcher starts:           ${starts} (abnormal ends: ${abnormal})"
echo "  step-2 logs / launches:   ${step_twos} / ${launches}"
echo "  failure step logs:        ${failures}"
echo "  sanitizer reports:        ${reports}"
echo "  last watcher ${last}:      ${settled_count} samples from its second minute"
echo "    RSS (KiB):              ${rss_settled} then ${rss_end} at the end (max ${rss_max})"
echo "    descriptors:            ${fd_min} to ${fd_max}"
echo "  keeper RSS (KiB):         ${keeper_first} then ${keeper_end}"
echo "  end:                      $(tail -n1 "$log" | cut -d' ' -f3-), status ${keeper_status}"
status=0
if [ "$reports" -ne 0 ]; then
    echo "soak-keeper: sanitizer reports in the keeper's log:" >&2
    cat "$log" "$work/keeper-stderr" |
        grep -E -A5 'AddressSanitizer|LeakSanitizer|runtime error:' | head -n 40 >&2
    status=1
fi
if [ "$settled_count" -lt 2 ]; then
    echo "soak-keeper: too few samples of the last watcher to judge" >&2
    status=1
else
    # Flat: no more than 512 KiB above the settled figure, and the same descriptors.
    if [ "$rss_max" -gt $((rss_settled + 512)) ]; then
        echo "soak-keeper: the watcher's memory grew" >&2
        status=1
    fi
    if [ "$fd_min" -ne "$fd_max" ]; then
        echo "soak-keeper: the watcher's descriptors changed" >&2
        status=1
    fi
fi
if ! tail -n1 "$log" | grep -q 'ended: the watcher ended normally$'; then
    echo "soak-keeper: the keeper did not end with the watcher's normal end" >&2
    status=1
fi
# Paper comes every 7 s and the faults keep it from being seen for a part of each round; a
# watcher that goes on seeing it starts Tesk.exe far more often than every 20 s.
if [ "$launches" -lt $((seconds / 20)) ]; then
    echo "soak-keeper: only ${launches} launches: the watcher stopped seeing the paper" >&2
    status=1
fi
if [ "$abnormal" -lt 1 ]; then
    echo "soak-keeper: the injected crash did not show in the keeper's log" >&2
    status=1
fi
exit "$status"
