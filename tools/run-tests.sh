#!/usr/bin/env bash
# Builds and runs every test: the default build, the address+undefined sanitizer build, the
# fuzzers for a bounded time, and the 64-bit and 32-bit Windows builds under Wine (the 64-bit
# one first: the installer the 32-bit build makes carries its programs). Installs missing Debian
# packages first when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
for preset in default sanitize; do
    echo "=== ${preset} build"
    cmake --preset "${preset}" >/dev/null
    cmake --build --preset "${preset}" -j"${jobs}"
    echo "=== ${preset} tests"
    ctest --preset "${preset}" -j"${jobs}"
done

echo "=== fuzzers, ${FUZZ_SECONDS:-35} s each"
bash tools/run-fuzzers.sh

echo "=== windows builds, tests under Wine"
bash tools/install-windows-deps.sh
windows_status=0
bash tools/run-windows-tests.sh windows64 || windows_status=1
bash tools/run-windows-tests.sh windows || windows_status=1
exit "$windows_status"
