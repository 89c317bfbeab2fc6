#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes of the default build: every file under /usr where
# `cmake --install` puts it (the programs, Quorvel's own manager in /usr/lib/quorvel, the SANE
# bridge in /usr/lib/twain/quorvel-sane), nothing in /usr/local, dependencies found by
# dpkg-shlibdeps (libsane's for the bridge), and no lintian error.
#
#   deb_package_test.sh BUILD_DIR
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
build_dir="$1"

command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not installed (package dpkg-dev)"
(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out") \
    >"$work/cpack.out" 2>&1
check "cpack -G DEB succeeds" equal "$?" 0
packages=("$work"/out/quorvel_*.deb)
check "one package, quorvel_<version>_<arch>.deb" test -f "${packages[0]}"
package="${packages[0]}"
[ -f "$package" ] || { cat "$work/cpack.out"; finish; exit 1; }

dpkg-deb --contents "$package" | awk '{ print $6 }' | sed 's|/$||' | sort >"$work/contents"
for path in ./usr/bin/quorvel ./usr/bin/quorvel-keeper ./usr/bin/quorvel-probe \
    ./usr/bin/quorvel-deploy "./usr/lib/systemd/user/quorvel@.service" \
    ./usr/share/quorvel/quorvel-autostart.desktop.in ./usr/share/doc/quorvel/README.md \
    ./usr/share/doc/quorvel/copyright ./usr/share/doc/quorvel/changelog.gz; do
    check "the package holds $path" grep -qxF "$path" "$work/contents"
done
check "the package holds Quorvel's own manager" \
    grep -qxF ./usr/lib/quorvel/libquorvel-twaindsm.so "$work/contents"
if [ "${QUORVEL_HAVE_SANE:-OFF}" = ON ]; then
    for path in ./usr/lib/twain/quorvel-sane/quorvel-sane.ds ./usr/bin/quorvel-sane-sources; do
        check "the package holds $path" grep -qxF "$path" "$work/contents"
    done
fi
check "nothing under /usr/local" equal "$(grep '^\./usr/local' "$work/contents")" ""
check "nothing outside /usr" equal "$(grep -v '^\./usr' "$work/contents" | grep -vx '\.')" ""
check "no test or simulated-scanner file" equal "$(grep -Ei 'test|simdsm|gtest|gmock' "$work/contents")" ""

depends="$(dpkg-deb --field "$package" Depends)"
echo "Depends: $depends"
check "the C library found by dpkg-shlibdeps" grep -q 'libc6 (>= ' <<<"$depends"
check "the X library found by dpkg-shlibdeps" grep -q 'libx11-6' <<<"$depends"
if [ "${QUORVEL_HAVE_SANE:-OFF}" = ON ]; then
    check "the SANE library found by dpkg-shlibdeps" grep -q 'libsane1\|libsane ' <<<"$depends"
fi
check "the version is the project's" equal "$(dpkg-deb --field "$package" Version)" "$QUORVEL_VERSION"

if command -v lintian >/dev/null; then
    lintian --no-cfg "$package" >"$work/lintian.out" 2>&1
    sed 's/^/  lintian: /' "$work/lintian.out"
    check "lintian finds no error" equal "$(grep -c '^E: ' "$work/lintian.out")" 0
else
    echo "SKIPPED: lintian is not installed"
fi
[ "$failures" -eq 0 ] || cat "$work/cpack.out"
finish
