#!/usr/bin/env bash
# quorvel-deploy as `cmake --install` puts it, on a program folder with an awkward name: install
# copies the three programs and writes an XDG autostart entry that desktop-file-validate accepts
# and whose Exec names the keeper of the folder; the keeper it starts runs the watcher on the
# simulated scanner; install again replaces the programs; remove takes away what install added.
# tesk.ini, Tesk.exe and the step logs come through byte for byte.
#
#   deploy_command_test.sh BUILD_DIR SIMULATED_MANAGER
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
build_dir="$1"
manager="$2"

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.out" 2>&1 ||
    { cat "$work/install.out"; exit 1; }
deploy="$prefix/bin/quorvel-deploy"
for program in quorvel quorvel-keeper quorvel-probe quorvel-deploy; do
    check "cmake --install put $program into bin" test -x "$prefix/bin/$program"
done

export HOME="$work/home"
unset XDG_CONFIG_HOME DISPLAY
mkdir -p "$HOME"
folder="$work/Tesk \"scan\" \$HOME %f \\ & ok"
mkdir -p "$folder"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
printf '#!/bin/sh\nexit 0\n' >"$folder/Tesk.exe"
chmod +x "$folder/Tesk.exe"
printf 'Checking scanner\r\n' >"$folder/tesk_1000000.log"
mkdir -p "$work/kept"
cp -p "$folder/tesk.ini" "$folder/Tesk.exe" "$folder/tesk_1000000.log" "$work/kept/"
printf '[source]\nProductName = Model X100\ncap CAP_FEEDERLOADED = onevalue bool 0\n' \
    >"$work/scanner.conf"
export QUORVEL_TWAIN_DSM="$manager" QUORVEL_SIM_CONFIG="$work/scanner.conf"
cleanups+=("\"\$folder/quorvel-keeper\" --stop >/dev/null 2>&1")

kept_intact() {
    local file
    for file in tesk.ini Tesk.exe tesk_1000000.log; do
        cmp -s "$work/kept/$file" "$folder/$file" || return 1
    done
}
# The processes running `program` (by their executable, so no name elsewhere on the machine
# counts; a replaced file shows as " (deleted)").
count_running() {
    local link count=0
    for link in /proc/[0-9]*/exe; do
        case "$(readlink "$link" 2>/dev/null)" in
            "$1" | "$1 (deleted)") count=$((count + 1)) ;;
        esac
    done
    echo "$count"
}
one_keeper_runs() { [ "$(count_running "$folder/quorvel-keeper")" = 1 ]; }
no_process_in_folder() {
    [ "$(count_running "$folder/quorvel-keeper")" = 0 ] && [ "$(count_running "$folder/quorvel")" = 0 ]
}

# --- a folder without Tesk.exe is refused -----------------------------------------------------
mkdir -p "$work/empty"
"$deploy" install --autostart --no-start "$work/empty" >"$work/refused.out" 2>&1
check "install refuses a folder without Tesk.exe" equal "$?" 1
check "and says why" grep -q "no Tesk.exe in $work/empty (--force deploys all the same)" \
    "$work/refused.out"
check "having copied nothing" equal "$(ls -A "$work/empty")" ""

# --- install ----------------------------------------------------------------------------------
"$deploy" install --autostart "$folder" >"$work/install1.out" 2>&1
check "install succeeds" equal "$?" 0
for program in quorvel quorvel-keeper quorvel-probe; do
    check "$program copied into the folder" same_file "$prefix/bin/$program" "$folder/$program"
done
entries=("$HOME"/.config/autostart/quorvel-*.desktop)
check "one autostart entry" equal "${#entries[@]}" 1
entry="${entries[0]}"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >"$work/validate.out" 2>&1
    check "desktop-file-validate passes" equal "$?" 0
    check "without a remark" equal "$(cat "$work/validate.out")" ""
    sed 's/^/  validate: /' "$work/validate.out"
else
    echo "SKIPPED: desktop-file-validate is not installed (package desktop-file-utils)"
fi
# The Exec value: a desktop string (\\ for \) holding a double-quoted argument (\" \` \$ \\
# escaped) and % doubled.
expected_exec='Exec="'"$work"'/Tesk \\"scan\\" \\$HOME %%f \\\\ & ok/quorvel-keeper" x'
check "Exec runs the folder's keeper with x: $(grep '^Exec=' "$entry")" \
    equal "$(grep '^Exec=' "$entry")" "$expected_exec"
check "the keeper's watcher writes a step-1 log within 20 s" wait_until 20 has_step_log "$folder" 1
check "tesk.ini, Tesk.exe and the old log intact" kept_intact

# --- install again: the programs replaced, one keeper -----------------------------------------
"$deploy" install --autostart "$folder" >"$work/install2.out" 2>&1
check "install again succeeds" equal "$?" 0
check "one keeper runs" wait_until 10 one_keeper_runs
check "and one watcher" wait_until 10 eval '[ "$(count_running "$folder/quorvel")" = 1 ]'
check "still one autostart entry" equal "$(ls "$HOME/.config/autostart" | wc -l)" 1

# --- remove -----------------------------------------------------------------------------------
"$deploy" remove "$folder" >"$work/remove.out" 2>&1
check "remove succeeds" equal "$?" 0
for program in quorvel quorvel-keeper quorvel-probe; do
    check "$program gone" test ! -e "$folder/$program"
done
check "the keeper's log and lock gone" \
    test ! -e "$folder/quorvel-keeper.log" -a ! -e "$folder/quorvel-keeper.lock"
check "the autostart entry gone" test ! -e "$entry"
check "no keeper or watcher left" wait_until 10 no_process_in_folder
check "tesk.ini, Tesk.exe and the old log intact" kept_intact
check "the new step logs kept" has_step_log "$folder" 1
if [ "$failures" -ne 0 ]; then
    for out in "$work"/*.out; do sed "s|^|  $(basename "$out"): |" "$out"; done
    [ -f "$folder/quorvel-keeper.log" ] && sed 's/^/  keeper log: /' "$folder/quorvel-keeper.log"
fi
finish
