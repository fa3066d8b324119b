#!/usr/bin/env bash
# Makes the Wine prefix the Windows cases share, once per run: a fresh one in
# the build folder, never the user's ~/.wine.
set -euo pipefail
: "${ZW_PREFIX:?the Wine prefix}"
rm -rf "$ZW_PREFIX"
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-wineprefix.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$ZW_PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w
[ -d "$ZW_PREFIX/drive_c/windows" ] || { echo "no Wine prefix made" >&2; cat "$work/wineboot.log" >&2; exit 1; }
echo "Wine prefix ready: $ZW_PREFIX"
