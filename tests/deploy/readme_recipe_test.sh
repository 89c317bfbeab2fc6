#!/usr/bin/env bash
# The README's Linux deploy recipe, run as written: the commands of its `sh deploy-recipe` and
# `sh deploy-recipe-autostart` blocks, in their order, with /srv/tesk made a temporary folder
# holding a Tesk.exe, on the simulated scanner, with the programs as `cmake --install` puts them
# first on the PATH. The commands are read from the README itself, so the two cannot drift.
#
#   readme_recipe_test.sh SOURCE_DIR BUILD_DIR SIMULATED_MANAGER
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
source_dir="$1"
build_dir="$2"
manager="$3"

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.out" 2>&1 ||
    { cat "$work/install.out"; exit 1; }

# The recipe's blocks, in the README's order.
awk '/^```sh deploy-recipe(-autostart)?$/ { inside = 1; next }
     /^```/ { inside = 0 }
     inside { print }' "$source_dir/README.md" >"$work/recipe.sh"
check "the README has a deploy recipe" test -s "$work/recipe.sh"
for step in "quorvel-probe --folder=" "quorvel-deploy install" "--status" "--stop" \
    "quorvel-deploy remove"; do
    check "the recipe holds $step" grep -qF -- "$step" "$work/recipe.sh"
done

folder="$work/srv/tesk"
mkdir -p "$folder"
printf '#!/bin/sh\nexit 0\n' >"$folder/Tesk.exe"
chmod +x "$folder/Tesk.exe"
sed "s|/srv/tesk|$folder|g" "$work/recipe.sh" >"$work/recipe-here.sh"

export HOME="$work/home" PATH="$prefix/bin:$PATH"
unset XDG_CONFIG_HOME DISPLAY JOURNAL_STREAM
mkdir -p "$HOME"
printf '[source]\nProductName = Model X100\ncap CAP_FEEDERLOADED = onevalue bool 0\n' \
    >"$work/scanner.conf"
# The manager is not in a standard place: the session holds the variable, as the README says.
export QUORVEL_TWAIN_DSM="$manager" QUORVEL_SIM_CONFIG="$work/scanner.conf"
cleanups+=("\"$prefix/bin/quorvel-keeper\" --folder=\"$folder\" --stop >/dev/null 2>&1")

(cd "$work" && bash -e -x "$work/recipe-here.sh") >"$work/recipe.out" 2>&1
status=$?
check "the recipe runs to its end" equal "$status" 0
check "the probe's verdict says it will watch the scanner" \
    grep -qF 'Verdict: Quorvel will watch "Model X100" and can see its feeder.' "$work/recipe.out"
check "the status says the folder is watched" grep -qF 'QUORVEL OK - watching "Model X100"' \
    "$work/recipe.out"
check "the keeper's log shows the watcher started" grep -qF ' started: ' "$work/recipe.out"
check "the stop names the folder" grep -qF "stopped the keeper of $folder/" "$work/recipe.out"
check "tesk.ini is as the recipe wrote it" \
    equal "$(od -c "$folder/tesk.ini")" "$(printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' | od -c)"
check "the watcher wrote step logs" has_step_log "$folder" 1
for program in quorvel quorvel-keeper quorvel-probe quorvel-keeper.log; do
    check "remove took $program away" test ! -e "$folder/$program"
done
check "Tesk.exe stays" test -x "$folder/Tesk.exe"
[ "$failures" -eq 0 ] || sed 's/^/    /' "$work/recipe.out"
finish
