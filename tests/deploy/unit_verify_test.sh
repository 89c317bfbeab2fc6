#!/usr/bin/env bash
# The systemd user unit, instantiated for a program folder whose name holds a blank, passes
# `systemd-analyze verify` (which also checks that ExecStart names an executable file).
#
#   unit_verify_test.sh SOURCE_DIR QUORVEL_EXECUTABLE
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
source_dir="$1"
quorvel="$2"
unit="$source_dir/tools/deploy/quorvel@.service"

command -v systemd-analyze >/dev/null || skip "systemd-analyze is not installed (package systemd)"
command -v systemd-escape >/dev/null || skip "systemd-escape is not installed (package systemd)"
# Where verify cannot run at all (it needs little, but not nothing), a plain unit shows it.
mkdir -p "$work/plain"
printf '[Service]\nExecStart=/bin/true\n' >"$work/plain/plain.service"
if ! timeout 60 systemd-analyze verify "$work/plain/plain.service" >"$work/plain.out" 2>&1; then
    skip "systemd-analyze verify cannot run here: $(head -n1 "$work/plain.out")"
fi

folder="$work/Tesk folder"
mkdir -p "$folder" "$work/units"
cp "$quorvel" "$folder/quorvel"
printf 'ScanSource=Model X100\r\n' >"$folder/tesk.ini"
instance="$(systemd-escape --path "$folder")"
instantiated="$work/units/quorvel@$instance.service"
cp "$unit" "$instantiated"

timeout 60 systemd-analyze verify "$instantiated" >"$work/verify.out" 2>&1
status=$?
sed 's/^/  verify: /' "$work/verify.out"
check "systemd-analyze verify passes" equal "$status" 0
check "and has nothing to say" equal "$(cat "$work/verify.out")" ""

# Without the watcher in the folder, verify sees the fault: the check above has teeth.
rm "$folder/quorvel"
check "a folder without the watcher is refused" \
    eval '! timeout 60 systemd-analyze verify "$instantiated" >/dev/null 2>&1'
finish
