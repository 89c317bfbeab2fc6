# Running Windows programs under Wine in a session of their own: a private Wine prefix and a
# private X server for their windows. Source this file; nothing happens until a function is
# called. tools/run-windows-tests.sh and tests/wine/end_to_end.sh use it, and so can any script
# that wants a program under Wine to see the virtual scanner through Wine's TWAIN_32.DLL:
#
#   source tests/wine/wine_session.sh
#   use_wine_prefix build/windows/wine-prefix
#   start_wine_session                           # X server, prefix, Wine's own services
#   install_virtual_source build/windows/tools/quorvel-virtual.ds
#   export QUORVEL_SIM_CONFIG="$(windows_path my-scanner.conf)"
#   wine build/windows/watcher/Quorvel.exe x
#   stop_wine_session

wine_session_xvfb_pid=""
wine_session_bits=32

# Every Wine command that follows uses `prefix`, made on first use: a 32-bit prefix, or with
# 64 as second argument a 64-bit one (with its 32-bit part) for the 64-bit programs.
use_wine_prefix() {
    export WINEPREFIX="$1"
    wine_session_bits="${2:-32}"
    export WINEDEBUG=-all
    # No offers to install Mono or Gecko (there is nothing to fetch them from, and the offer is
    # a dialog nobody would answer) and no menu entries for the prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ "$wine_session_bits" = 64 ]; then
        export WINEARCH=win64
        # Wine's own 64-bit camera source leaks memory and time at every load by the TWAIN 2
        # manager, and is no scanner: the tests' prefix leaves it out.
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;gphoto2.ds="
    else
        export WINEARCH=win32
    fi
}

wine_session_now() { date +%s.%N; }
wine_session_elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# A private X server; DISPLAY names it.
start_x_server() {
    local display_file
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    wine_session_xvfb_pid=$!
    for _ in $(seq 1 100); do
        if [ -s "$display_file" ]; then
            break
        fi
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        echo "wine session: Xvfb did not start" >&2
        rm -f "$display_file"
        return 1
    fi
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
}

prepare_prefix() {
    local started
    started="$(wine_session_now)"
    if [ -f "$WINEPREFIX/system.reg" ]; then
        echo "Wine prefix: $WINEPREFIX (present)"
    else
        mkdir -p "$WINEPREFIX"
        wine wineboot --init >/dev/null 2>&1
        wineserver -w
    fi
    # Without a window manager on the X server, Wine waits for one to confirm every window it
    # shows or hides. Unmanaged windows need no confirmation.
    if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            </dev/null >/dev/null 2>&1
        wineserver -w
        echo "Wine prefix: $WINEPREFIX (made in $(wine_session_elapsed "$started" "$(wine_session_now)") s)"
    fi
}

# The X server, the prefix, and one Wine server for every program of the session. Wine's own
# services start with the first program and outlive it; they are started here, so that they do
# not inherit a program's output.
start_wine_session() {
    start_x_server || return 1
    prepare_prefix || return 1
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

stop_wine_session() {
    if [ -d "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "$wine_session_xvfb_pid" ]; then
        kill "$wine_session_xvfb_pid" 2>/dev/null || true
        wait "$wine_session_xvfb_pid" 2>/dev/null || true
        wine_session_xvfb_pid=""
    fi
}

# Installs a data source (a *.ds library) where Wine's TWAIN_32.DLL finds one. Windows' own
# manager lists every data source in C:\Windows\twain_32\; Wine's loads only two names from
# there, sane.ds and gphoto2.ds, and Debian's Wine has no working sane.ds, so the source takes
# that name. Installed again at every call: a prefix update puts Wine's placeholder back.
#
# In a 64-bit prefix the 64-bit source goes where the TWAIN 2 manager looks, twain_64, under a
# name of its own (that manager lists every *.ds), and the manager itself, the TWAIN Working
# Group's TWAINDSM.DLL from the tests' peers, into the system folder.
install_virtual_source() {
    local data_source="$1"
    if [ "$wine_session_bits" = 64 ]; then
        install_twain2_manager || return 1
        mkdir -p "$WINEPREFIX/drive_c/windows/twain_64"
        cp "$data_source" "$WINEPREFIX/drive_c/windows/twain_64/quorvel-virtual.ds"
        return
    fi
    local folder="$WINEPREFIX/drive_c/windows/twain_32"
    mkdir -p "$folder"
    cp "$data_source" "$folder/sane.ds"
}

# The TWAIN Working Group's 64-bit manager, from the peers beside the project, into the 64-bit
# prefix's system folder; removed again by remove_twain2_manager.
twain2_manager_peer() {
    local source_root
    source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    echo "$source_root/../shared/peers/twain-dsm/windows/64/TWAINDSM.dll"
}

install_twain2_manager() {
    local peer
    peer="$(twain2_manager_peer)"
    if [ ! -f "$peer" ]; then
        echo "wine session: no TWAIN 2 manager at $peer" >&2
        return 1
    fi
    cp "$peer" "$WINEPREFIX/drive_c/windows/system32/TWAINDSM.dll"
}

# The manager this prefix's programs load: its file here, and its path as the programs name it.
twain_manager_file() {
    if [ "$wine_session_bits" = 64 ]; then
        echo "$WINEPREFIX/drive_c/windows/system32/TWAINDSM.dll"
    else
        echo "$WINEPREFIX/drive_c/windows/twain_32.dll"
    fi
}
twain_manager_windows_path() {
    if [ "$wine_session_bits" = 64 ]; then
        echo 'C:\windows\system32\TWAINDSM.DLL'
    else
        echo 'C:\windows\TWAIN_32.DLL'
    fi
}

remove_twain2_manager() {
    rm -f "$WINEPREFIX/drive_c/windows/system32/TWAINDSM.dll"
}

# A path of this machine as Windows programs under Wine spell it (Z:\...).
windows_path() {
    winepath -w "$1" 2>/dev/null
}
