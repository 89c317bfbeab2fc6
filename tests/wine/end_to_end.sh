#!/usr/bin/env bash
# The whole program under Wine: the real Quorvel.exe, started with an argument in a temporary
# folder beside a stand-in Tesk.exe (tests/wine/fake_tesk.cpp), reads the feeder through Wine's
# own TWAIN_32.DLL from the virtual data source installed as sane.ds. One run of the program
# goes through four stages, each a check below:
#   1. no paper: the ticks write step-1 logs and start nothing (the source unmasks every
#      floating-point exception in each capability read, as careless drivers do);
#   2. the source answered through the real manager (the data source's trace);
#      then a folder that takes no step log for a while: reported once, and the ticks go on;
#   3. paper: a step-2 log, and Tesk.exe started with GO in Quorvel's working directory, the
#      start-up window and its taskbar entry hidden by then;
#   4. a window titled "Tesk": the ticks stop;
#   5. tesk.ini removed: the next tick ends the program.
# Every wait is bounded; the program's ticks come 2 s after the start and then every 5 s.
#
#   bash tests/wine/end_to_end.sh BUILD_DIR
#
# BUILD_DIR is the windows preset's build. Run inside a Wine session (tools/run-windows-tests.sh
# starts one); without WINEPREFIX it starts one of its own in BUILD_DIR/wine-prefix. Prints its
# checks as GoogleTest does, so the runner counts them with the unit tests.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-end-to-end.XXXXXX")"
app="$work/app"          # the program folder: Quorvel.exe, Tesk.exe, tesk.ini, the step logs
started_in="$work/cwd"   # Quorvel's working directory, which Tesk.exe inherits
mkdir -p "$app" "$started_in"
quorvel_pid=""

finish() {
    [ "$wine_session_bits" = 64 ] && install_twain2_manager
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

# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

show_state() {
    echo "  program folder:"
    ls -l "$app" | sed 's/^/    /'
    for file in "$app"/tesk_*.log "$app/tesk-runs.txt" "$work/quorvel.out"; do
        [ -f "$file" ] && { echo "  $(basename "$file"):"; sed 's/^/    /' "$file"; }
    done
    echo "  last lines of the data source's trace:"
    tail -n 5 "$work/trace.txt" 2>/dev/null | sed 's/^/    /'
}

# --- what the program leaves behind ----------------------------------------------------------
step_logs() { find "$app" -maxdepth 1 -regextype posix-extended -regex ".*/tesk_$1[0-9]{6}\.log" | sort; }
log_count() { step_logs '[0-9]' | wc -l; }
has_step_log() { [ -n "$(step_logs "$1")" ]; }
has_no_step_log() { ! has_step_log "$1"; }
runs() { [ -f "$app/tesk-runs.txt" ] && tr -d '\r' <"$app/tesk-runs.txt"; }
run_count() { runs | wc -l; }
has_runs() { [ "$(run_count)" -ge "$1" ]; }
has_run_with_window() { runs | cut -f3 | grep -qx window; }
quorvel_ended() { ! kill -0 "$quorvel_pid" 2>/dev/null; }

# Every step log of `step` holds exactly `text` and CR LF.
step_logs_hold() {
    local step="$1" text="$2" file
    for file in $(step_logs "$step"); do
        [ "$(cat "$file")" = "$text"$'\r' ] || return 1
    done
}

traced() { grep -qP "$1" "$work/trace.txt" 2>/dev/null; }

# A command line's program, quoted or not, as Windows takes it: blanks and dots that end it are
# dropped; and the arguments after it.
started_program() {
    local program
    if [[ "$1" =~ ^\"([^\"]*)\" ]]; then program="${BASH_REMATCH[1]}"; else program="${1%% *}"; fi
    program="${program%"${program##*[!. ]}"}"
    echo "$program"
}
arguments_of() {
    local rest
    if [[ "$1" =~ ^\"[^\"]*\"\ *(.*)$ ]]; then rest="${BASH_REMATCH[1]}"; else rest="${1#* }"; fi
    echo "$rest"
}

# --- the machine: the data source in the prefix, the folder, the scanner's configuration -----
install_virtual_source "$virtual_ds"
cp "$quorvel_exe" "$app/Quorvel.exe"
cp "$fake_tesk_exe" "$app/Tesk.exe"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$app/tesk.ini"
cat >"$work/scanner.conf" <<'CONF'
[source]
ProductName = Model X100
Manufacturer = Lorvane
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
cap ICAP_GAMMA = onevalue fix32 2.2
# A careless driver: every capability read leaves all floating-point exceptions unmasked, which
# the watcher's guard around each call must undo before its own arithmetic traps.
get * = fpunmask all
CONF
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
QUORVEL_SIM_TRACE="$(windows_path "$work/trace.txt")"
export QUORVEL_SIM_CONFIG QUORVEL_SIM_TRACE

(cd "$started_in" && exec wine "$app/Quorvel.exe" x) </dev/null >"$work/quorvel.out" 2>&1 &
quorvel_pid=$!

begin_check WithoutPaperEachTickWritesTheStepOneLogAndStartsNothing
expect "a step-1 log within 20 s" wait_until 20 has_step_log 1
expect "the step-1 text in English" step_logs_hold 1 "Checking scanner"
expect "no step-2 log" has_no_step_log 2
expect "Tesk.exe not started" equal "$(run_count)" 0
end_check

begin_check TheFeederIsReadThroughWinesTwainManagerFromTheVirtualSource
# The step-1 log comes first in a tick; the refresh and the feeder read follow it.
expect "the manager opened the source by its name" \
    wait_until 10 traced $'msg=0x0401\tdest=Model X100\tname=Model X100\trc=0x0000'
expect "CAP_FEEDERLOADED read as FALSE" wait_until 10 \
    traced $'msg=0x0001\tdest=Model X100\tcap=0x1003\tcon=0x0005\tbytes=060000000000\trc=0x0000'
expect "the source closed again" wait_until 10 traced $'msg=0x0402\tdest=Model X100.*rc=0x0000'
end_check

# Folders at the step-1 names of the coming seconds, so that no step-1 log can be written there.
block_step_one_logs() {
    local second
    for second in $(seq 0 "$1"); do
        mkdir -p "$app/tesk_1$(date -d "+$second seconds" +%H%M%S).log"
    done
}
unblock_step_one_logs() { find "$app" -maxdepth 1 -type d -name 'tesk_1*' -exec rmdir {} +; }
unwritable_reports() { LC_ALL=C grep -c "^quorvel: Impossible de cr.*tesk_1" "$work/quorvel.out"; }
has_new_step_one_log() { [ "$(step_logs 1 | wc -l)" -gt "$1" ]; }

begin_check AFolderThatTakesNoLogIsReportedOnceAndTheTicksGoOn
block_step_one_logs 40
# Two ticks' time: both fail at their step-1 log.
sleep 11
expect "one line on standard error for the streak" equal "$(unwritable_reports)" 1
expect "Quorvel.exe still running" kill -0 "$quorvel_pid"
unblock_step_one_logs
logs_before="$(step_logs 1 | wc -l)"
expect "a step-1 log again within 10 s" wait_until 10 has_new_step_one_log "$logs_before"
end_check

begin_check WithPaperATickWritesTheStepTwoLogAndStartsTeskWithGo
touch "$work/paper"
expect "Tesk.exe started within 10 s" wait_until 10 has_runs 1
expect "the step-2 text in English" step_logs_hold 2 "Paper detect, start scanning"
expect "a step-2 log" has_step_log 2
IFS=$'\t' read -r command_line directory _ startup_window taskbar_entry < <(runs | head -n1)
expect "the program folder's Tesk.exe: $command_line" \
    equal "$(started_program "$command_line")" "$(windows_path "$app")\Tesk.exe"
expect "the one argument GO: $command_line" equal "$(arguments_of "$command_line")" "GO"
expect "started in Quorvel's working directory: $directory" \
    equal "$directory" "$(windows_path "$started_in")"
expect "the start-up window hidden by then" equal "$startup_window" hidden
expect "its taskbar entry hidden by then" equal "$taskbar_entry" hidden
end_check

begin_check AWindowTitledTeskStopsTheTicks
touch "$app/tesk-window"
expect "Tesk.exe started with its window within 10 s" wait_until 10 has_run_with_window
logs_then="$(log_count)"
runs_then="$(run_count)"
# Two ticks' time: each finds the window and ends at once.
sleep 11
expect "no step log while the window exists" equal "$(log_count)" "$logs_then"
expect "Tesk.exe not started again" equal "$(run_count)" "$runs_then"
end_check

begin_check WithoutTheSettingsFileTheNextTickEndsTheProgram
rm -f "$app/tesk.ini"
touch "$app/tesk-stop"
if wait_until 10 quorvel_ended; then
    wait "$quorvel_pid"
    expect "exit status 0" equal "$?" 0
    quorvel_pid=""
else
    expect "Quorvel.exe ended within 10 s" false
fi
expect "nothing written on the way out" equal "$(log_count)" "$logs_then"
end_check

# The 64-bit build's manager comes only with a scanner's driver. Without it, every tick fails
# naming the system folder's path, standard error says so once, and a TWAINDSM.DLL planted
# beside the program (here the real one, which would list the source) is never loaded.
manager_failures() {
    grep -lF "Quorvel: the TWAIN 2 data source manager is not installed: there is no C:\windows\system32\TWAINDSM.DLL" \
        "$app"/tesk_*.log 2>/dev/null | wc -l
}
has_manager_failures() { [ "$(manager_failures)" -ge "$1" ]; }
if [ "$wine_session_bits" = 64 ]; then
    begin_check WithoutTheSystemsManagerEachTickFailsAndAPlantedOneIsNotLoaded
    rm -f "$app"/tesk_*.log "$app/tesk-stop" "$app/tesk-window"
    cp "$(twain_manager_file)" "$app/TWAINDSM.DLL"
    remove_twain2_manager
    printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$app/tesk.ini"
    traced_before="$(wc -l <"$work/trace.txt")"
    (cd "$started_in" && exec wine "$app/Quorvel.exe" x) </dev/null >"$work/quorvel.out" 2>&1 &
    quorvel_pid=$!
    expect "two ticks' failure logs within 20 s" wait_until 20 has_manager_failures 2
    expect "said once on standard error" \
        equal "$(tr -d '\r' <"$work/quorvel.out" | grep -c 'TWAIN 2 data source manager is not installed')" 1
    # The planted manager, had it been loaded, would have loaded the source, which traces
    # every call it gets.
    expect "no manager reached the source" equal "$(wc -l <"$work/trace.txt")" "$traced_before"
    expect "no step-1 log" has_no_step_log 1
    kill "$quorvel_pid" 2>/dev/null
    wait "$quorvel_pid" 2>/dev/null
    quorvel_pid=""
    install_twain2_manager
    end_check
fi

finish_checks
