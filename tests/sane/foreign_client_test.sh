#!/bin/bash
# The TWAIN Working Group's sample application, a TWAIN client nobody on this project wrote, over
# the SANE bridge and the tests' fake backend: 50 rounds of connecting, listing, opening,
# negotiating, a refused scan and closing, in one process; its descriptors counted after the
# first round and after the last. MANAGER is the manager library under test (the Working Group's,
# or Quorvel's, which the client finds as libtwaindsm.so); SOURCES the folder it lists sources
# from, shared with other tests and so taken under its lock.
# Usage: foreign_client_test.sh SAMPLE_APP MANAGER SOURCES_FOLDER BRIDGE BACKENDS_FOLDER
set -euo pipefail
app=$1 manager_library=$2 sources=$3 bridge=$4 backends=$5
mkdir -p "$sources"
exec 9>"$sources.lock"
flock 9
work=$(mktemp -d)
manager=$work/manager
mkdir -p "$manager"
ln -s "$manager_library" "$manager/libtwaindsm.so"
export QUORVEL_TWAIN_SOURCES=$sources
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work" "$sources/quorvel-sane-foreign"
}
trap cleanup EXIT
mkdir -p "$work/conf" "$sources/quorvel-sane-foreign"
echo quorveltest >"$work/conf/dll.conf"
echo "dev0|Lorvane|Sheet Feeder 9|page-loaded" >"$work/devices"
touch "$work/paper-dev0"
cp "$bridge" "$sources/quorvel-sane-foreign/quorvel-sane.ds"

mkfifo "$work/in"
SANE_CONFIG_DIR=$work/conf QUORVEL_FAKE_SANE=$work LD_LIBRARY_PATH=$backends:$manager \
    "$app" <"$work/in" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/in"

rounds_done() { grep -c "Data source successfully opened" "$work/out" || true; }
round() { printf 'cdsm\nlds\ncds1\ncaps\nq\nscan\nxds\nxdsm\n' >&3; }
wait_rounds() {
    for _ in $(seq 600); do
        [ "$(rounds_done)" -ge "$1" ] && { sleep 0.2; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "FAIL: the client ended"; tail -20 "$work/out"; exit 1; }
        sleep 0.05
    done
    echo "FAIL: round $1 never opened the source"; tail -20 "$work/out"; exit 1
}
descriptors() { ls "/proc/$pid/fd" | wc -l; }

round
wait_rounds 1
after_first=$(descriptors)
for n in $(seq 2 50); do round; wait_rounds "$n"; done
after_last=$(descriptors)
printf 'q\n' >&3
exec 3>&-
wait "$pid" || true
pid=
echo "descriptors after round 1: $after_first, after round 50: $after_last"
[ "$after_first" -eq "$after_last" ] || { echo "FAIL: descriptors left open"; exit 1; }
grep -q "Lorvane Sheet Feeder 9" "$work/out" || { echo "FAIL: the bridge was not listed"; exit 1; }
echo PASS
