#!/bin/sh
# The bridge's install rules under a prefix and under DESTDIR write nothing outside them: every
# file cmake reports installing lies in the test's own folder, the bridge among them.
# Usage: install_prefix_test.sh BUILD_FOLDER
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_inside() {
    how=$1
    installed=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$work/$how.out")
    if [ -z "$installed" ]; then
        echo "FAIL ($how): nothing installed"; cat "$work/$how.out"; exit 1
    fi
    echo "$installed" | while read -r path; do
        case "$path" in
            "$work"/*) ;;
            *) echo "FAIL ($how): wrote $path outside $work"; exit 1 ;;
        esac
    done
    echo "$installed" | grep -q '/lib/twain/quorvel-sane/quorvel-sane\.ds$' ||
        { echo "FAIL ($how): no quorvel-sane.ds under lib/twain/quorvel-sane"; exit 1; }
}

cmake -DCMAKE_INSTALL_PREFIX="$work/prefix" -P "$build/sane/cmake_install.cmake" >"$work/prefix.out" 2>&1
check_inside prefix
DESTDIR="$work/destdir" cmake -DCMAKE_INSTALL_PREFIX=/usr/local -P "$build/sane/cmake_install.cmake" \
    >"$work/destdir.out" 2>&1
check_inside destdir
echo "PASS"
