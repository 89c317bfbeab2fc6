#!/usr/bin/env bash
# The installer's folder page under Wine, driven from the keyboard with xdotool, in English and
# in French (the pages' language follows the locale Wine is given):
#   1. a folder that is not there is refused when leaving the page, with a message in the
#      installer's language, and the page stays;
#   2. a folder without Tesk.exe: Enter at "install all the same?" answers No, and the page
#      stays; nothing is installed.
#   3. a folder with Tesk.exe and its tesk.ini, installed for all users (Wine's user is an
#      administrator): the last page says the programs were made safe.
# The message boxes' texts, and the last page's, are read from Wine's trace of them.
#
#   bash tests/wine/installer_pages.sh BUILD_DIR
#
# BUILD_DIR is the windows preset's build; run inside a Wine session (tools/run-windows-tests.sh
# starts one), or without WINEPREFIX in one of its own. Prints its checks as GoogleTest does.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=InstallerPages
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"
# shellcheck source=installer_window.sh
source "$source_dir/tests/wine/installer_window.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-installer-pages.XXXXXX")"
finish() {
    stop_installer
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

# A message box's text as Wine's trace writes it: backslashes doubled, letters beyond ASCII as
# \xNNNN escapes; the texts checked here stop before any.
traced() { printf '%s' "${1//\\/\\\\}"; }
box_said() { grep -qF "$(traced "$1")" "$trace"; }

show_state() {
    echo "  message boxes traced:"
    grep -a 'msgbox' "$trace" 2>/dev/null | sed 's/^/    /'
    echo "  windows: $(installer_windows | wc -l)"
}

# Leaves the folder page with Enter; a box says `text`; Enter again closes it, and the page
# stays: Enter once more shows the same box. The installer is stopped then.
the_box_keeps_the_page() {
    local text="$1"
    press Return
    expect "leaving the page shows a message box" wait_for_installer_windows 2
    expect "saying: $text" box_said "$text"
    press Return
    expect "Enter closes it" wait_for_installer_windows 1
    press Return
    expect "and the folder page stays: leaving it asks again" wait_for_installer_windows 2
    stop_installer
}

begin_check AFolderThatIsNotThereIsRefusedWhenLeavingItsPage
while read -r language text; do
    missing="$work/not-there-$language"
    trace="$work/$language-missing.trace"
    expect "$language: the folder page is shown" start_installer "$language" "$missing" "$trace"
    the_box_keeps_the_page "${text//FOLDER/$(windows_path "$missing")}"
    expect "$language: no folder made" test ! -e "$missing"
done <<'CASES'
en There is no folder FOLDER. Choose the folder that holds Tesk.exe.
fr Le dossier FOLDER n'existe pas. Choisissez le dossier qui contient Tesk.exe.
CASES
end_check

begin_check EnterAtInstallWithoutTeskAnswersNo
while read -r language text; do
    folder="$work/no-tesk-$language"
    mkdir -p "$folder"
    trace="$work/$language-no-tesk.trace"
    expect "$language: the folder page is shown" start_installer "$language" "$folder" "$trace"
    the_box_keeps_the_page "$text"
    expect "$language: nothing installed" equal "$(ls -A "$folder")" ""
done <<'CASES'
en There is no Tesk.exe in this folder. Install Quorvel here all the same?
fr Ce dossier ne contient pas Tesk.exe. Installer Quorvel ici malgr
CASES
end_check

begin_check TheLastPageSaysTheAllUsersInstallWasMadeSafe
folder="$work/all-users"
mkdir -p "$folder"
cp "$fake_tesk_exe" "$folder/Tesk.exe"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
trace="$work/all-users.trace"
installer_trace=trace+win
expect "the folder page is shown" start_installer en "$folder" "$trace"
installer_trace=""
press Return  # Install: the folder holds tesk.ini, so there is no scanner page
page_says() { grep -qaF "$1" "$trace"; }
expect "the last page says the programs were made safe" wait_until 60 page_says \
    "Quorvel starts at every user's login. Its programs were made safe: only administrators may change them."
stop_installer
# Uninstalled, for no shortcut of this folder to outlive the test; it stops the keeper too.
timeout 60 wine "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1
expect "uninstalled" wait_until 30 test ! -e "$folder/Quorvel-keeper.exe"
end_check

finish_checks
