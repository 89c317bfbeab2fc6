#!/usr/bin/env bash
# The keeper under Wine: the real Quorvel-keeper.exe starts the real Quorvel.exe beside a
# stand-in Tesk.exe, through Wine's TWAIN_32.DLL to the virtual data source installed as sane.ds.
# The source's first read of CAP_FEEDERLOADED raises an access violation, once (a marker file):
#   1. the watcher's crash filter writes the failure step log and ends it with exit code 4, with
#      no dialog; the keeper logs the end and what the watcher wrote to standard error, and
#      starts it again after 1 s;
#   2. the restarted watcher sees the paper: a step-2 log and Tesk.exe started with GO;
#   3. what the running watcher writes to standard error (here its complaint about a tick limit
#      that is no number) reaches the keeper's log while it runs, not when it ends;
#   4. Quorvel-keeper.exe --stop ends the keeper and its watcher; a second --stop has nothing to do;
#   5. a keeper started again with a tick limit of 2 s, over a source whose read hangs once: the
#      tick watchdog ends the watcher with exit code 3 and the keeper starts it again, and the
#      new watcher sees the paper.
#
#   bash tests/wine/keeper_under_wine.sh BUILD_DIR
#
# Run inside a Wine session (tools/run-windows-tests.sh starts one); without WINEPREFIX it
# starts one of its own in BUILD_DIR/wine-prefix.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=KeeperUnderWine
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-keeper.XXXXXX")"
app="$work/app"
mkdir -p "$app"
keeper_pid=""
finish() {
    touch "$app/tesk-stop"
    if [ -n "$keeper_pid" ] && kill -0 "$keeper_pid" 2>/dev/null; then
        (cd "$app" && wine "$app/Quorvel-keeper.exe" --stop) </dev/null >/dev/null 2>&1
        kill "$keeper_pid" 2>/dev/null
        wait "$keeper_pid" 2>/dev/null
    fi
    rm -rf "$work"
    if [ "$own_session" -eq 1 ]; then
        stop_wine_session
    fi
}
trap finish EXIT

show_state() {
    echo "  program folder:"
    ls -l "$app" | sed 's/^/    /'
    for file in "$app"/tesk_*.log "$app/quorvel-keeper.log" "$app/tesk-runs.txt" \
        "$work/keeper.out"; do
        [ -f "$file" ] && { echo "  $(basename "$file"):"; tr -d '\r' <"$file" | sed 's/^/    /'; }
    done
}

keeper_log() { [ -f "$app/quorvel-keeper.log" ] && tr -d '\r' <"$app/quorvel-keeper.log"; }
logged() { keeper_log | grep -qE "$1"; }
watchers_started() { [ "$(keeper_log | grep -cE '^[-0-9 :]+ watcher [0-9]+ started: ')" -ge "$1" ]; }
step_log_holding() {
    local file
    for file in "$app"/tesk_"$1"*.log; do
        [ -f "$file" ] && tr -d '\r' <"$file" | grep -qE "$2" && return 0
    done
    return 1
}
has_runs() { [ -f "$app/tesk-runs.txt" ] && [ "$(wc -l <"$app/tesk-runs.txt")" -ge "$1" ]; }
keeper_ended() { ! kill -0 "$keeper_pid" 2>/dev/null; }

install_virtual_source "$virtual_ds"
cp "$quorvel_exe" "$app/Quorvel.exe"
cp "$keeper_exe" "$app/Quorvel-keeper.exe"
cp "$fake_tesk_exe" "$app/Tesk.exe"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$app/tesk.ini"
cat >"$work/scanner.conf" <<'CONF'
[source]
ProductName = Model X100
Manufacturer = Lorvane
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
get CAP_FEEDERLOADED = crash, once crashed
CONF
touch "$work/paper"
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
export QUORVEL_SIM_CONFIG
unset QUORVEL_SIM_TRACE
export QUORVEL_TICK_LIMIT_S=abc

(cd "$app" && exec wine "$app/Quorvel-keeper.exe" x) </dev/null >"$work/keeper.out" 2>&1 &
keeper_pid=$!

begin_check AnAccessViolationInTheDataSourceEndsTheWatcherWithCodeFourAndItIsRestarted
expect "a second watcher started within 40 s" wait_until 40 watchers_started 2
expect "the first watcher ended with exit code 4 and a restart in 1 s" \
    logged '^[-0-9 :]+ watcher [0-9]+ ended: exit code 4 \(driver crash\) after .*; restart in 1 s$'
expect "its report on standard error, in the keeper's log" \
    logged '^[-0-9 :]+ watcher [0-9]+ stderr: quorvel: crash: access violation \(exception 0xC0000005 at address '
expect "the failure step log of the tick's step" \
    step_log_holding 1 '^Quorvel: crash: access violation \(exception 0xC0000005 at address .*\); Quorvel ends with exit code 4$'
expect "the marker of the fault's one time" test -f "$work/crashed"
end_check

begin_check TheRestartedWatcherSeesThePaperAndStartsTesk
expect "Tesk.exe started within 20 s" wait_until 20 has_runs 1
expect "a step-2 log" step_log_holding 2 '^Paper detect, start scanning$'
expect "Tesk.exe started with GO" grep -q ' GO' "$app/tesk-runs.txt"
expect "the keeper still runs" kill -0 "$keeper_pid"
end_check

# Each watcher complains once about the tick limit it was given and goes on with the default.
complaints_logged() {
    [ "$(keeper_log | grep -cE '^[-0-9 :]+ watcher [0-9]+ stderr: quorvel: QUORVEL_TICK_LIMIT_S="abc" ')" -ge "$1" ]
}
begin_check WhatTheRunningWatcherSaysIsLoggedWhileItRuns
expect "the restarted watcher's complaint, logged within 20 s" wait_until 20 complaints_logged 2
expect "while that watcher runs: one end logged" \
    equal "$(keeper_log | grep -cE '^[-0-9 :]+ watcher [0-9]+ ended: ')" 1
end_check

begin_check StopEndsTheKeeperAndItsWatcher
(cd "$app" && wine "$app/Quorvel-keeper.exe" --stop) </dev/null >"$work/stop.out" 2>&1
expect "--stop ends with status 0" equal "$?" 0
expect "the keeper ended within 10 s" wait_until 10 keeper_ended
if keeper_ended; then
    wait "$keeper_pid"
    expect "the keeper's status 0" equal "$?" 0
    keeper_pid=""
fi
expect "the keeper logged the stop" logged '^[-0-9 :]+ keeper [0-9]+ ended: stop requested$'
expect "and the end of its watcher" logged '^[-0-9 :]+ watcher [0-9]+ ended: exit code 1 after '
(cd "$app" && wine "$app/Quorvel-keeper.exe" --stop) </dev/null >"$work/stop.out" 2>&1
expect "a second --stop has nothing to do: status 0" equal "$?" 0
end_check

begin_check AHangingReadEndsInTheWatchdogAndARestart
rm -f "$app"/tesk_*.log "$app/tesk-runs.txt" "$app/quorvel-keeper.log"
cat >"$work/scanner.conf" <<'CONF'
[source]
ProductName = Model X100
Manufacturer = Lorvane
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
get CAP_FEEDERLOADED = hang, once hung
CONF
export QUORVEL_TICK_LIMIT_S=2
(cd "$app" && exec wine "$app/Quorvel-keeper.exe" x) </dev/null >"$work/keeper.out" 2>&1 &
keeper_pid=$!
expect "a second watcher started within 40 s" wait_until 40 watchers_started 2
expect "the first ended by the tick watchdog, exit code 3" \
    logged '^[-0-9 :]+ watcher [0-9]+ ended: exit code 3 \(tick watchdog\) after .*; restart in '
expect "the marker of the hang's one time" test -f "$work/hung"
expect "the restarted watcher starts Tesk.exe within 20 s" wait_until 20 has_runs 1
(cd "$app" && wine "$app/Quorvel-keeper.exe" --stop) </dev/null >"$work/stop.out" 2>&1
expect "the keeper ended within 10 s" wait_until 10 keeper_ended
keeper_ended && wait "$keeper_pid" && keeper_pid=""
end_check

finish_checks
