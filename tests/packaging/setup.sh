#!/usr/bin/env bash
# scripts/setup as root, through sudo, and with neither: on a PATH of stand-in
# commands that say which packages are missing and record what apt-get and
# sudo were asked, so nothing is installed and the real user does not matter.
set -euo pipefail
: "${PKG_SOURCE:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"
bash=$(command -v bash)
for tool in grep cat env dirname head bash; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
# Installed unless named in STUB_MISSING ("all": nothing is installed).
[ "$STUB_MISSING" = all ] && exit 1
for p in $STUB_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$STUB_UID"
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$STUB_LOG"
EOF
cat >"$work/sudo" <<'EOF'
#!/bin/bash
echo "sudo" >>"$STUB_LOG"
exec "$@"
EOF
chmod +x "$bin"/* "$work/sudo"

# uid | sudo there | missing | exit code | what apt-get and sudo were asked ("" none)
cases=(
    "0|yes||0|"
    "1000|yes||0|"
    "0|yes|xdotool weston|0|apt-get update -qq;apt-get install -y -qq --no-install-recommends xdotool weston"
    "1000|yes|xdotool|0|sudo;apt-get update -qq;sudo;apt-get install -y -qq --no-install-recommends xdotool"
    "1000|no|xdotool weston|1|"
    "1000|no||0|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r uid sudo missing code asked <<<"$c"
    what="uid $uid, sudo $sudo, missing '$missing'"
    rm -f "$bin/sudo"
    [ "$sudo" = no ] || ln -s "$work/sudo" "$bin/sudo"
    : >"$work/log"
    rc=0
    env -i PATH="$bin" HOME="$work/home" STUB_UID="$uid" STUB_MISSING="$missing" STUB_LOG="$work/log" \
        "$bash" "$PKG_SOURCE/scripts/setup" >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = "$code" ] || fail "$what: exit code $rc, expected $code ($(cat "$work/err"))"
    [ "$(paste -sd";" "$work/log")" = "$asked" ] ||
        fail "$what: asked '$(cat "$work/log")', expected '$asked'"
    if [ "$code" = 1 ]; then
        # The packages and the exact command to run as root, on standard error.
        grep -qx "scripts/setup test: these Debian packages are missing: $missing" "$work/err" ||
            fail "$what: packages not named: $(cat "$work/err")"
        grep -qx "  apt-get update && apt-get install -y --no-install-recommends $missing" "$work/err" ||
            fail "$what: no command to run as root: $(cat "$work/err")"
        ! grep -qi 'command not found' "$work/err" || fail "$what: $(cat "$work/err")"
    fi
    echo "ok: $what"
done

# Each command asks for its own purpose only. Run with nothing installed and
# no way to become root, each stops at the set-up and names what it would
# install; nothing is built.
# wanted COMMAND [ENV...]: the packages the command names, one a line, sorted.
wanted() {
    local cmd=$1 rc=0
    shift
    env -i PATH="$bin" HOME="$work/home" STUB_UID=1000 STUB_MISSING=all STUB_LOG="$work/log" "$@" \
        "$bash" "$PKG_SOURCE/scripts/$cmd" >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = 1 ] || fail "scripts/$cmd with nothing installed: exit code $rc ($(cat "$work/err"))"
    grep -q "^scripts/setup [a-z]*: these Debian packages are missing: " "$work/err" ||
        fail "scripts/$cmd named no packages: $(cat "$work/err")"
    sed -n 's/^scripts\/setup [a-z]*: these Debian packages are missing: //p' "$work/err" | tr ' ' '\n' | sort -u
}
rm -f "$bin/sudo"
# has LIST WHAT PACKAGE...: each package is in the list; lacks: none is.
has() { local l=$1 w=$2 p; shift 2; for p; do grep -qx -- "$p" <<<"$l" || fail "$w does not install $p"; done; }
lacks() { local l=$1 w=$2 p; shift 2; for p; do ! grep -qx -- "$p" <<<"$l" || fail "$w installs $p"; done; }

building="cmake g++ qt6-base-dev qt6-base-private-dev fonts-liberation libqt6sql6-sqlite qt6-charts-dev"
testing="xvfb openbox trayer xdotool imagemagick dbus-daemon python3-pyatspi orca speech-dispatcher weston qt6-wayland clang libclang-rt-14-dev"
checking="lintian desktop-file-utils appstream"
crossing="g++-mingw-w64-x86-64-posix wine wine64 nsis zip ninja-build libwine-dev"

play=$(wanted run)
has "$play" "scripts/run" $building
lacks "$play" "scripts/run" $testing $checking $crossing dpkg-dev
grep -q "^  apt-get update && apt-get install -y --no-install-recommends cmake " "$work/err" ||
    fail "scripts/run: no command to run as root: $(cat "$work/err")"
echo "ok: scripts/run asks for the play set ($(wc -l <<<"$play") packages)"

# A Qt for Windows at hand is one made by the recipe scripts/windows-qt names.
winqt="$work/windows-qt"
mkdir -p "$winqt/lib/cmake/Qt6"
: >"$winqt/lib/cmake/Qt6/qt.toolchain.cmake"
sed -n 's/^recipe="\(.*\)"$/\1/p' "$PKG_SOURCE/scripts/windows-qt" >"$winqt/VERSION"
[ -s "$winqt/VERSION" ] || fail "no recipe line in scripts/windows-qt"
tested=$(wanted test ZOVA_WINDOWS_QT="$work/no-windows-qt")
has "$tested" "scripts/test" $building $testing $checking dpkg-dev
lacks "$tested" "scripts/test without a Qt for Windows" $crossing
tested_win=$(wanted test ZOVA_WINDOWS_QT="$winqt")
has "$tested_win" "scripts/test with a Qt for Windows" $building $testing $checking $crossing
echo "ok: scripts/test asks for the test set ($(wc -l <<<"$tested") packages; $(wc -l <<<"$tested_win") with a Qt for Windows)"

cross=$(wanted windows ZOVA_WINDOWS_QT="$winqt")
has "$cross" "scripts/windows" $building $crossing xvfb openbox xdotool x11-xkb-utils
lacks "$cross" "scripts/windows" $checking orca weston clang
echo "ok: scripts/windows asks for the Windows set ($(wc -l <<<"$cross") packages)"

packaged=$(wanted package)
has "$packaged" "scripts/package" $building dpkg-dev
lacks "$packaged" "scripts/package" $testing $checking $crossing
[ "$(comm -13 <(echo "$play") <(echo "$packaged"))" = dpkg-dev ] ||
    fail "scripts/package asks for more than the play set and dpkg-dev: $(comm -13 <(echo "$play") <(echo "$packaged") | paste -sd' ')"
echo "ok: scripts/package asks for the play set and dpkg-dev"

# Everything there: the play set installs nothing, whatever the rest lacks.
: >"$work/log"
env -i PATH="$bin" HOME="$work/home" STUB_UID=0 STUB_MISSING="xvfb lintian wine" STUB_LOG="$work/log" \
    "$bash" "$PKG_SOURCE/scripts/setup" play >"$work/out" 2>"$work/err" || fail "setup play: $(cat "$work/err")"
[ ! -s "$work/log" ] || fail "setup play with its set there asked: $(cat "$work/log")"
# Missing ones outside the purpose are not named.
env -i PATH="$bin" HOME="$work/home" STUB_UID=1000 STUB_MISSING="xdotool cmake lintian" STUB_LOG="$work/log" \
    "$bash" "$PKG_SOURCE/scripts/setup" play >"$work/out" 2>"$work/err" && fail "setup play without cmake succeeded"
grep -qx "scripts/setup play: these Debian packages are missing: cmake" "$work/err" ||
    fail "setup play named more or less than cmake: $(cat "$work/err")"
echo "ok: the play set installs nothing when it is there, and names only its own missing packages"
