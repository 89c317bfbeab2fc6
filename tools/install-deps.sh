#!/usr/bin/env bash
# Installs what the Linux build, its tests and the demo need on a Debian machine, when missing.
# Safe to run again: it changes nothing when everything is there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(cmake g++ make googletest libbenchmark-dev libx11-dev libxft-dev libxrandr-dev fonts-liberation
          xvfb xauth x11-utils libsane-dev libfreeimage-dev
          systemd desktop-file-utils dpkg-dev lintian)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run as root or install them" >&2
    exit 1
fi
echo "install-deps: installing ${missing[*]}"
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
