#!/usr/bin/env bash
# The installed layout, from `cmake --install` and in the package, and the
# launcher and metadata passing their validators.
set -euo pipefail
: "${PKG_BUILD:?}" "${PKG_OUT:?}" "${PKG_SOURCE:?}" "${PKG_APP_ID:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
id=$PKG_APP_ID
sizes="16 24 32 48 64 128 256"

# share/ as both layouts have it; $1 is the prefix.
check_share() {
    local p=$1 n s
    for n in 1 2 3 4 5 6; do
        cmp -s "$PKG_SOURCE/images/de$n.bmp" "$p/share/zova/images/de$n.bmp" || fail "$p: face $n not the one of images/"
    done
    [ -f "$p/share/applications/$id.desktop" ] || fail "$p: no launcher"
    [ -f "$p/share/metainfo/$id.metainfo.xml" ] || fail "$p: no metadata"
    for s in $sizes; do
        local icon="$p/share/icons/hicolor/${s}x${s}/apps/$id.png"
        [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${s}x${s}" ] || fail "$p: icon $s missing or of another size"
    done
    grep -q '<svg' "$p/share/icons/hicolor/scalable/apps/$id.svg" || fail "$p: no scalable icon"
    gzip -dc "$p/share/man/man6/zova.6.gz" | grep -q '^\.TH ZOVA 6' || fail "$p: no manual page"
    grep -q 'License: MIT' "$p/share/doc/zova/copyright" || fail "$p: no copyright file"
}

# cmake --install, as a user without the package would.
cmake --install "$PKG_BUILD" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/zova" ] || fail "cmake --install: no bin/zova"
check_share "$work/prefix"
[ ! -e "$work/prefix/games" ] || fail "cmake --install: the package's games/ folder too"

# The package: the game where Debian puts games, and its changelog.
root="$PKG_OUT/root"
[ -x "$root/usr/games/zova" ] || fail "package: no /usr/games/zova"
[ ! -e "$root/usr/bin" ] || fail "package: /usr/bin as well"
check_share "$root/usr"
# No path of this build or of its sources in the shipped programs, in either
# encoding a string may be kept in (UTF-8, and UTF-16 for Qt's literals): the
# game would trust a file planted at such a path on another machine.
shipped=("$root/usr/games/zova" $(find "$root/usr/lib" -name 'zova-history*'))
[ "${#shipped[@]}" -eq 2 ] || fail "package: not one history module under /usr/lib: ${shipped[*]}"
for f in "${shipped[@]}"; do
    for encoding in S l; do
        if found=$(strings -e "$encoding" "$f" | grep -F -e "$PKG_SOURCE" -e "$PKG_BUILD"); then
            fail "package: $(basename "$f") holds a build path ($encoding): $(head -n 3 <<<"$found")"
        fi
    done
done
echo "no build path in: ${shipped[*]#"$root"}"
gzip -dc "$root/usr/share/doc/zova/changelog.Debian.gz" | head -n 1 | grep -q "^zova (" || fail "package: no changelog"

# The launcher: valid, and pointing at the program, the icon and the window.
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = zova ] || fail "Exec=$(key Exec)"
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon)"
[ "$(key Categories)" = "Game;BoardGame;" ] || fail "Categories=$(key Categories)"
grep -q '^GenericName\[fr\]=Jeu de dés$' "$desktop" || fail "no French generic name"

# The metadata, alone and with the launcher and icons beside it.
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
echo "ok"
