#!/bin/sh
# The demo's stand-in for the scanning program Tesk.exe. It records that it was started and
# with what, "scans" the sheets (empties the simulated feeder), and, under a display, shows a
# window titled "Tesk" for a few seconds, during which the watcher stands back.
here=$(dirname "$0")
echo "$(date '+%H:%M:%S') Tesk.exe started with: $*" >> "$here/tesk-started.txt"
sleep 1
rm -f "$here/paper"
if [ -n "${DISPLAY:-}" ] && command -v xmessage >/dev/null 2>&1; then
    xmessage -title Tesk -timeout 8 "Tesk started with: $*  (scanning the feeder)" 2>/dev/null
fi
