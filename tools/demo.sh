#!/usr/bin/env bash
# Builds quorvel and starts it in a demo folder (./demo) on the simulated scanner, beside a
# demo scanning program. Put paper in the feeder with `touch demo/paper`; stop the watcher with
# Ctrl-C, or delete demo/tesk.ini and it ends at its next tick.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target quorvel quorvel_simdsm

demo="$PWD/demo"
mkdir -p "$demo"
cp build/default/watcher/quorvel "$demo/quorvel"
# The X11 window system, loaded when DISPLAY is set (absent where X11 was missing at build time).
if [ -f build/default/watcher/libquorvel-x11.so ]; then
    cp build/default/watcher/libquorvel-x11.so "$demo/libquorvel-x11.so"
fi
cp tools/demo/tesk-demo.sh "$demo/Tesk.exe"
cp tools/demo/scanner.conf "$demo/scanner.conf"
[ -f "$demo/tesk.ini" ] ||
    printf 'ScanSource=Quorvel Virtual Scanner\r\nlangue=ANG\r\n' > "$demo/tesk.ini"
touch "$demo/tesk-started.txt"

export QUORVEL_TWAIN_DSM="$PWD/build/default/tools/libquorvel-simdsm.so"
export QUORVEL_SIM_CONFIG="$demo/scanner.conf"
export QUORVEL_SIM_TRACE="$demo/twain-trace.txt"

cat <<TEXT
Quorvel demo in $demo
  - step logs appear there as tesk_<step><HHMMSS>.log, one about every five seconds;
  - put paper in the feeder:   touch $demo/paper
    the next tick writes a step-2 log and starts Tesk.exe with GO (shown below);
  - every call to the simulated TWAIN manager is in $demo/twain-trace.txt;
  - stop: Ctrl-C, or rm $demo/tesk.ini
TEXT
tail -n 0 -f "$demo/tesk-started.txt" &
trap 'kill $! 2>/dev/null' EXIT
cd "$demo"
./quorvel demo
