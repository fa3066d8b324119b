#!/usr/bin/env bash
# Room: engine, built for Windows and run under Wine.
# The engine built for Windows plays exactly as the engine built for Linux:
# the same seeded whole games by each policy give the same mean, bonus share
# and best-play expectation from zova_selfplay.exe under Wine and from the
# same sources compiled here with the host's compiler.
set -euo pipefail
: "${ZW_BUILD:?the Windows build folder}" "${ZW_PREFIX:?the Wine prefix}" "${ZW_SOURCE:?the sources}"
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-selfplay.XXXXXX")
trap 'WINEPREFIX=$ZW_PREFIX wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$ZW_PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
unset DISPLAY WAYLAND_DISPLAY

exe=$ZW_BUILD/bench/selfplay/zova_selfplay.exe
[ -f "$exe" ] || { echo "no $exe" >&2; exit 1; }
# The compiler's run-time DLLs, found beside the program.
cp "$exe" "$work/"
cp "$ZW_BUILD"/stage/bin/lib*.dll "$work/"
g++ -std=c++17 -O2 -I"$ZW_SOURCE" "$ZW_SOURCE"/engine/*.cpp "$ZW_SOURCE"/bench/selfplay/main.cpp -o "$work/host_selfplay"

status=0
for policy in optimal aid random; do
    args=(--games 300 --seed 20240518 --policy "$policy")
    rc=0
    wine "$work/zova_selfplay.exe" "${args[@]}" </dev/null >"$work/windows.raw" 2>"$work/wine.log" || rc=$?
    [ "$rc" = 0 ] || { echo "zova_selfplay.exe ended with $rc" >&2; cat "$work/wine.log" >&2; exit 1; }
    tr -d '\r' <"$work/windows.raw" | grep -v '^table built' >"$work/windows.txt" || true
    "$work/host_selfplay" "${args[@]}" | grep -v '^table built' >"$work/linux.txt"
    [ -s "$work/linux.txt" ] || { echo "no output from the host build" >&2; exit 1; }
    if diff "$work/linux.txt" "$work/windows.txt" >&2; then
        echo "$policy: $(grep '^policy' "$work/windows.txt")"
    else
        echo "$policy: the Windows engine plays otherwise" >&2
        status=1
    fi
done
exit $status
