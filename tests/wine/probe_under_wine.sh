#!/usr/bin/env bash
# quorvel-probe under Wine: the real Quorvel-probe.exe, beside a tesk.ini, through Wine's own
# TWAIN_32.DLL to the virtual data source installed as sane.ds (Wine lists its GPhoto2 source
# after it), or for the 64-bit build through the TWAIN Working Group's TWAINDSM.DLL to the
# virtual source in twain_64 (Wine's camera source left out). Checks that it lists the sources, explains the selection by each pass, prints the
# snapshot with paper and without, and reports a missing manager in one line with status 3.
#
#   bash tests/wine/probe_under_wine.sh BUILD_DIR
#
# Run inside a Wine session (tools/run-windows-tests.sh starts one); without WINEPREFIX it
# starts one of its own in BUILD_DIR/wine-prefix.
set -uo pipefail

# shellcheck source=script_setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
check_suite=ProbeUnderWine
# shellcheck source=checks.sh
source "$source_dir/tests/wine/checks.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-probe.XXXXXX")"
manager="$(twain_manager_file)"
finish() {
    [ -f "$work/manager.dll" ] && mv "$work/manager.dll" "$manager"
    rm -rf "$work"
    if [ "$own_session" -eq 1 ]; then
        stop_wine_session
    fi
}
trap finish EXIT

install_virtual_source "$virtual_ds"
cp "$probe_exe" "$work/Quorvel-probe.exe"
printf 'ScanSource=model x100\r\n' >"$work/tesk.ini"
cat >"$work/scanner.conf" <<'CONF'
[source]
ProductName = Model X100
Manufacturer = Lorvane
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
cap CAP_PAPERDETECTABLE = onevalue bool 1
CONF
QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
export QUORVEL_SIM_CONFIG

# Runs the probe with its arguments; its output in $out, its status in $status.
run_probe() {
    out="$(cd "$work" && timeout 60 wine "$work/Quorvel-probe.exe" "$@" 2>"$work/stderr")"
    status=$?
    out="$(printf '%s' "$out" | tr -d '\r')"
}
show_state() {
    echo "  output (status $status):"
    printf '%s\n' "$out" | sed 's/^/    /'
    echo "  standard error:"
    sed 's/^/    /' "$work/stderr"
}

begin_check ListsTheSourcesInTheManagersOrder
run_probe
expect "status 0" equal "$status" 0
expect "the manager of the build's bitness" \
    contains "$out" "TWAIN data source manager: $(twain_manager_windows_path)"
expect "the virtual source first, with its manufacturer" \
    grep -qE '^ +1 +Model X100 +Lorvane' <<<"$out"
if [ "$wine_session_bits" = 32 ]; then
    expect "Wine's own source after it" grep -qE '^ +2 +GPhoto2 Camera' <<<"$out"
else
    expect "no other source" no_line_matching '^ +2 ' "$out"
fi
end_check

begin_check ExplainsTheSelectionByEachPass
expect "the ScanSource of tesk.ini, by the exact pass" \
    contains "$out" 'Match    source 1 "Model X100", by the exact pass'
run_probe "Model X"
expect "a shorter name, by the prefix pass" \
    contains "$out" 'Match    source 1 "Model X100", by the prefix pass: 7 bytes agree'
run_probe " Model X100"
expect "a name with a leading blank matches none" contains "$out" 'Match    none'
expect "and the first source is opened instead" contains "$out" 'Opened   source 1 "Model X100"'
end_check

begin_check PrintsTheSnapshotWithAndWithoutPaper
run_probe --verbose
expect "no paper" grep -qE '^ +FeederLoaded +false$' <<<"$out"
expect "a read that worked is not marked" grep -qE '^ +PaperDetectable +true$' <<<"$out"
expect "a failed read is marked" grep -qE '^ +Gamma +2\.2 +\[read failed: fallback\]' <<<"$out"
touch "$work/paper"
run_probe --json
expect "paper, in the JSON report" grep -qE '"FeederLoaded": \{[^}]*"value": true' <<<"$out"
rm -f "$work/paper"
end_check

begin_check AMissingManagerIsOneLineAndStatusThree
mv "$manager" "$work/manager.dll"
run_probe
mv "$work/manager.dll" "$manager"
expect "status 3" equal "$status" 3
expect "one line on standard error" equal "$(tr -d '\r' <"$work/stderr" | grep -c .)" 1
expect "naming the manager's path" grep -qF "$(twain_manager_windows_path)" "$work/stderr"
if [ "$wine_session_bits" = 64 ]; then
    expect "saying the TWAIN 2 manager is not installed" \
        grep -q 'the TWAIN 2 data source manager is not installed' "$work/stderr"
fi
end_check

finish_checks
