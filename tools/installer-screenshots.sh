#!/usr/bin/env bash
# Takes the pictures of the installer's scanner page in docs/, in English and in French, as on
# 64-bit Windows with a scanner of each driver bitness: the installer runs under Wine in a 64-bit
# prefix on a private X server, xdotool leaves the folder page and opens the drop-down list, and
# tools/window-png.py writes what the screen shows there.
#
#   bash tools/installer-screenshots.sh [BUILD_DIR]     # default build/windows
#
# writes docs/installer-scanner-page-en.png and docs/installer-scanner-page-fr.png. BUILD_DIR is
# the windows preset's build; its installer target is built first (it needs the windows64 build
# configured: cmake --preset windows64).
set -uo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "${1:-$source_dir/build/windows}" && pwd)" || exit 1
# shellcheck source=../tests/wine/wine_session.sh
source "$source_dir/tests/wine/wine_session.sh"
# shellcheck disable=SC1091
source "$build_dir/tests/wine/end_to_end_programs.sh"
# shellcheck source=../tests/wine/installer_window.sh
source "$source_dir/tests/wine/installer_window.sh"

if ! cmake --build "$build_dir" --target installer >/dev/null; then
    echo "installer-screenshots: the installer did not build" >&2
    exit 1
fi
# shellcheck disable=SC1091
source "$build_dir/installer/windows64_files.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-screenshots.XXXXXX")"
use_wine_prefix "$build_dir/wine-prefix64" 64
system_folder="$WINEPREFIX/drive_c/windows"
conf_name="quorvel-screenshots.conf"
finish() {
    stop_installer
    rm -f "$system_folder/system32/$conf_name" "$system_folder/syswow64/$conf_name"
    rm -rf "$work"
    stop_wine_session
}
trap finish EXIT
start_wine_session >/dev/null || exit 1

# A scanner of each bitness: the 32-bit source reads the configuration from SysWOW64, where a
# 32-bit program's System32 is (see tests/wine/installer_both_builds.sh).
install_virtual_source "$virtual_ds64"
wine_session_bits=32
install_virtual_source "$virtual_ds"
wine_session_bits=64
printf '[source]\nProductName = Lorvane DS-1500\n' >"$system_folder/syswow64/$conf_name"
printf '[source]\nProductName = Lorvane DS-3200\n' >"$system_folder/system32/$conf_name"
export QUORVEL_SIM_CONFIG="C:\\windows\\system32\\$conf_name"

status=0
for language in en fr; do
    folder="$work/Tesk-$language"
    mkdir -p "$folder"
    cp "$fake_tesk_exe" "$folder/Tesk.exe"
    picture="$source_dir/docs/installer-scanner-page-$language.png"
    if ! start_installer "$language" "$folder" "$work/$language.trace"; then
        echo "installer-screenshots: the installer's page did not show ($language)" >&2
        status=1
        continue
    fi
    capture_installer "$work/folder-page.png"
    press Return  # Next: the scanner page, once both probes have listed their sources
    wait_for_next_page "$work/folder-page.png" || status=1
    click_page "$scanner_list_x" "$scanner_list_y"  # the drop-down list, open
    sleep 1
    capture_installer "$picture" && echo "written: $picture" || status=1
    stop_installer
done
exit "$status"
