# shellcheck shell=bash
# Driving the installer's pages under Wine as a user at the keyboard, with xdotool on the Wine
# session's X server: for tests/wine/installer_pages.sh and tools/installer-screenshots.sh.
# Source it in a started Wine session (wine_session.sh), with setup_exe and source_dir set.
#
#   start_installer fr "$folder" "$trace"    # the pages in French, /D= the folder
#   press Return && wait_for_installer_windows 2
#   capture_installer page.png
#   stop_installer

installer_pid=""

# The installer's windows on the screen: its pages and any message box, all with its title
# ("Quorvel 1.0.0 Setup", "Installation de Quorvel 1.0.0"), oldest first.
installer_windows() {
    xdotool search --onlyvisible --name '^(Quorvel [0-9.]+ Setup|Installation de Quorvel [0-9.]+)' \
        2>/dev/null | sort -n
}

# True once exactly `count` windows of the installer are shown; false after 20 s.
wait_for_installer_windows() {
    local count="$1"
    for _ in $(seq 1 100); do
        if [ "$(installer_windows | wc -l)" -eq "$count" ]; then
            sleep 0.5  # for the window to take the focus and draw itself
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Starts the installer's pages for `folder` in `language` (en or fr, from the locale Wine is
# given), writing Wine's trace of the message boxes, whose texts it shows, to `trace` (or the
# trace that installer_trace names: trace+win shows the texts of the pages' windows).
start_installer() {
    local language="$1" folder="$2" trace="$3" locale=C.UTF-8
    [ "$language" = fr ] && locale=fr_FR.UTF-8
    LC_ALL="$locale" WINEDEBUG="${installer_trace:-trace+msgbox}" \
        wine "$setup_exe" "/D=$(windows_path "$folder")" </dev/null >"$trace" 2>&1 &
    installer_pid=$!
    wait_for_installer_windows 1
}

# A key, to the window that has the focus.
press() { xdotool key "$1"; }

# A click at x, y of the installer's page window.
click_page() { xdotool mousemove --window "$(installer_windows | head -n1)" "$1" "$2" click 1; }

# Where the scanner page puts its drop-down list in the installer's window.
scanner_list_x=250
scanner_list_y=138

# True once the installer's page shows something other than the picture `before` (a PNG file)
# and the same twice in a row, a fifth of a second apart: the next page, drawn; false after
# 60 s. The pictures go beside `before`.
wait_for_next_page() {
    local before="$1" last="${1%.png}-last.png" now="${1%.png}-now.png"
    rm -f "$last"
    for _ in $(seq 1 300); do
        sleep 0.2
        python3 "$source_dir/tools/window-png.py" "$(installer_windows | head -n1)" "$now" ||
            continue
        if ! cmp -s "$now" "$before" && cmp -s "$now" "$last"; then
            return 0
        fi
        mv "$now" "$last"
    done
    return 1
}

# The newest window of the installer (a message box when one is shown) as a PNG file.
capture_installer() {
    python3 "$source_dir/tools/window-png.py" "$(installer_windows | tail -n1)" "$1"
}

stop_installer() {
    if [ -n "$installer_pid" ]; then
        kill "$installer_pid" 2>/dev/null
        wait "$installer_pid" 2>/dev/null
        installer_pid=""
    fi
}
