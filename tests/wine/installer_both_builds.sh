#!/usr/bin/env bash
# The Windows installer under Wine as on 64-bit Windows, where it carries and chooses between
# both builds: a 64-bit prefix (with its 32-bit part) of the script's own, the 32-bit virtual
# data source in twain_32 for Wine's TWAIN_32.DLL, and the 64-bit one in twain_64 for the TWAIN
# Working Group's TWAINDSM.DLL, under different product names:
#   1. /SOURCE= the 64-bit source's name installs the 64-bit programs (by their PE headers), and
#      the keeper they start sees the scanner;
#   2. an upgrade after tesk.ini names the 32-bit source switches to the 32-bit programs, and
#      /ARCH=64 back: one build, one keeper and one watcher each time, the shortcut and the
#      uninstall entry on the new build, tesk.ini, Tesk.exe and the step logs untouched;
#   3. uninstalling leaves nothing of either build;
#   4. the scanner page, from the keyboard and the mouse: both sources listed, and picking the
#      64-bit one installs the 64-bit programs;
#   5. a table of how the build is chosen: a prefix of a name, a name no driver lists, a name
#      both list, /ARCH=32, an existing tesk.ini, no /SOURCE=, no TWAINDSM.DLL (and /ARCH=64
#      then, which the setup log warns of).
#
#   bash tests/wine/installer_both_builds.sh BUILD_DIR
#
# BUILD_DIR is the windows preset's build; its installer target builds the 64-bit programs in
# the windows64 preset's build first. The script starts a Wine session of its own, with the prefix
# BUILD_DIR/wine-prefix64, whatever session it runs in. Prints its checks as GoogleTest does.
set -uo pipefail

build_dir="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=wine_session.sh
source "$source_dir/tests/wine/wine_session.sh"
# shellcheck disable=SC1091
source "$build_dir/tests/wine/end_to_end_programs.sh"
check_suite=InstallerBothBuilds
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"
# shellcheck source=installer_common.sh
source "$source_dir/tests/wine/installer_common.sh"
# shellcheck source=installer_window.sh
source "$source_dir/tests/wine/installer_window.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-installer64.XXXXXX")"
use_wine_prefix "$build_dir/wine-prefix64" 64
windows_folder_of_prefix="$WINEPREFIX/drive_c/windows"
conf_name="quorvel-installer-test.conf"
finish() {
    stop_installer
    stop_installed_keepers
    rm -f "$windows_folder_of_prefix/system32/$conf_name" \
        "$windows_folder_of_prefix/syswow64/$conf_name"
    rm -rf "$work"
    stop_wine_session
}
trap finish EXIT

if ! cmake --build "$build_dir" --target installer >"$work/build.out" 2>&1; then
    cat "$work/build.out"
    exit 1
fi
# shellcheck disable=SC1091
source "$build_dir/installer/windows64_files.sh"
start_wine_session || exit 1
find_setup_log

# Both data sources, and the 64-bit manager.
install_virtual_source "$virtual_ds64"
wine_session_bits=32
install_virtual_source "$virtual_ds"
wine_session_bits=64

# One variable names the configuration for both sources, by its System32 path; Windows, and
# Wine, show a 32-bit process SysWOW64 where it names System32, so the 32-bit source reads the
# copy there and each source has a name of its own.
QUORVEL_SIM_CONFIG="C:\\windows\\system32\\$conf_name"
export QUORVEL_SIM_CONFIG
source_names() {
    local bits
    for bits in 32 64; do
        local folder=system32 name="$2"
        [ "$bits" = 32 ] && folder=syswow64 name="$1"
        printf '[source]\nProductName = %s\nManufacturer = Lorvane\ncap CAP_FEEDERLOADED = onevalue bool 0\n' \
            "$name" >"$windows_folder_of_prefix/$folder/$conf_name"
    done
}
source_names "Model W32" "Model W64"

# Every program of the folder is of `machine` (014c or 8664) and is that build's file.
programs_of_build() {
    local machine="$1" quorvel="$2" keeper="$3" probe="$4"
    [ "$(pe_machine "$folder/Quorvel.exe")" = "$machine" ] &&
        [ "$(pe_machine "$folder/Quorvel-keeper.exe")" = "$machine" ] &&
        [ "$(pe_machine "$folder/Quorvel-probe.exe")" = "$machine" ] &&
        cmp -s "$quorvel" "$folder/Quorvel.exe" &&
        cmp -s "$keeper" "$folder/Quorvel-keeper.exe" &&
        cmp -s "$probe" "$folder/Quorvel-probe.exe"
}
the_32_bit_programs() { programs_of_build 014c "$quorvel_exe" "$keeper_exe" "$probe_exe"; }
the_64_bit_programs() { programs_of_build 8664 "$quorvel64_exe" "$keeper64_exe" "$probe64_exe"; }

setup_log_says() { grep -qF "$1" "$setup_log"; }

shortcut_on_the_keeper() {
    local fields
    fields="$(shortcut_fields "$(the_startup_shortcut)" 2>&1)"
    grep -qxF "target=$windows_folder\\Quorvel-keeper.exe" <<<"$fields" &&
        grep -qxF "arguments=x" <<<"$fields"
}

# --- 1. the 64-bit driver's source --------------------------------------------------------------
make_folder both

begin_check TheSourceOfA64BitDriverInstallsThe64BitPrograms
run_setup /S "/SOURCE=Model W64" /LANG=ANG "/D=$windows_folder"
expect "status 0" equal "$setup_status" 0
expect "the 64-bit programs, PE32+ for x86-64" the_64_bit_programs
expect "the setup log says why" \
    setup_log_says '"Model W64" has a 64-bit driver: the 64-bit programs'
expect "tesk.ini names the source" grep -q '^ScanSource=Model W64' "$folder/tesk.ini"
expect "the uninstall entry names the build" \
    equal "$(uninstall_value DisplayName)" "Quorvel (64-bit)"
expect "the shortcut starts the keeper" shortcut_on_the_keeper
expect "the keeper and its watcher run" wait_until 20 one_keeper_and_one_watcher
expect "the 64-bit watcher sees the scanner: a step-1 log within 30 s" \
    wait_until 30 has_step_log "$folder" 1
end_check

# --- 2. switching builds ------------------------------------------------------------------------
begin_check AnUpgradeThatSwitchesBuildsLeavesOneBuildAndOneKeeper
# The site's scanner is now one with a 32-bit driver.
printf 'ScanSource=Model W32\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
keep_copies "$folder/tesk.ini" "$folder/Tesk.exe" $(step_logs "$folder" '[0-9]')
logs_before="$(step_logs "$folder" '[0-9]')"
run_setup /S "/SOURCE=Model W64" "/D=$windows_folder"
expect "status 0" equal "$setup_status" 0
expect "the running keeper was stopped first" \
    setup_log_says 'Quorvel-keeper.exe --stop: status 0'
expect "tesk.ini's source chooses, not /SOURCE=" \
    setup_log_says '"Model W32" has a 32-bit driver: the 32-bit programs'
expect "the setup log says the build changed" \
    setup_log_says 'the 64-bit programs are replaced by the 32-bit ones'
expect "the 32-bit programs, and only they" the_32_bit_programs
expect "tesk.ini and Tesk.exe untouched" files_identical "$folder/tesk.ini" "$folder/Tesk.exe"
# shellcheck disable=SC2086
expect "the step logs untouched" files_identical $logs_before
expect "the uninstall entry names the new build" \
    equal "$(uninstall_value DisplayName)" "Quorvel (32-bit)"
expect "and this folder's uninstaller" \
    equal "$(uninstall_value UninstallString)" "\"$windows_folder\\uninstall.exe\""
expect "the shortcut starts the keeper" shortcut_on_the_keeper
expect "one keeper and one watcher run" wait_until 20 one_keeper_and_one_watcher
sleep 3
expect "and still one of each" one_keeper_and_one_watcher

run_setup /S /ARCH=64 "/D=$windows_folder"
expect "/ARCH=64: status 0" equal "$setup_status" 0
expect "/ARCH=64 forces the 64-bit programs" the_64_bit_programs
expect "the setup log says so" setup_log_says '/ARCH=64: the 64-bit programs'
expect "the uninstall entry follows" equal "$(uninstall_value DisplayName)" "Quorvel (64-bit)"
expect "one keeper and one watcher again" wait_until 20 one_keeper_and_one_watcher
sleep 3
expect "and still one of each" one_keeper_and_one_watcher
expect "tesk.ini untouched" files_identical "$folder/tesk.ini"
end_check

# --- 3. uninstalling either ---------------------------------------------------------------------
# Nothing of Quorvel is left in the folder, the Startup folder, the registry or the processes.
nothing_of_either_build() {
    local program
    for program in Quorvel.exe Quorvel-keeper.exe Quorvel-probe.exe README.txt uninstall.exe \
        quorvel-keeper.log quorvel-keeper.lock; do
        [ ! -e "$folder/$program" ] || return 1
    done
    [ -z "$(the_startup_shortcut)" ] && has_no_uninstall_entry && no_quorvel_process
}

begin_check UninstallingLeavesNothingOfEitherBuild
keep_copies "$folder/tesk.ini" "$folder/Tesk.exe" $(step_logs "$folder" '[0-9]')
logs_before="$(step_logs "$folder" '[0-9]')"
uninstall
expect "the 64-bit build: nothing left within 30 s" wait_until 30 nothing_of_either_build
expect "tesk.ini and Tesk.exe kept" files_identical "$folder/tesk.ini" "$folder/Tesk.exe"
# shellcheck disable=SC2086
expect "every step log kept" files_identical $logs_before

make_folder thirty-two
run_setup /S "/SOURCE=Model W32" /LANG=FRA "/D=$windows_folder"
expect "/SOURCE= the 32-bit source: status 0" equal "$setup_status" 0
expect "the 32-bit programs" the_32_bit_programs
expect "one keeper and one watcher" wait_until 20 one_keeper_and_one_watcher
expect "the 32-bit watcher sees the scanner: a step-1 log within 30 s" \
    wait_until 30 has_step_log "$folder" 1
uninstall
expect "the 32-bit build: nothing left within 30 s" wait_until 30 nothing_of_either_build
end_check

# --- 4. the scanner page ------------------------------------------------------------------------
begin_check PickingTheSourceOfA64BitDriverOnThePageInstallsThe64BitPrograms
make_folder page
expect "the folder page is shown" start_installer en "$folder" "$work/page.trace"
capture_installer "$work/folder-page.png"
press Return
expect "Next: the scanner page" wait_for_next_page "$work/folder-page.png"
# The list: the 32-bit driver's source first, the 64-bit one's second.
click_page "$scanner_list_x" "$scanner_list_y"
sleep 0.5
press Down
press Return
press Return  # Install
expect "installed: the uninstaller within 60 s" wait_until 60 test -f "$folder/uninstall.exe"
expect "tesk.ini names the source picked" wait_until 10 grep -q '^ScanSource=Model W64' "$folder/tesk.ini"
expect "the 64-bit programs" wait_until 10 the_64_bit_programs
expect "the setup log says why" \
    setup_log_says '"Model W64" has a 64-bit driver: the 64-bit programs'
# The keeper is started last: the install has ended, and the uninstaller stops that keeper.
expect "the install ends with the keeper started" wait_until 30 one_keeper_and_one_watcher
stop_installer
uninstall
expect "uninstalled: nothing left within 30 s" wait_until 30 nothing_of_either_build
end_check

# --- 5. how the build is chosen -----------------------------------------------------------------
make_folder choices

# One case: the tesk.ini the folder has (none when empty), the programs expected (32 or 64), a
# line the setup log must hold, then the installer's arguments.
choice_case() {
    local settings="$1" bits="$2" line="$3"
    shift 3
    rm -f "$folder/tesk.ini"
    [ -n "$settings" ] && printf '%s\r\n' "$settings" >"$folder/tesk.ini"
    run_setup /S /NOSTART "$@" "/D=$windows_folder"
    expect "$*: status 0" equal "$setup_status" 0
    expect "$*: the $bits-bit programs" "the_${bits}_bit_programs"
    expect "$*: the setup log says: $line" setup_log_says "$line"
}

begin_check TheBuildIsTheOneWhoseDriverListsTheSource
choice_case "" 64 '"model w6" has a 64-bit driver: the 64-bit programs' "/SOURCE=model w6"
choice_case "" 32 '"Nobody Here" is listed by no driver, 32-bit or 64-bit: the 32-bit programs' \
    "/SOURCE=Nobody Here"
choice_case "" 32 '/ARCH=32: the 32-bit programs' "/SOURCE=Model W64" /ARCH=32
choice_case "ScanSource=Model W64" 64 '"Model W64" has a 64-bit driver' "/SOURCE=Model W32"
choice_case "" 32 'the first listed source taken: Model W32' /LANG=ANG
expect "the first listed source written" grep -q '^ScanSource=Model W32' "$folder/tesk.ini"

source_names "Model Both" "Model Both"
choice_case "" 32 '"Model Both" has a 32-bit and a 64-bit driver: the 32-bit programs' \
    "/SOURCE=Model Both"
source_names "Model W32" "Model W64"

# Only a 64-bit driver: the first listed source is its own.
mv "$windows_folder_of_prefix/twain_32/sane.ds" "$work/sane.ds"
choice_case "" 64 'the first listed source taken: Model W64' /LANG=ANG
mv "$work/sane.ds" "$windows_folder_of_prefix/twain_32/sane.ds"

remove_twain2_manager
choice_case "" 32 'TWAINDSM.DLL, the 64-bit TWAIN data source manager, is not installed' \
    "/SOURCE=Model W64"
expect "and the source is then listed by no driver" \
    setup_log_says '"Model W64" is listed by no driver, 32-bit or 64-bit: the 32-bit programs'
choice_case "" 64 'is not installed: the 64-bit watcher sees no scanner until' \
    "/SOURCE=Model W64" /ARCH=64
install_twain2_manager
uninstall
expect "uninstalled: nothing left within 30 s" wait_until 30 nothing_of_either_build
end_check

finish_checks
