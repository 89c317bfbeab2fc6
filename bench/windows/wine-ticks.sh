#!/usr/bin/env bash
# The 64-bit Windows build against the 32-bit one under Wine, on the same virtual source (the
# realistic scanner), in the same run:
#   - a tick's TWAIN part (select, refresh, read the feeder), median and mean of TICKS ticks, by
#     quorvel_tick_timing.exe of each build, and their ratio;
#   - the idle memory of the real Quorvel.exe of each build after its first ticks (VmRSS and
#     VmHWM of its Wine process).
# The 32-bit build goes through Wine's TWAIN_32.DLL in a 32-bit prefix, the 64-bit one through
# the TWAIN Working Group's TWAINDSM.DLL in a 64-bit prefix: each build's own manager.
#
#   bash bench/windows/wine-ticks.sh [TICKS]     # default 200
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
ticks="${1:-200}"
source_name="Virtual SF-2400 Duplex"

for preset in windows windows64; do
    (cd "$source_dir" && cmake --preset "$preset" >/dev/null &&
        cmake --build "build/$preset" -j2 --target quorvel_tick_timing quorvel quorvel_virtual_ds \
            >/dev/null)
done

# shellcheck source=../../tests/wine/wine_session.sh
source "$source_dir/tests/wine/wine_session.sh"
work="$(mktemp -d)"
trap 'stop_wine_session; rm -rf "$work"' EXIT
cp "$source_dir/tools/simscanner/realistic.conf" "$work/scanner.conf"
unset QUORVEL_SIM_TRACE

declare -A median rss hwm
for preset in windows windows64; do
    bits=32
    [ "$preset" = windows64 ] && bits=64
    build="$source_dir/build/$preset"
    use_wine_prefix "$build/wine-prefix" "$bits"
    start_wine_session >/dev/null
    install_virtual_source "$build/tools/quorvel-virtual.ds"
    QUORVEL_SIM_CONFIG="$(windows_path "$work/scanner.conf")"
    export QUORVEL_SIM_CONFIG

    line="$(wine "$build/bench/windows/quorvel_tick_timing.exe" "$source_name" "$ticks" | tr -d '\r')"
    echo "$preset: $line"
    median[$preset]="$(sed -n 's/.*median_us=\([0-9]*\).*/\1/p' <<<"$line")"

    app="$work/app$bits"
    mkdir -p "$app"
    cp "$build/watcher/Quorvel.exe" "$app/"
    printf 'ScanSource=%s\r\n' "$source_name" >"$app/tesk.ini"
    (cd "$app" && exec wine "$app/Quorvel.exe" x) </dev/null >/dev/null 2>&1 &
    launcher=$!
    sleep 20  # the first tick at 2 s, then three more
    # Wine may start the program through start.exe: the program's own process is the largest
    # of those that name it.
    pid="$(for candidate in $(pgrep -f 'app'"$bits"'.Quorvel\.exe'); do
        echo "$(awk '/^VmRSS/ { print $2 }' "/proc/$candidate/status") $candidate"
    done | sort -n | tail -n1 | cut -d' ' -f2)"
    rss[$preset]="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
    hwm[$preset]="$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")"
    echo "$preset: idle Quorvel.exe VmRSS ${rss[$preset]} KiB, VmHWM ${hwm[$preset]} KiB"
    rm -f "$app/tesk.ini"  # the next tick ends the program
    wait "$launcher" 2>/dev/null || true
    stop_wine_session
done
awk -v a="${median[windows64]}" -v b="${median[windows]}" \
    'BEGIN { printf "tick median, 64-bit / 32-bit: %.2f\n", a / b }'
