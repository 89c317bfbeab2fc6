# shellcheck shell=bash
# Shared by the deployment tests: a temporary folder removed at the end, checks that print what
# failed, and the skip status CTest knows (77).
set -uo pipefail

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deploy-test.XXXXXX")"
cleanups=()
failures=0

cleanup() {
    local command
    for command in "${cleanups[@]}"; do
        eval "$command" || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

skip() {
    echo "SKIPPED: $*"
    exit 77
}

finish() {
    [ "$failures" -eq 0 ] || echo "$failures check(s) failed"
    [ "$failures" -eq 0 ]
}

equal() { [ "$1" = "$2" ]; }
same_file() { cmp -s "$1" "$2"; }

# Polls every fifth of a second until the command succeeds; false after `seconds`.
wait_until() {
    local seconds="$1"
    shift
    local tries=$((seconds * 5))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

step_logs() {
    find "$1" -maxdepth 1 -regextype posix-extended -regex ".*/tesk_$2[0-9]{6}\.log" | sort
}
has_step_log() { [ -n "$(step_logs "$1" "$2")" ]; }
