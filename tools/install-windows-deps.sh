#!/usr/bin/env bash
# Installs what the Windows builds and their tests need on a Debian machine: CMake and the
# GoogleTest sources, the MinGW-w64 i686 and x86_64 cross compilers, Wine with its 32-bit part
# (whose TWAIN_32.DLL the 32-bit end-to-end test goes through) and its 64-bit loader (for the
# 64-bit programs), Xvfb for Wine's windows, and NSIS for the installer (python3 reads its
# shortcut in the test, xdotool presses its keys). Safe to run
# again: it installs only what is missing and changes nothing when all is there.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}

has_candidate() {
    apt-cache policy "$1" 2>/dev/null | grep -q 'Candidate: [^(]'
}

wanted=(cmake make googletest g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb
        nsis python3 xdotool)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    needs_update=1
fi

missing=()
for package in "${wanted[@]}"; do
    if ! is_installed "$package"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-windows-deps: everything is installed"
    exit 0
fi

echo "install-windows-deps: installing ${missing[*]}"
# The package lists must know the i386 architecture before wine32:i386 can be found.
if [ "${needs_update:-0}" -eq 1 ] || ! has_candidate wine32:i386 || ! has_candidate g++-mingw-w64-i686 ||
    ! has_candidate g++-mingw-w64-x86-64; then
    as_root apt-get -o DPkg::Lock::Timeout=900 update -q
fi
as_root apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
