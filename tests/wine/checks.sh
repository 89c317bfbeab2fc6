# Checks of the scripts that test whole programs under Wine, reported in GoogleTest's manner so
# that tools/run-windows-tests.sh counts them with the unit tests. Source this file; a script
# may define show_state, which a failed check calls to print what it saw.
#
# Set check_suite before sourcing to name the checks' suite (default EndToEnd).
#
#   begin_check Name; expect "what" command args...; end_check; ...; finish_checks

check_suite="${check_suite:-EndToEnd}"
passed=0
failed=0
check_name=""
check_started=0
check_failures=0

milliseconds() { date +%s%3N; }

begin_check() {
    check_name="$check_suite.$1"
    check_started="$(milliseconds)"
    check_failures=0
    echo "[ RUN      ] $check_name"
}

expect() {
    local what="$1"
    shift
    if ! "$@"; then
        echo "$(basename "$0"): Failure: $what"
        check_failures=$((check_failures + 1))
    fi
}

end_check() {
    local took=$(($(milliseconds) - check_started))
    if [ "$check_failures" -eq 0 ]; then
        echo "[       OK ] $check_name ($took ms)"
        passed=$((passed + 1))
    else
        if declare -F show_state >/dev/null; then
            show_state
        fi
        echo "[  FAILED  ] $check_name ($took ms)"
        failed=$((failed + 1))
    fi
}

# The closing lines; the status is that of the checks.
finish_checks() {
    echo "[==========] $((passed + failed)) tests ran."
    if [ "$failed" -eq 0 ]; then
        echo "[  PASSED  ] $passed tests."
    else
        echo "[  FAILED  ] $failed tests."
    fi
    [ "$failed" -eq 0 ]
}

# Polls every fifth of a second until the command succeeds; false after `seconds`.
wait_until() {
    local seconds="$1"
    shift
    local deadline=$(($(milliseconds) + seconds * 1000))
    until "$@"; do
        [ "$(milliseconds)" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

equal() { [ "$1" = "$2" ]; }
contains() { [[ "$1" == *"$2"* ]]; }
no_line_matching() { ! grep -qE "$1" <<<"$2"; }
