# shellcheck shell=bash
# What the installer scripts share (tests/wine/installer.sh and installer_both_builds.sh): running
# the setup and the uninstaller, and reading what they left behind: programs, processes, the
# Startup shortcut, the uninstall entry. Source it after script_setup.sh and checks.sh, with
# `work` a temporary folder of the script's; make_folder sets `folder` and `windows_folder`, which
# the functions below look at.

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'

# Stops the keepers of every folder under `work`, before the folder goes.
stop_installed_keepers() {
    local folder
    for folder in "$work"/*/; do
        [ -f "$folder/Quorvel-keeper.exe" ] &&
            timeout 20 wine "$folder/Quorvel-keeper.exe" --stop >/dev/null 2>&1
    done
}

# The setup log of this Wine session's user, %TEMP%\quorvel-setup.log, into setup_log.
find_setup_log() {
    local temp_folder
    temp_folder="$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')" 2>/dev/null)"
    setup_log="$temp_folder/quorvel-setup.log"
}

programs=(Quorvel.exe Quorvel-keeper.exe Quorvel-probe.exe README.txt uninstall.exe)

run_setup() {
    rm -f "$setup_log"
    timeout 120 wine "$setup_exe" "$@" </dev/null >"$work/setup.out" 2>&1
    setup_status=$?
}

step_logs() {
    find "$1" -maxdepth 1 -regextype posix-extended -regex ".*/tesk_$2[0-9]{6}\.log" | sort
}
has_step_log() { [ -n "$(step_logs "$1" "$2")" ]; }

# The processes of `program` in `folder` (Wine shows them by their Windows path); other tests'
# programs elsewhere on the machine do not count.
process_count() {
    local program="$1" line count=0
    while IFS= read -r line; do
        case "$line" in
            *"$windows_folder\\$program"* | *"$folder/$program"*) count=$((count + 1)) ;;
        esac
    done < <(pgrep -fa "$program" 2>/dev/null)
    echo "$count"
}
keeper_count() { process_count Quorvel-keeper.exe; }
watcher_count() { process_count Quorvel.exe; }
one_keeper_and_one_watcher() { [ "$(keeper_count)" = 1 ] && [ "$(watcher_count)" = 1 ]; }
no_quorvel_process() { [ "$(keeper_count)" = 0 ] && [ "$(watcher_count)" = 0 ]; }

the_startup_shortcut() {
    find "$WINEPREFIX/drive_c" -ipath '*/Start Menu/Programs/Startup/Quorvel.lnk' 2>/dev/null |
        head -n1
}

# The uninstall entry's values as NAME=VALUE lines, from the machine's or the user's key; on
# 64-bit Windows the 32-bit installer's machine entry is in the 32-bit view, Wow6432Node.
uninstall_values() {
    local key
    for key in "HKLM\\$uninstall_key" "HKCU\\$uninstall_key" \
        "HKLM\\${uninstall_key/Software\\/Software\\Wow6432Node\\}"; do
        wine reg query "$key" 2>/dev/null | tr -d '\r' |
            awk '$2 ~ /^REG_/ { name = $1; type = $2; $1 = ""; $2 = "";
                                sub(/^  */, ""); print name "=" $0 }'
    done
}
uninstall_value() { uninstall_values | sed -n "s/^$1=//p" | head -n1; }
has_no_uninstall_entry() { [ -z "$(uninstall_values)" ]; }

# The target, arguments and working folder a .lnk file names (its LinkInfo and string data).
shortcut_fields() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # an item ID list
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # LinkInfo
    size, header, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
    if info_flags & 1:
        end = data.index(b"\0", at + base)
        target = data[at + base:end].decode("cp1252").rstrip("\0")
    at += size
unicode = bool(flags & 0x80)
strings = {}
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"),
                  (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if unicode else 1
        raw = data[at + 2:at + 2 + count * width]
        strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
        at += 2 + count * width
print("target=" + target)
print("arguments=" + strings.get("arguments", ""))
print("folder=" + strings.get("folder", ""))
PY
}

show_state() {
    echo "  setup status $setup_status, setup log:"
    sed 's/^/    /' "$setup_log" 2>/dev/null
    echo "  folder:"
    ls -la "$folder" 2>/dev/null | sed 's/^/    /'
    [ -f "$folder/quorvel-keeper.log" ] && sed 's/^/    keeper log: /' "$folder/quorvel-keeper.log"
    echo "  processes:"
    pgrep -fa 'Quorvel' | sed 's/^/    /'
}

# A program folder with the stand-in Tesk.exe.
make_folder() {
    folder="$work/$1"
    mkdir -p "$folder"
    cp "$fake_tesk_exe" "$folder/Tesk.exe"
    windows_folder="$(windows_path "$folder")"
}

files_identical() {
    local file
    for file in "$@"; do
        cmp -s "$work/kept/$(basename "$file")" "$file" || return 1
    done
}
keep_copies() {
    rm -rf "$work/kept"
    mkdir -p "$work/kept"
    cp -p "$@" "$work/kept/"
}

uninstall() {
    timeout 60 wine "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.out" 2>&1
}

# The machine a program's PE header names: 014c (x86) or 8664 (x86-64).
pe_machine() {
    local offset
    offset="$(od -An -tu4 -j 60 -N4 "$1" 2>/dev/null | tr -d ' ')"
    [ -n "$offset" ] && od -An -tx2 -j $((offset + 4)) -N2 "$1" | tr -d ' '
}

# What the setup log says when an all-users install made its programs safe.
made_safe_line='all users: the programs, uninstall.exe and README.txt made safe: only administrators may change them'

# Wine 8 accepts the security descriptor the installer's step sets but reads back permissions of
# its own making; what it does keep is the Unix mode it maps the descriptor to: Administrators
# and SYSTEM full control, Users read and execute become rwxrwxr-x, which no file of the
# installer's own writing has (tesk.ini is rw-r--r--).
unix_modes() {
    local file
    for file in "$@"; do
        stat -c '%a' "$folder/$file"
    done | tr '\n' ' '
}
carry_protection() {
    local file
    for file in "$@"; do
        [ "$(stat -c '%a' "$folder/$file" 2>/dev/null)" = 775 ] || return 1
    done
}
not() { ! "$@"; }
