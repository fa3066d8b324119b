#!/usr/bin/env bash
# The unpacked program's command line with no display at all: help and
# version on standard output, a bad option refused on standard error.
set -euo pipefail
: "${PKG_OUT:?}" "${PKG_VERSION:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
bin="$PKG_OUT/root/usr/games/zova"
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-cmdline.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/config" "$work/runtime"

# args | exit code | first line of stdout | first line of stderr ("" for none)
cases=(
    "--help|0|Utilisation : zova [options]|"
    "-h|0|Utilisation : zova [options]|"
    "--version|0|zova $PKG_VERSION|"
    "-v|0|zova $PKG_VERSION|"
    "--bogus|1||zova : option inconnue « --bogus »"
    "-platform|1||zova : valeur manquante après « -platform »"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args code out err <<<"$c"
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
        XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        timeout 20 "$bin" $args >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = "$code" ] || fail "$args: exit code $rc, expected $code ($(cat "$work/err"))"
    [ "$(head -n 1 "$work/out")" = "$out" ] || fail "$args: standard output: $(cat "$work/out")"
    if [ -z "$err" ]; then
        [ ! -s "$work/err" ] || fail "$args: standard error: $(cat "$work/err")"
    else
        [ "$(sed -n 1p "$work/err")" = "$err" ] || fail "$args: standard error: $(cat "$work/err")"
        [ "$(sed -n 2p "$work/err")" = "Essayez « zova --help » pour plus d'informations." ] ||
            fail "$args: no help hint: $(cat "$work/err")"
    fi
    echo "ok: zova $args"
done
grep -q -- '--version' <<<"$("$bin" --help)" || fail "--help does not list --version"
