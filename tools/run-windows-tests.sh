#!/usr/bin/env bash
# Builds the 32-bit Windows program and its tests with the windows preset, then runs every test
# executable once under Wine, with a Wine prefix of its own in the build folder and a private
# X server for the windows the tests make. Prints a summary in the manner of ctest and fails
# when any test fails or any test executable does not finish.
#
# Needs what tools/install-windows-deps.sh installs.
set -uo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$source_dir/build/windows"
jobs="${QUORVEL_JOBS:-2}"
per_executable_timeout="${QUORVEL_WINE_TEST_TIMEOUT:-300}"

export WINEPREFIX="$build_dir/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No offers to install Mono or Gecko (there is nothing to fetch them from, and the offer is a
# dialog nobody would answer) and no menu entries for the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

xvfb_pid=""
cleanup() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

start_x_server() {
    local display_file
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if [ -s "$display_file" ]; then
            break
        fi
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        echo "run-windows-tests: Xvfb did not start" >&2
        rm -f "$display_file"
        return 1
    fi
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
}

prepare_prefix() {
    local started
    started="$(now)"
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
        echo "Wine prefix: $WINEPREFIX (made in $(elapsed "$started" "$(now)") s)"
    fi
}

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

# --- build ---------------------------------------------------------------------------------
build_log="$(mktemp)"
if ! (cd "$source_dir" && cmake --preset windows && cmake --build "$build_dir" -j"$jobs") \
    >"$build_log" 2>&1; then
    cat "$build_log"
    rm -f "$build_log"
    echo "run-windows-tests: the Windows build failed" >&2
    exit 1
fi
rm -f "$build_log"

# --- run under Wine ------------------------------------------------------------------------
wine_started="$(now)"
start_x_server || exit 1
prepare_prefix || exit 1
# One server for all runs, so each executable does not start its own. Wine's own services
# start with the first program of a session and outlive it; they are started here, so that they
# do not inherit a test's output.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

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
index=0
for executable in "${executables[@]}"; do
    index=$((index + 1))
    name="$(basename "$executable" .exe)"
    log="$log_dir/$name.log"
    started="$(now)"
    (cd "$(dirname "$executable")" && timeout "$per_executable_timeout" wine "$executable") \
        </dev/null >"$log.crlf" 2>&1
    status=$?
    # Windows writes CR LF; the log keeps plain lines.
    tr -d '\r' <"$log.crlf" >"$log"
    rm -f "$log.crlf"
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
        "$index" "${#executables[@]}" "$index" "$name" \
        "$(printf '%*s' $((45 - ${#name})) '' | tr ' ' '.')" "$verdict" "$seconds" \
        "$passed" "$failed"
    if [ "$verdict" != "Passed" ]; then
        sed 's/^/    /' "$log"
    fi
done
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
