#!/usr/bin/env bash
# Builds the 32-bit Windows program and its tests with the windows preset, then runs every test
# executable once under Wine, with a Wine prefix of its own in the build folder and a private
# X server for the windows the tests make, and last the whole-program scripts: the end-to-end
# test (tests/wine/end_to_end.sh), Quorvel.exe through Wine's TWAIN_32.DLL to the virtual data
# source; the probe; the keeper; the watcher beside a planted library
# (tests/wine/planted_library.sh); and the installer, built by the `installer` target, as on
# 32-bit Windows (tests/wine/installer.sh), its pages from the keyboard
# (tests/wine/installer_pages.sh), and on 64-bit Windows, in a 64-bit prefix of its own
# (tests/wine/installer_both_builds.sh). The installer carries the 64-bit programs too, from
# the windows64 preset's build (`run-windows-tests.sh windows64` tests them). Prints a summary in the manner of ctest and fails when any test
# fails or any test program does not finish.
#
# Installs what it needs first (tools/install-windows-deps.sh; as root, or with sudo).
set -uo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# `windows` (the default) or `windows64`: the 64-bit programs run in a 64-bit prefix, through the
# TWAIN Working Group's TWAINDSM.DLL.
preset="${1:-windows}"
case "$preset" in
windows) bits=32 ;;
windows64) bits=64 ;;
*)
    echo "run-windows-tests: unknown preset $preset (windows or windows64)" >&2
    exit 2
    ;;
esac
build_dir="$source_dir/build/$preset"
jobs="${QUORVEL_JOBS:-2}"
per_executable_timeout="${QUORVEL_WINE_TEST_TIMEOUT:-300}"

# shellcheck source=../tests/wine/wine_session.sh
source "$source_dir/tests/wine/wine_session.sh"
use_wine_prefix "$build_dir/wine-prefix" "$bits"
trap stop_wine_session EXIT

now() { wine_session_now; }
elapsed() { wine_session_elapsed "$@"; }

# The executables whose tests CTest knows (every quorvel_add_test), in a stable order. They are
# read from the test files CMake wrote, so helper programs and stale files are left out.
test_executables() {
    find "$build_dir" -name CTestTestfile.cmake -not -path '*/wine-prefix/*' -print0 |
        xargs -0 sed -n 's/^include("\(.*_include\.cmake\)")$/\1/p' |
        xargs -d '\n' sed -n 's/^ *TEST_EXECUTABLE \[==\[\(.*\)\]==\]$/\1/p' |
        sort -u
}

count_lines() {
    local pattern="$1" file="$2"
    grep -cE "$pattern" "$file" || true
}

bash "$source_dir/tools/install-windows-deps.sh" || exit 1

# --- build ---------------------------------------------------------------------------------
build_log="$(mktemp)"
# The one installer, with both builds' programs, is the 32-bit build's; its target builds the
# 64-bit programs in the windows64 preset's build, configured here when it is not yet.
build() {
    cd "$source_dir" && cmake --preset "$preset" && cmake --build "$build_dir" -j"$jobs" || return 1
    [ "$bits" = 64 ] && return 0
    if [ ! -f "$source_dir/build/windows64/CMakeCache.txt" ]; then
        cmake --preset windows64 || return 1
    fi
    cmake --build "$build_dir" -j"$jobs" --target installer
}
if ! (build) >"$build_log" 2>&1; then
    cat "$build_log"
    rm -f "$build_log"
    echo "run-windows-tests: the Windows build failed" >&2
    exit 1
fi
rm -f "$build_log"

# --- run under Wine ------------------------------------------------------------------------
wine_started="$(now)"
start_wine_session || exit 1
# The 64-bit tests stand on the TWAIN Working Group's manager in the prefix's system folder.
if [ "$bits" = 64 ]; then
    install_twain2_manager || exit 1
fi

mapfile -t executables < <(test_executables)
if [ "${#executables[@]}" -eq 0 ]; then
    echo "run-windows-tests: no test executable was built" >&2
    exit 1
fi

log_dir="$build_dir/wine-test-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"

echo "Test project $build_dir (under $(wine --version))"
total_passed=0
total_failed=0
total_skipped=0
failed_executables=()
scripts=9
[ "$bits" = 64 ] && scripts=6  # the installer is the 32-bit build's
runs=$((${#executables[@]} + scripts))  # and the whole-program scripts
index=0

# Runs one test program (a name for it, the folder to run it from, then the command and its
# arguments) and adds up the GoogleTest lines of its output.
run_tests_of() {
    local name="$1" folder="$2"
    shift 2
    index=$((index + 1))
    local log="$log_dir/$name.log"
    local started
    started="$(now)"
    (cd "$folder" && timeout "$per_executable_timeout" "$@") </dev/null >"$log.crlf" 2>&1
    local status=$?
    # Windows writes CR LF; the log keeps plain lines.
    tr -d '\r' <"$log.crlf" >"$log"
    rm -f "$log.crlf"
    local seconds passed failed skipped verdict
    seconds="$(elapsed "$started" "$(now)")"
    passed="$(count_lines '^\[       OK \] ' "$log")"
    failed="$(count_lines '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$log")"
    skipped="$(count_lines '^\[  SKIPPED \] .*\([0-9]+ ms\)$' "$log")"
    verdict="Passed"
    if [ "$status" -ne 0 ] || [ "$failed" -gt 0 ]; then
        verdict="***Failed"
        [ "$status" -eq 124 ] && verdict="***Timeout"
        # An executable that stopped without naming a failed test still counts one failure.
        [ "$failed" -eq 0 ] && failed=1
        failed_executables+=("$name")
    fi
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
    printf '%3d/%d Test #%d: %s %s %s %8s sec  (%d passed, %d failed)\n' \
        "$index" "$runs" "$index" "$name" \
        "$(printf '%*s' $((45 - ${#name})) '' | tr ' ' '.')" "$verdict" "$seconds" \
        "$passed" "$failed"
    if [ "$verdict" != "Passed" ]; then
        sed 's/^/    /' "$log"
    fi
}

for executable in "${executables[@]}"; do
    run_tests_of "$(basename "$executable" .exe)" "$(dirname "$executable")" wine "$executable"
done
# Last, the whole program: Quorvel.exe through Wine's TWAIN_32.DLL to the virtual data source.
run_tests_of quorvel_end_to_end "$build_dir" bash "$source_dir/tests/wine/end_to_end.sh" "$build_dir"
run_tests_of quorvel_probe_under_wine "$build_dir" \
    bash "$source_dir/tests/wine/probe_under_wine.sh" "$build_dir"
run_tests_of quorvel_keeper_under_wine "$build_dir" \
    bash "$source_dir/tests/wine/keeper_under_wine.sh" "$build_dir"
run_tests_of quorvel_golden_traces_under_wine "$build_dir" \
    bash "$source_dir/tests/wine/golden_traces_under_wine.sh" "$build_dir"
run_tests_of quorvel_keeper_events_under_wine "$build_dir" \
    bash "$source_dir/tests/wine/keeper_events_under_wine.sh" "$build_dir"
run_tests_of quorvel_planted_library "$build_dir" \
    bash "$source_dir/tests/wine/planted_library.sh" "$build_dir"
# The installer: install, upgrade and uninstall, silent, in this session's prefix as on 32-bit
# Windows, then in a 64-bit prefix with a driver of each bitness.
if [ "$bits" = 32 ]; then
    run_tests_of quorvel_installer "$build_dir" bash "$source_dir/tests/wine/installer.sh" "$build_dir"
    run_tests_of quorvel_installer_pages "$build_dir" \
        bash "$source_dir/tests/wine/installer_pages.sh" "$build_dir"
    run_tests_of quorvel_installer_both_builds "$build_dir" \
        bash "$source_dir/tests/wine/installer_both_builds.sh" "$build_dir"
fi
wineserver -k >/dev/null 2>&1 || true

total=$((total_passed + total_failed))
percent=100
if [ "$total" -gt 0 ]; then
    percent=$((100 * total_passed / total))
fi
echo
echo "${percent}% tests passed, ${total_failed} tests failed out of ${total}"
echo "Wine stage: $(elapsed "$wine_started" "$(now)") s"
if [ "${#failed_executables[@]}" -gt 0 ]; then
    echo "The following test executables failed (logs in $log_dir):"
    printf '    %s\n' "${failed_executables[@]}"
fi
echo "Windows: ${total_passed} passed, ${total_failed} failed, ${total_skipped} skipped"
[ "$total_failed" -eq 0 ] && [ "$total_passed" -gt 0 ]
