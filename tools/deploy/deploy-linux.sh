#!/usr/bin/env bash
# quorvel-deploy: puts Quorvel into the folder that holds Tesk.exe and tesk.ini, and starts it
# at every login of the user who runs it; or takes it out again.
#
#   quorvel-deploy install [--force] [--no-start] [--autostart] FOLDER
#   quorvel-deploy remove FOLDER
#
# install copies quorvel, quorvel-keeper and quorvel-probe into FOLDER, with the X11 module and
# Quorvel's own TWAIN data source manager beside them (the watcher finds
# tesk.ini and Tesk.exe beside its own executable, so it must be a copy there, not a link), then
# enables and starts the systemd user unit quorvel@<FOLDER escaped>.service where the user's
# systemd manager runs, or else (and with --autostart) writes an XDG autostart entry that starts
# quorvel-keeper at login, and starts the keeper now. Run again over a deployed folder, it stops
# Quorvel, replaces the programs and starts it again.
# remove stops Quorvel and takes away what install added: the programs, the unit's enablement or
# the autostart entry, and the keeper's log.
# Neither ever touches tesk.ini, Tesk.exe or a step log.
#
# Options: --force deploys into a folder without Tesk.exe; --no-start enables but starts nothing
# now. The programs are taken from the folder of this script (/usr/bin once installed), or from
# QUORVEL_PROGRAMS when set.
set -euo pipefail

readonly programs=(quorvel quorvel-keeper quorvel-probe)
here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"

fail() {
    echo "quorvel-deploy: $*" >&2
    exit 1
}

usage() {
    echo "usage: quorvel-deploy install [--force] [--no-start] [--autostart] FOLDER" >&2
    echo "       quorvel-deploy remove FOLDER" >&2
    exit 2
}

# --- where things are ------------------------------------------------------------------------
program_source() {
    echo "${QUORVEL_PROGRAMS:-$here}"
}

# The watcher's X11 window system, a module it loads from its own folder when a display is set:
# beside the programs in a build folder, in lib/quorvel of an installation.
x11_module_source() {
    local candidate
    for candidate in "$(program_source)/libquorvel-x11.so" "$here/../lib/quorvel/libquorvel-x11.so"; do
        if [ -f "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
}

# Quorvel's own data source manager, which the programs load from their own folder when no
# other manager is installed: beside the programs in a build folder (manager/ beside watcher/),
# in lib/quorvel of an installation.
manager_source() {
    local candidate
    for candidate in "$(program_source)/libquorvel-twaindsm.so" \
        "$(program_source)/../manager/libquorvel-twaindsm.so" \
        "$here/../lib/quorvel/libquorvel-twaindsm.so"; do
        if [ -f "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
}

autostart_template() {
    local candidate
    for candidate in "$here/../share/quorvel/quorvel-autostart.desktop.in" \
        "$here/quorvel-autostart.desktop.in"; do
        if [ -f "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
    fail "the autostart entry template quorvel-autostart.desktop.in is missing"
}

unit_name() {
    echo "quorvel@$(systemd-escape --path "$1").service"
}

# One entry per folder; the folder's letters and a checksum of it keep names apart.
autostart_entry() {
    local folder="$1" letters sum
    letters="$(printf '%s' "${folder#/}" | tr -c 'A-Za-z0-9' '-' | cut -c1-60)"
    sum="$(printf '%s' "$folder" | cksum | cut -d' ' -f1)"
    echo "${XDG_CONFIG_HOME:-$HOME/.config}/autostart/quorvel-$letters-$sum.desktop"
}

has_user_systemd() {
    command -v systemctl >/dev/null 2>&1 && command -v systemd-escape >/dev/null 2>&1 &&
        systemctl --user show-environment >/dev/null 2>&1
}

# --- the autostart entry ---------------------------------------------------------------------
# An argument of a desktop entry's Exec: double-quoted with ", `, $ and \ escaped inside, then
# as a desktop entry string (\ doubled) with % doubled.
exec_argument() {
    local quoted="$1"
    quoted="${quoted//\\/\\\\}"
    quoted="${quoted//\"/\\\"}"
    quoted="${quoted//\`/\\\`}"
    quoted="${quoted//\$/\\\$}"
    quoted="\"$quoted\""
    quoted="${quoted//\\/\\\\}"
    quoted="${quoted//%/%%}"
    printf '%s' "$quoted"
}

# A plain desktop entry string: \ doubled.
desktop_string() {
    local value="$1"
    printf '%s' "${value//\\/\\\\}"
}

write_autostart_entry() {
    local folder="$1" entry keeper_command path_value
    entry="$(autostart_entry "$folder")"
    keeper_command="$(exec_argument "$folder/quorvel-keeper")"
    path_value="$(desktop_string "$folder")"
    mkdir -p "$(dirname "$entry")"
    # The replacements are quoted: no byte of the folder is taken as pattern syntax.
    local line
    while IFS= read -r line || [ -n "$line" ]; do
        line="${line//@KEEPER_COMMAND@/"$keeper_command"}"
        line="${line//@PROGRAM_FOLDER@/"$path_value"}"
        printf '%s\n' "$line"
    done <"$(autostart_template)" >"$entry.new"
    mv -f "$entry.new" "$entry"
    echo "quorvel-deploy: autostart entry $entry"
}

# --- stopping and starting -------------------------------------------------------------------
stop_quorvel() {
    local folder="$1"
    if has_user_systemd; then
        systemctl --user stop "$(unit_name "$folder")" 2>/dev/null || true
    fi
    if [ -x "$folder/quorvel-keeper" ]; then
        timeout 10 "$folder/quorvel-keeper" --stop >/dev/null 2>&1 || true
    fi
}

start_keeper() {
    local folder="$1"
    (cd "$folder" && setsid -f "$folder/quorvel-keeper" x </dev/null >/dev/null 2>&1)
}

# Each program replaced at once: a running copy keeps its old file.
copy_programs() {
    local folder="$1" source program
    source="$(program_source)"
    for program in "${programs[@]}"; do
        [ -x "$source/$program" ] || fail "$source/$program is missing"
    done
    for program in "${programs[@]}"; do
        install -m 0755 "$source/$program" "$folder/.$program.new"
        mv -f "$folder/.$program.new" "$folder/$program"
    done
    local module
    module="$(x11_module_source)"
    if [ -n "$module" ]; then
        install -m 0644 "$module" "$folder/.libquorvel-x11.so.new"
        mv -f "$folder/.libquorvel-x11.so.new" "$folder/libquorvel-x11.so"
    else
        echo "quorvel-deploy: no libquorvel-x11.so found: the watcher will run without windows" >&2
    fi
    local manager
    manager="$(manager_source)"
    if [ -n "$manager" ]; then
        install -m 0644 "$manager" "$folder/.libquorvel-twaindsm.so.new"
        mv -f "$folder/.libquorvel-twaindsm.so.new" "$folder/libquorvel-twaindsm.so"
    fi
}

# --- the two commands ------------------------------------------------------------------------
deploy() {
    local force=0 start=1 autostart=0
    while [ $# -gt 1 ]; do
        case "$1" in
            --force) force=1 ;;
            --no-start) start=0 ;;
            --autostart) autostart=1 ;;
            *) usage ;;
        esac
        shift
    done
    [ $# -eq 1 ] || usage
    [ -d "$1" ] || fail "no folder $1"
    local folder
    folder="$(cd "$1" && pwd -P)"
    if [ ! -e "$folder/Tesk.exe" ] && [ "$force" -eq 0 ]; then
        fail "no Tesk.exe in $folder (--force deploys all the same)"
    fi
    [ -w "$folder" ] || fail "$folder is not writable: the step logs are written there"
    [ -f "$folder/tesk.ini" ] ||
        echo "quorvel-deploy: no tesk.ini in $folder yet: Quorvel watches from the first login, or the next install, after it is there" >&2

    stop_quorvel "$folder"
    copy_programs "$folder"
    echo "quorvel-deploy: programs copied into $folder"
    if [ "$autostart" -eq 0 ] && has_user_systemd; then
        local unit
        unit="$(unit_name "$folder")"
        systemctl --user enable "$unit"
        if [ "$start" -eq 1 ]; then
            systemctl --user restart "$unit"
        fi
        echo "quorvel-deploy: systemd user unit $unit enabled"
    else
        write_autostart_entry "$folder"
        if [ "$start" -eq 1 ]; then
            start_keeper "$folder"
        fi
    fi
}

undeploy() {
    [ $# -eq 1 ] || usage
    [ -d "$1" ] || fail "no folder $1"
    local folder program
    folder="$(cd "$1" && pwd -P)"
    if has_user_systemd; then
        systemctl --user disable --now "$(unit_name "$folder")" 2>/dev/null || true
    fi
    stop_quorvel "$folder"
    rm -f "$(autostart_entry "$folder")"
    for program in "${programs[@]}"; do
        rm -f "$folder/$program" "$folder/.$program.new"
    done
    rm -f "$folder/libquorvel-x11.so" "$folder/.libquorvel-x11.so.new"
    rm -f "$folder/libquorvel-twaindsm.so" "$folder/.libquorvel-twaindsm.so.new"
    rm -f "$folder/quorvel-keeper.log" "$folder/quorvel-keeper.lock"
    echo "quorvel-deploy: Quorvel removed from $folder (tesk.ini, Tesk.exe and logs kept)"
}

[ $# -ge 1 ] || usage
command="$1"
shift
case "$command" in
    install) deploy "$@" ;;
    remove) undeploy "$@" ;;
    *) usage ;;
esac
