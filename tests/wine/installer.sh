#!/usr/bin/env bash
# The Windows installer under Wine as on 32-bit Windows (the session's prefix is 32-bit), silent,
# on a folder with a stand-in Tesk.exe (tests/wine/fake_tesk.cpp) and the virtual data source
# installed as sane.ds; tests/wine/installer_both_builds.sh tries it on 64-bit Windows:
#   1. a folder without tesk.ini: the install writes one for the source named by /SOURCE=, puts
#      the programs, the Startup shortcut and the uninstall entry in place, and starts the
#      keeper, whose watcher writes a step-1 log; installing again replaces the programs and
#      leaves one keeper; uninstalling removes what was added and keeps tesk.ini, Tesk.exe and
#      the step logs, with no process left;
#   2. a folder with its own tesk.ini: byte-identical through install, upgrade and uninstall;
#   3. a folder without Tesk.exe, a command line it does not understand, and /ARCH=64 on 32-bit
#      Windows: a non-zero status with the reason in the setup log, and nothing installed; with /FORCE and no /SOURCE=, the
#      install goes on and takes the first source the manager lists.
#
#   bash tests/wine/installer.sh BUILD_DIR
#
# BUILD_DIR is the windows preset's build; the installer is built first when missing. Run
# inside a Wine session (tools/run-windows-tests.sh starts one); without WINEPREFIX it starts one
# of its own in BUILD_DIR/wine-prefix. Prints its checks as GoogleTest does.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=Installer
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"
# shellcheck source=installer_common.sh
source "$source_dir/tests/wine/installer_common.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-installer.XXXXXX")"
finish() {
    stop_installed_keepers
    rm -rf "$work"
    if [ "$own_session" -eq 1 ]; then
        stop_wine_session
    fi
}
trap finish EXIT

if [ ! -f "$setup_exe" ]; then
    cmake --build "$build_dir" --target installer >"$work/build.out" 2>&1 ||
        { cat "$work/build.out"; exit 1; }
fi

install_virtual_source "$virtual_ds"
cat >"$work/scanner.conf" <<'CONF'
[source]
ProductName = Model X100
Manufacturer = Lorvane
cap CAP_FEEDERLOADED = onevalue bool 0
CONF
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
export QUORVEL_SIM_CONFIG

find_setup_log

# --- 1. a folder without tesk.ini ---------------------------------------------------------------
make_folder app
modes_before="$(unix_modes Tesk.exe)"

begin_check ASilentInstallWritesTheSettingsAndStartsTheKeeper
run_setup /S "/SOURCE=Model X100" /LANG=ANG "/D=$windows_folder"
expect "status 0" equal "$setup_status" 0
for program in "${programs[@]}"; do
    expect "$program installed" test -f "$folder/$program"
done
expect "Quorvel.exe is the build's" cmp -s "$quorvel_exe" "$folder/Quorvel.exe"
expect "Quorvel-keeper.exe is the build's" cmp -s "$keeper_exe" "$folder/Quorvel-keeper.exe"
expect "Quorvel-probe.exe is the build's" cmp -s "$probe_exe" "$folder/Quorvel-probe.exe"
expect "on 32-bit Windows, the 32-bit programs, as the setup log says" \
    grep -q '32-bit Windows: the 32-bit programs' "$setup_log"
expect "tesk.ini written in CR LF with the source and the language" \
    equal "$(od -An -c "$folder/tesk.ini" | tr -s ' \n' ' ')" \
    "$(printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' | od -An -c | tr -s ' \n' ' ')"
expect "Tesk.exe untouched" cmp -s "$fake_tesk_exe" "$folder/Tesk.exe"
expect "the keeper and its watcher run" wait_until 20 one_keeper_and_one_watcher
expect "a step-1 log within 30 s" wait_until 30 has_step_log "$folder" 1
expect "the step-1 text in English" \
    equal "$(cat "$(step_logs "$folder" 1 | head -n1)" 2>/dev/null)" $'Checking scanner\r'
end_check

begin_check AnAllUsersInstallMakesItsProgramsSafe
expect "run as an administrator (Wine's user is one), the install is for all users" \
    grep -q 'all users: 1' "$setup_log"
expect "the setup log says the programs were made safe" grep -qF "$made_safe_line" "$setup_log"
expect "the programs, the uninstaller and the README carry the descriptor set" \
    carry_protection "${programs[@]}"
expect "Tesk.exe is left as it was" equal "$(unix_modes Tesk.exe)" "$modes_before"
expect "tesk.ini does not carry it" not carry_protection tesk.ini
expect "the shortcut is every user's" grep -qi 'ProgramData' <<<"$(the_startup_shortcut)"
end_check

begin_check TheStartupShortcutStartsTheKeeperWithTheLoopArgument
shortcut="$(the_startup_shortcut)"
expect "a Startup-folder shortcut Quorvel.lnk" test -f "$shortcut"
fields="$(shortcut_fields "$shortcut" 2>&1)"
expect "its target is the keeper: $fields" \
    grep -qxF "target=$windows_folder\\Quorvel-keeper.exe" <<<"$fields"
expect "its argument is x" grep -qxF "arguments=x" <<<"$fields"
expect "it starts in the folder" grep -qxF "folder=$windows_folder" <<<"$fields"
end_check

begin_check TheUninstallEntryNamesTheProductAndItsUninstaller
expect "DisplayName, with the build" equal "$(uninstall_value DisplayName)" "Quorvel (32-bit)"
expect "DisplayVersion" equal "$(uninstall_value DisplayVersion)" "$quorvel_version"
expect "Publisher" equal "$(uninstall_value Publisher)" "Lorvane"
expect "InstallLocation" equal "$(uninstall_value InstallLocation)" "$windows_folder"
expect "UninstallString" equal "$(uninstall_value UninstallString)" "\"$windows_folder\\uninstall.exe\""
expect "QuietUninstallString" \
    equal "$(uninstall_value QuietUninstallString)" "\"$windows_folder\\uninstall.exe\" /S"
expect "EstimatedSize, in KB: $(uninstall_value EstimatedSize)" \
    grep -qE '^0x[0-9a-f]*[1-9a-f][0-9a-f]*$' <<<"$(uninstall_value EstimatedSize)"
end_check

begin_check InstallingAgainReplacesTheProgramsAndKeepsTheRest
keep_copies "$folder/tesk.ini" $(step_logs "$folder" '[0-9]')
logs_before="$(step_logs "$folder" '[0-9]')"
run_setup /S "/SOURCE=Other Scanner" /LANG=FRA "/D=$windows_folder"
expect "status 0" equal "$setup_status" 0
expect "the keeper was stopped first" grep -q 'Quorvel-keeper.exe --stop: status 0' "$setup_log"
expect "the upgrade makes the programs safe again" grep -qF "$made_safe_line" "$setup_log"
expect "and they carry the descriptor set" carry_protection "${programs[@]}"
expect "tesk.ini unchanged" files_identical "$folder/tesk.ini"
# shellcheck disable=SC2086
expect "the step logs unchanged" files_identical $logs_before
expect "one keeper and one watcher run again" wait_until 20 one_keeper_and_one_watcher
sleep 3
expect "and still one of each" one_keeper_and_one_watcher
end_check

begin_check ASilentUninstallRemovesWhatWasAddedAndKeepsTheRest
keep_copies "$folder/tesk.ini" "$folder/Tesk.exe" $(step_logs "$folder" '[0-9]')
logs_before="$(step_logs "$folder" '[0-9]')"
timeout 60 wine "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.out" 2>&1
expect "uninstall.exe status 0" equal "$?" 0
# The uninstaller runs on from a copy of itself in the temporary folder.
expect "uninstall.exe removed within 30 s" wait_until 30 test ! -e "$folder/uninstall.exe"
for program in Quorvel.exe Quorvel-keeper.exe Quorvel-probe.exe README.txt quorvel-keeper.log; do
    expect "$program removed" wait_until 10 test ! -e "$folder/$program"
done
expect "the shortcut removed" test -z "$(the_startup_shortcut)"
expect "the uninstall entry removed" has_no_uninstall_entry
expect "no keeper or watcher left" wait_until 15 no_quorvel_process
expect "tesk.ini and Tesk.exe kept" files_identical "$folder/tesk.ini" "$folder/Tesk.exe"
# shellcheck disable=SC2086
expect "every step log kept" files_identical $logs_before
end_check

# --- 2. a folder with its own tesk.ini ----------------------------------------------------------
make_folder own-settings
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n; r\xe9glages du site\r\nExtra=1' >"$folder/tesk.ini"
keep_copies "$folder/tesk.ini"

begin_check AnExistingSettingsFileStaysByteIdenticalThroughInstallUpgradeAndUninstall
run_setup /S "/SOURCE=Other Scanner" /NOSTART "/D=$windows_folder"
expect "install: status 0" equal "$setup_status" 0
expect "install: tesk.ini kept" files_identical "$folder/tesk.ini"
expect "install: the setup log says so" grep -q 'tesk.ini is there: kept as it is' "$setup_log"
sleep 2
expect "/NOSTART: no keeper started" no_quorvel_process
run_setup /S "/D=$windows_folder"
expect "upgrade: status 0" equal "$setup_status" 0
expect "upgrade: tesk.ini kept" files_identical "$folder/tesk.ini"
expect "upgrade: the keeper runs" wait_until 20 one_keeper_and_one_watcher
timeout 60 wine "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.out" 2>&1
expect "uninstall: done within 30 s" wait_until 30 test ! -e "$folder/Quorvel.exe"
expect "uninstall: no process left" wait_until 15 no_quorvel_process
expect "uninstall: tesk.ini kept" files_identical "$folder/tesk.ini"
end_check

# --- 3. refusals --------------------------------------------------------------------------------
begin_check AFolderWithoutTeskOrABadCommandLineIsRefusedWithItsReason
mkdir -p "$work/no-tesk"
folder="$work/no-tesk"
run_setup /S "/D=$(windows_path "$folder")"
expect "no Tesk.exe: status 3" equal "$setup_status" 3
expect "the reason in the setup log" grep -q 'error: there is no Tesk.exe in ' "$setup_log"
expect "nothing installed" equal "$(ls -A "$folder")" ""
run_setup /S /LANG=GER "/D=$(windows_path "$folder")"
expect "/LANG=GER: status 2" equal "$setup_status" 2
expect "the reason in the setup log" grep -q 'error: /LANG= takes ANG or FRA, not GER' "$setup_log"
run_setup /S /ARCH=16 "/D=$(windows_path "$folder")"
expect "/ARCH=16: status 2" equal "$setup_status" 2
expect "the reason in the setup log" grep -q 'error: /ARCH= takes 32 or 64, not 16' "$setup_log"
run_setup /S /ARCH=64 "/D=$(windows_path "$folder")"
expect "/ARCH=64 on 32-bit Windows: status 2" equal "$setup_status" 2
expect "the reason in the setup log" \
    grep -q 'error: /ARCH=64: the 64-bit programs need 64-bit Windows' "$setup_log"
expect "nothing installed still" equal "$(ls -A "$folder")" ""
run_setup /S /FORCE /NOSTART /LANG=FRA "/D=$(windows_path "$folder")"
expect "/FORCE installs without Tesk.exe" equal "$setup_status" 0
expect "with the programs" test -f "$folder/Quorvel.exe"
expect "without /SOURCE=, the first listed source in tesk.ini, and French logs" \
    equal "$(od -An -c "$folder/tesk.ini" | tr -s ' \n' ' ')" \
    "$(printf 'ScanSource=Model X100\r\nlangue=FRA\r\n' | od -An -c | tr -s ' \n' ' ')"
expect "the setup log says which source it took" \
    grep -q 'the first listed source taken: Model X100' "$setup_log"
timeout 60 wine "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1
expect "and uninstalls again" wait_until 30 test ! -e "$folder/Quorvel.exe"
end_check

# --- 4. the event source of the keeper ------------------------------------------------------
event_source_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel'
event_source_value() {
    wine reg query "$event_source_key" /v "$1" 2>/dev/null | tr -d '\r' |
        awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
begin_check TheInstallerRegistersTheEventSourceAndUninstallRemovesIt
make_folder events
run_setup /S /NOSTART "/D=$windows_folder"
expect "status 0" equal "$setup_status" 0
expect "the source's messages are the keeper's" \
    equal "$(event_source_value EventMessageFile)" "$windows_folder\Quorvel-keeper.exe"
expect "information, warnings and errors" equal "$(event_source_value TypesSupported)" 0x7
timeout 60 wine "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1
expect "uninstalled" wait_until 30 test ! -e "$folder/Quorvel.exe"
expect "the source removed" equal "$(event_source_value EventMessageFile)" ""
end_check

finish_checks
