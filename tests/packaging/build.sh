#!/usr/bin/env bash
# Makes the Debian package from this build and unpacks it into
# $PKG_OUT/root; checks the package's name and control fields.
set -euo pipefail
: "${PKG_BUILD:?}" "${PKG_OUT:?}" "${PKG_VERSION:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$PKG_OUT"
mkdir -p "$PKG_OUT"
if ! (cd "$PKG_BUILD" && cpack -G DEB -B "$PKG_OUT" --config "$PKG_BUILD/CPackConfig.cmake") >"$PKG_OUT/cpack.log" 2>&1; then
    cat "$PKG_OUT/cpack.log" >&2
    fail "cpack did not make the package"
fi
deb="$PKG_OUT/zova_${PKG_VERSION}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in $PKG_OUT: $(ls "$PKG_OUT")"
dpkg-deb -x "$deb" "$PKG_OUT/root"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zova ] || fail "Package: $(field Package)"
[ "$(field Version)" = "${PKG_VERSION}-1" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^@ ]+\.[a-z]+>$' || fail "Maintainer: $(field Maintainer)"
field Description | sed -n 2p | grep -q . || fail "no long description"
depends=$(field Depends)
echo "Depends: $depends"
# Linked libraries found by dpkg-shlibdeps, and what is only loaded at run
# time: the typeface, Qt's X11 platform and JPEG plugins (in libqt6gui6).
names=$(sed 's/([^)]*)//g; s/ //g' <<<"$depends" | tr ',|' '\n\n')
depends_on() { grep -Fxq "$1" <<<"$names"; }
for need in libc6 libstdc++6 libqt6core6 libqt6widgets6 fonts-liberation; do
    depends_on "$need" || fail "Depends lacks $need"
done
for plugin in platforms/libqxcb.so imageformats/libqjpeg.so; do
    owner=$(dpkg -S "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins/$plugin" | cut -d: -f1)
    depends_on "$owner" || fail "Depends lacks $owner, which holds $plugin"
done
[ "$(sort <<<"$names" | uniq -d)" = "" ] || fail "a package named twice in Depends"
echo "ok: $(basename "$deb")"
