#!/usr/bin/env bash
# The keeper's events and its status under Wine. Wine keeps no event log, but it traces each
# ReportEvent: the event's id and type on the advapi channel, and the inserted text on the
# eventlog channel (trace for information, warn for a warning, err for an error). The real
# Quorvel-keeper.exe runs the real Quorvel.exe on the virtual data source, whose first read of
# CAP_FEEDERLOADED raises an access violation, once:
#   1. the watcher's start is an information event, its crash a warning with the keeper's
#      words, and the second start within the minute is held back;
#   2. Quorvel-keeper.exe --status and --status --json say WARNING (watching, restarted within
#      the hour) with exit code 1, and the source's name;
#   3. the keeper's stop is an information event.
#
#   bash tests/wine/keeper_events_under_wine.sh BUILD_DIR
#
# Run inside a Wine session (tools/run-windows-tests.sh starts one); without WINEPREFIX it
# starts one of its own in BUILD_DIR/wine-prefix.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=KeeperEventsUnderWine
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-events.XXXXXX")"
app="$work/app"
mkdir -p "$app"
keeper_pid=""
finish() {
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
    for file in "$app/quorvel-keeper.log" "$work/keeper.out" "$work/status.out"; do
        [ -f "$file" ] && { echo "  $(basename "$file"):"; tr -d '\r' <"$file" | sed 's/^/    /'; }
    done
}

keeper_log() { [ -f "$app/quorvel-keeper.log" ] && tr -d '\r' <"$app/quorvel-keeper.log"; }
watchers_started() { [ "$(keeper_log | grep -cE '^[-0-9 :]+ watcher [0-9]+ started: ')" -ge "$1" ]; }
keeper_ended() { ! kill -0 "$keeper_pid" 2>/dev/null; }
# The event texts Wine traced on a channel of the eventlog class: trace, warn or err.
events() { grep -E "^[0-9a-f]+:$1:eventlog:" "$work/keeper.out" | sed 's/^[^"]*"//; s/\\n"$//; s/"$//'; }
event_count() { events "$1" | grep -cE "$2"; }
# ReportEvent's own trace: (handle, type, category, event id, ...).
reported() { grep -qE "ReportEventW \([^,]*,$1,0x0000,$2," "$work/keeper.out"; }
status() {
    (cd "$app" && wine "$app/Quorvel-keeper.exe" --status "$@") </dev/null >"$work/status.out" 2>/dev/null
}
status_warns() { status; [ "$?" -eq 1 ]; }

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
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
export QUORVEL_SIM_CONFIG
unset QUORVEL_SIM_TRACE

(cd "$app" && WINEDEBUG=fixme+advapi,+eventlog exec wine "$app/Quorvel-keeper.exe" x) \
    </dev/null >"$work/keeper.out" 2>&1 &
keeper_pid=$!

begin_check TheStartAndTheCrashAreEventsAndASecondStartWithinTheMinuteIsHeldBack
expect "a second watcher started within 40 s" wait_until 40 watchers_started 2
expect "the first start, an information event" \
    equal "$(event_count trace '^watcher [0-9]+ started: .*Quorvel\.exe x$')" 1
expect "as event 1 of type information (4)" reported 0x0004 0x00000001
expect "the crash, a warning with the keeper's words" \
    equal "$(event_count warn '^watcher [0-9]+ ended: exit code 4 \(driver crash\) after .*; restart in 1 s$')" 1
expect "as event 2 of type warning (2)" reported 0x0002 0x00000002
expect "no error event" equal "$(event_count err '^watcher')" 0
end_check

begin_check StatusSaysWarningWhileWatchingAfterARestart
expect "--status exits with 1 within 30 s" wait_until 30 status_warns
expect "its summary line" grep -qE '^QUORVEL WARNING - watching "Model X100", last step log [0-9]+ s ago, but restarted within the hour \(watcher [0-9]+ ended: exit code 4 \(driver crash\) after ' "$work/status.out"
expect "the keeper's process" grep -qE '^Keeper: +process [0-9]+, since ' "$work/status.out"
expect "the watcher's process" grep -qE '^Watcher: +process [0-9]+, since ' "$work/status.out"
status --json
expect "--status --json exits with 1" equal "$?" 1
expect "the JSON object" grep -qE '^\{"status": "WARNING", "exit_code": 1, .*"scan_source": "Model X100", ' "$work/status.out"
end_check

begin_check TheKeepersStopIsAnInformationEvent
(cd "$app" && wine "$app/Quorvel-keeper.exe" --stop) </dev/null >/dev/null 2>&1
expect "--stop ends with status 0" equal "$?" 0
expect "the keeper ended within 10 s" wait_until 10 keeper_ended
if keeper_ended; then
    wait "$keeper_pid"
    keeper_pid=""
fi
expect "the stop, an information event" \
    equal "$(event_count trace '^keeper [0-9]+ ended: stop requested$')" 1
expect "as event 5" reported 0x0004 0x00000005
end_check

finish_checks
