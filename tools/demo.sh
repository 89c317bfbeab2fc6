#!/usr/bin/env bash
# Builds quorvel and starts it in a demo folder (./demo) beside a demo scanning program.
# Stop it with Ctrl-C, or delete demo/tesk.ini and it ends at its next tick.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target quorvel

demo="$PWD/demo"
mkdir -p "$demo"
cp build/default/watcher/quorvel "$demo/quorvel"
[ -f "$demo/tesk.ini" ] || printf 'ScanSource=Quorvel Virtual Scanner\r\nlangue=ANG\r\n' > "$demo/tesk.ini"
cat > "$demo/Tesk.exe" <<'TESK'
#!/bin/sh
# A stand-in for the scanning program: it notes that it was started and with what.
echo "$(date '+%H:%M:%S') Tesk.exe started with: $*" >> "$(dirname "$0")/tesk-started.txt"
TESK
chmod +x "$demo/Tesk.exe"

echo "Demo folder: $demo"
echo "Step logs appear there as tesk_<step><HHMMSS>.log; starts of Tesk.exe in tesk-started.txt."
cd "$demo"
exec ./quorvel demo
