#!/usr/bin/env bash
# Runs the unit's ExecStart line as written, with its specifiers replaced as systemd replaces
# them for the instance `systemd-escape --path FOLDER`, in a program folder (with a blank in its
# name) on the simulated scanner: the watcher writes a step-1 log, and ends with status 0 once
# tesk.ini is deleted, which the unit does not restart.
#
#   exec_start_test.sh SOURCE_DIR QUORVEL_EXECUTABLE SIMULATED_MANAGER
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
source_dir="$1"
quorvel="$2"
manager="$3"
unit="$source_dir/tools/deploy/quorvel@.service"

folder="$work/Tesk folder"
mkdir -p "$folder"
cp "$quorvel" "$folder/quorvel"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
printf '[source]\nProductName = Model X100\ncap CAP_FEEDERLOADED = onevalue bool 0\n' \
    >"$work/scanner.conf"

command -v systemd-escape >/dev/null || skip "systemd-escape is not installed (package systemd)"
instance="$(systemd-escape --path "$folder")"
unescaped="$(printf '%b' "${instance//-//}")"   # %I
# systemd splits the line into words first and then replaces the specifiers in each word.
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
check "one ExecStart line" equal "$(grep -c '^ExecStart=' "$unit")" 1
check "without quotes, so words split at blanks" equal "${exec_start//[\"\']/}" "$exec_start"
words=()
for word in $exec_start; do
    word="${word//%f//$unescaped}"
    word="${word//%I/$unescaped}"
    word="${word//%i/$instance}"
    words+=("${word//%%/%}")
done
echo "ExecStart=$exec_start runs: ${words[*]}"
check "the command is the watcher in the folder" equal "${words[0]}" "$folder/quorvel"
check "with the loop argument" equal "${words[*]:1}" "x"

directory="$(sed -n 's/^WorkingDirectory=//p' "$unit")"
directory="${directory//%f//$unescaped}"
check "it runs in the folder" equal "$directory" "$folder"

(cd "$directory" && unset DISPLAY &&
    QUORVEL_TWAIN_DSM="$manager" QUORVEL_SIM_CONFIG="$work/scanner.conf" exec "${words[@]}") \
    </dev/null >"$work/out" 2>&1 &
pid=$!
cleanups+=("kill $pid 2>/dev/null")

check "a step-1 log within 20 s" wait_until 20 has_step_log "$folder" 1
first="$(step_logs "$folder" 1 | head -n1)"
check "the step-1 text" equal "$(cat "$first" 2>/dev/null)" $'Checking scanner\r'
rm -f "$folder/tesk.ini"
check "tesk.ini deleted: the watcher ends within 15 s" \
    wait_until 15 eval '! kill -0 '"$pid"' 2>/dev/null'
wait "$pid"
status=$?
check "with status 0, a normal end the unit does not restart" equal "$status" 0
check "Restart=on-failure, exit 5 excepted" \
    equal "$(grep -E '^(Restart|RestartPreventExitStatus)=' "$unit" | tr '\n' ' ')" \
    "Restart=on-failure RestartPreventExitStatus=5 "
[ "$failures" -eq 0 ] || sed 's/^/  watcher: /' "$work/out"
finish
