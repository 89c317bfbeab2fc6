#!/usr/bin/env bash
# Times `quorvel-keeper --status` on a program folder holding 100,000 step logs (every second of
# a day for step 1, the rest step 2; one in a thousand a failure, written over the last week),
# beside a keeper's log of 2 MiB (the log and its older file at their bound). Prints the median
# and the slowest of 11 runs, after one run that warms the system's caches; BENCHMARKS.md holds
# the figures.
#
#   bash bench/status_100k.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
cmake --preset default >/dev/null
cmake --build build/default -j2 --target quorvel-keeper >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build/default/keeper/quorvel-keeper "$folder/"
printf 'ScanSource=Model X100\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
python3 - "$folder" "$count" <<'PY'
import os, sys, time
folder, count = sys.argv[1], int(sys.argv[2])
now = time.time()
for i in range(count):
    step, second = (1, i) if i < 86400 else (2, (i - 86400) * 5 % 86400)
    name = "tesk_%d%02d%02d%02d.log" % (step, second // 3600, second // 60 % 60, second % 60)
    path = os.path.join(folder, name)
    text = b"Quorvel: the TWAIN source refused to open\r\n" if i % 1000 == 0 else b"Checking scanner\r\n"
    with open(path, "wb") as f:
        f.write(text)
    written = now - (i * 6.048) % (7 * 86400)
    os.utime(path, (written, written))
line = b"2026-12-13 04:05:09 watcher 1234 ended: signal SIGSEGV after 3 s; restart in 1 s\n"
for log in ("quorvel-keeper.log", "quorvel-keeper.log.1"):
    with open(os.path.join(folder, log), "wb") as f:
        f.write(line * (1024 * 1024 // len(line)))
PY
python3 - "$folder" <<'PY'
import subprocess, sys, time
keeper = sys.argv[1] + "/quorvel-keeper"
subprocess.run([keeper, "--status"], stdout=subprocess.DEVNULL)
times = []
for _ in range(11):
    start = time.perf_counter()
    subprocess.run([keeper, "--status"], stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
times.sort()
files = len([n for n in __import__("os").listdir(sys.argv[1]) if n.startswith("tesk_")])
print("quorvel-keeper --status on %d step logs: median %.0f ms, slowest %.0f ms (11 runs)"
      % (files, times[5] * 1000, times[-1] * 1000))
PY
