#!/usr/bin/env bash
# The Debian package on this machine, end to end, as the README sets a scanner up: dpkg -i,
# quorvel-sane-sources --install, quorvel-deploy install. With no QUORVEL_TWAIN_DSM and no other
# TWAIN manager installed, the installed watcher that quorvel-deploy starts loads Quorvel's own
# manager, which finds the SANE bridge in /usr/lib/twain, which sees paper on the tests' fake
# SANE backend: Tesk.exe is started with GO. The package is purged again on every path, and
# leaves nothing behind.
#
#   deb_install_test.sh BUILD_DIR FAKE_BACKEND_FOLDER
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
build_dir="$1"
backends="$2"

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not installed (package dpkg-dev)"
[ -f "$backends/libsane-quorveltest.so.1" ] || skip "no fake SANE backend (SANE is not built)"
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'installed'; then
    skip "a quorvel package is installed on this machine already"
fi
for manager in /usr/local/lib/libtwaindsm.so /usr/lib/libtwaindsm.so \
    /usr/lib/x86_64-linux-gnu/libtwaindsm.so; do
    [ ! -e "$manager" ] || skip "the standard's TWAIN manager is installed ($manager)"
done

# A source installed under /usr/local/lib/twain is listed first and loaded into the watcher; the
# test needs a machine without any.
if [ -n "$(find /usr/local/lib/twain -name '*.ds' 2>/dev/null | head -n1)" ]; then
    skip "a TWAIN data source is installed under /usr/local/lib/twain"
fi

(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out") \
    >"$work/cpack.out" 2>&1 || { cat "$work/cpack.out"; exit 1; }
package="$(ls "$work"/out/quorvel_*.deb)"

cleanups+=("dpkg --purge quorvel >/dev/null 2>&1")
dpkg -i "$package" >"$work/dpkg.out" 2>&1
check "dpkg -i installs the package" equal "$?" 0 || cat "$work/dpkg.out"
for path in /usr/bin/quorvel /usr/lib/quorvel/libquorvel-twaindsm.so \
    /usr/lib/twain/quorvel-sane/quorvel-sane.ds; do
    check "installed: $path" test -f "$path"
done

# The fake SANE backend, reached through libsane's dll backend.
mkdir -p "$work/sane-config" "$work/fake-sane"
echo quorveltest >"$work/sane-config/dll.conf"
echo 'dev0|Lorvane|Sheet Feeder 9|page-loaded' >"$work/fake-sane/devices"
export SANE_CONFIG_DIR="$work/sane-config" QUORVEL_FAKE_SANE="$work/fake-sane"
export LD_LIBRARY_PATH="$backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
unset QUORVEL_TWAIN_DSM QUORVEL_TWAIN_SOURCES QUORVEL_SIM_CONFIG QUORVEL_SIM_TRACE DISPLAY \
    XDG_CONFIG_HOME
export HOME="$work/home"
mkdir -p "$HOME"

# The README's set-up: one source per SANE device, beside the packaged bridge.
cleanups=("/usr/bin/quorvel-sane-sources --remove >/dev/null 2>&1" "${cleanups[@]}")
/usr/bin/quorvel-sane-sources --install >"$work/sources.out" 2>&1
check "quorvel-sane-sources --install writes the device's copy into the packaged folder" test -f \
    "/usr/lib/twain/quorvel-sane/quorvel-sane@Lorvane@Sheet%20Feeder%209@quorveltest%3Adev0.ds" ||
    cat "$work/sources.out"
probe_output="$(/usr/bin/quorvel-probe --names 2>/dev/null)"
check "the installed probe lists the SANE device through Quorvel's manager" \
    grep -qx "Lorvane Sheet Feeder 9" <<<"$probe_output" || echo "$probe_output"
check "the installed probe names Quorvel's manager" \
    grep -q 'TWAIN data source manager: /usr/lib/quorvel/libquorvel-twaindsm.so' \
    <<<"$(/usr/bin/quorvel-probe 'Lorvane Sheet Feeder 9' 2>&1)"

folder="$work/tesk"
mkdir -p "$folder"
printf 'ScanSource=Lorvane Sheet Feeder 9\r\nlangue=ANG\r\n' >"$folder/tesk.ini"
printf '#!/bin/sh\ncd "$(dirname "$0")" && echo "$*" >> launched\n' >"$folder/Tesk.exe"
chmod +x "$folder/Tesk.exe"
cleanups=("/usr/bin/quorvel-deploy remove \"\$folder\" >/dev/null 2>&1" "${cleanups[@]}")
/usr/bin/quorvel-deploy install --autostart "$folder" >"$work/deploy.out" 2>&1
check "quorvel-deploy install succeeds" equal "$?" 0 || cat "$work/deploy.out"
check "the watcher checks the feeder" wait_until 20 has_step_log "$folder" 1
check "no launch without paper" test ! -e "$folder/launched"
touch "$work/fake-sane/paper-dev0"
check "paper on the sensor starts Tesk.exe with GO" \
    wait_until 30 grep -qxs GO "$folder/launched"

/usr/bin/quorvel-deploy remove "$folder" >"$work/remove.out" 2>&1
check "quorvel-deploy remove succeeds" equal "$?" 0
/usr/bin/quorvel-sane-sources --remove >"$work/sources.out" 2>&1
check "quorvel-sane-sources --remove succeeds" equal "$?" 0
dpkg --purge quorvel >"$work/purge.out" 2>&1
check "dpkg --purge removes the package" equal "$?" 0
for path in /usr/bin/quorvel /usr/lib/quorvel /usr/lib/twain/quorvel-sane; do
    check "purged: $path" test ! -e "$path"
done
[ "$failures" -eq 0 ] || { cat "$work/deploy.out"; cat "$folder"/quorvel-keeper.log 2>/dev/null; }
finish
