#!/usr/bin/env bash
# The golden traces under Wine: the real Quorvel.exe, through the system's manager (Wine's
# TWAIN_32.DLL for the 32-bit build, the TWAIN Working Group's TWAINDSM.DLL for the 64-bit one),
# to the virtual data source on the realistic scanner. What the source receives in a tick (every
# call sent to it, with the bytes of each container) must be, line for line, the source's part
# of the traces recorded in tests/golden: the first tick, a later tick on an empty feeder and a
# tick with paper. The manager's own calls to the source (its identity walk, open and close)
# are the manager's business and left out.
#
#   bash tests/wine/golden_traces_under_wine.sh BUILD_DIR
#
# Run inside a Wine session (tools/run-windows-tests.sh starts one); without WINEPREFIX it
# starts one of its own in BUILD_DIR/wine-prefix.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=GoldenTracesUnderWine
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-golden.XXXXXX")"
app="$work/app"
mkdir -p "$app"
quorvel_pid=""
finish() {
    touch "$app/tesk-stop"
    if [ -n "$quorvel_pid" ] && kill -0 "$quorvel_pid" 2>/dev/null; then
        kill "$quorvel_pid" 2>/dev/null
        wait "$quorvel_pid" 2>/dev/null
    fi
    rm -rf "$work"
    if [ "$own_session" -eq 1 ]; then
        stop_wine_session
    fi
}
trap finish EXIT

show_state() {
    echo "  the source's trace, tick by tick, differences from the recorded files:"
    for tick in 1 2 3; do
        [ -f "$work/tick$tick" ] && diff "$work/expected$tick" "$work/tick$tick" | head -n 10 |
            sed "s/^/    tick $tick: /"
    done
}

# The lines of a trace that the source received from the client: capability and image-layout
# calls, whose destination is the source; identity calls are the manager's.
source_part() { tr -d '\r' <"$1" | grep -P '\tdest=[^\t]' | grep -vP '\tdat=0x0003\t'; }
closes() {
    [ -f "$work/trace.txt" ] || { echo 0; return; }
    grep -cP '\tdat=0x0003\tmsg=0x0402\t' "$work/trace.txt"
}
has_closes() { [ "$(closes)" -ge "$1" ]; }

# Cuts the trace into ticks at each close of the source.
split_ticks() {
    tr -d '\r' <"$work/trace.txt" |
        awk -v folder="$work" '{ print > (folder "/raw" tick + 1) } /\tdat=0x0003\tmsg=0x0402\t/ { tick++ }'
    local tick
    for tick in 1 2 3; do
        if [ -f "$work/raw$tick" ]; then
            source_part "$work/raw$tick" >"$work/tick$tick"
        else
            : >"$work/tick$tick"
        fi
    done
}

install_virtual_source "$virtual_ds"
cp "$quorvel_exe" "$app/Quorvel.exe"
cp "$fake_tesk_exe" "$app/Tesk.exe"
cp "$source_dir/tools/simscanner/realistic.conf" "$work/scanner.conf"
printf 'ScanSource=Virtual SF-2400 Duplex\r\nlangue=ANG\r\n' >"$app/tesk.ini"
source_part "$source_dir/tests/golden/first_tick.trace" >"$work/expected1"
source_part "$source_dir/tests/golden/normal_tick.trace" >"$work/expected2"
source_part "$source_dir/tests/golden/paper_tick.trace" >"$work/expected3"
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
QUORVEL_SIM_TRACE="$(windows_path "$work/trace.txt")"
export QUORVEL_SIM_CONFIG QUORVEL_SIM_TRACE

(cd "$app" && exec wine "$app/Quorvel.exe" x) </dev/null >"$work/quorvel.out" 2>&1 &
quorvel_pid=$!

begin_check TheFirstTwoTicksSendTheRecordedCalls
expect "two ticks within 30 s" wait_until 30 has_closes 2
touch "$work/paper"
expect "a tick with paper within 15 s" wait_until 15 has_closes 3
split_ticks
expect "the recorded files hold source calls" test "$(wc -l <"$work/expected2")" -gt 60
expect "the first tick's calls to the source" cmp -s "$work/expected1" "$work/tick1"
expect "a later tick's calls to the source" cmp -s "$work/expected2" "$work/tick2"
expect "the paper tick's calls to the source" cmp -s "$work/expected3" "$work/tick3"
end_check

finish_checks
