#!/usr/bin/env bash
# A library planted beside the watcher under a system library's name is never loaded. The
# planted uxtheme.dll (tests/wine/planted_library.cpp) writes planted-library-loaded.txt beside
# itself when loaded:
#   1. the control: a program that loads uxtheme.dll by name with the system's default search
#      loads the planted one (so the planting works in this Wine), and with the search the
#      programs start with loads the system's;
#   2. the watcher of this build, started beside the planted library, makes its window (which
#      loads uxtheme.dll) and runs its ticks: the planted one is not loaded, the system's is
#      (Wine's +loaddll trace names the file loaded);
#   3. the libraries the watcher, the keeper and the probe import are all known DLLs, which
#      Windows takes from the system folder only, whatever the folder beside the program holds
#      (GNU ld has no option to set the dependent-load flags of the static imports).
#
#   bash tests/wine/planted_library.sh BUILD_DIR
#
# BUILD_DIR is a Windows preset's build (the windows preset tests the 32-bit watcher, windows64
# the 64-bit one). Run inside a Wine session, or it starts one of its own.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=PlantedLibrary
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-planted.XXXXXX")"
watcher_pid=""
watcher_ended() { ! kill -0 "$watcher_pid" 2>/dev/null; }
finish() {
    # Without tesk.ini the watcher ends at its next tick.
    rm -f "$work/tesk.ini"
    [ -n "$watcher_pid" ] && wait_until 10 watcher_ended
    if [ -n "$watcher_pid" ] && kill -0 "$watcher_pid" 2>/dev/null; then
        kill "$watcher_pid" 2>/dev/null
        wait "$watcher_pid" 2>/dev/null
    fi
    rm -rf "$work"
    if [ "$own_session" -eq 1 ]; then
        stop_wine_session
    fi
}
trap finish EXIT

marker="$work/planted-library-loaded.txt"
show_state() {
    echo "  folder:"
    ls -l "$work" | sed 's/^/    /'
    [ -f "$marker" ] && sed 's/^/    marker: /' "$marker"
    echo "  uxtheme.dll loads:"
    grep -i 'uxtheme' "$work/loaddll.txt" 2>/dev/null | sed 's/^/    /'
}

cp "$planted_library" "$work/uxtheme.dll"
# Wine takes its own builtin library before a file of the name found on the search path; as
# Windows does, the search path alone decides here.
export WINEDLLOVERRIDES="uxtheme=n,b"
cp "$planted_library_control" "$work/control.exe"
cp "$quorvel_exe" "$work/Quorvel.exe"
printf 'ScanSource=Nothing here\r\nlangue=ANG\r\n' >"$work/tesk.ini"

no_marker() { [ ! -f "$marker" ]; }
marker_names() { [ -f "$marker" ] && grep -qi "$1" "$marker"; }
has_step_log() { [ -n "$(find "$work" -maxdepth 1 -name 'tesk_*.log')" ]; }
uxtheme_loaded_from() { grep -i 'Loaded L".*uxtheme.dll"' "$work/loaddll.txt" 2>/dev/null; }
loaded_from_system() { uxtheme_loaded_from | grep -qiE 'windows\\\\(system32|syswow64)\\\\uxtheme'; }
never_from_folder() { ! uxtheme_loaded_from | grep -qi 'quorvel-planted'; }

begin_check TheControlLoadsThePlantedLibraryOnlyWithTheDefaultSearch
(cd "$work" && timeout 60 wine ./control.exe limited </dev/null >/dev/null 2>&1)
expect "with the limited search, the planted library is not loaded" no_marker
(cd "$work" && timeout 60 wine ./control.exe </dev/null >/dev/null 2>&1)
expect "with the default search, the planted library is loaded (the planting works)" \
    marker_names control.exe
end_check
rm -f "$marker"

begin_check TheWatcherNeverLoadsALibraryPlantedBesideIt
(cd "$work" && WINEDEBUG=+loaddll exec wine ./Quorvel.exe x </dev/null >"$work/loaddll.txt" 2>&1) &
watcher_pid=$!
expect "the watcher ticks (a step log within 30 s)" wait_until 30 has_step_log
expect "the watcher loaded uxtheme.dll from the system folder" wait_until 10 loaded_from_system
expect "never the planted one" never_from_folder
expect "the planted library wrote no marker" no_marker
end_check

# The system's known DLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs),
# those a program of ours may import.
known_dlls=' advapi32.dll combase.dll comdlg32.dll gdi32.dll gdiplus.dll imm32.dll kernel32.dll
 msctf.dll msvcrt.dll normaliz.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll
 setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll '
objdump_tool=x86_64-w64-mingw32-objdump
[ "$wine_session_bits" = 32 ] && objdump_tool=i686-w64-mingw32-objdump
imports_only_known_dlls() {
    local name imports
    imports="$("$objdump_tool" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')"
    [ -n "$imports" ] || return 1
    for name in $imports; do
        [[ "$known_dlls" == *" $name"[[:space:]]* ]] || { echo "  $1 imports $name"; return 1; }
    done
}

begin_check EveryStaticImportIsAKnownDll
for program in "$quorvel_exe" "$keeper_exe" "$probe_exe"; do
    expect "$(basename "$program") imports only known DLLs" imports_only_known_dlls "$program"
done
end_check

finish_checks
