#!/usr/bin/env bash
# The program with no display to open: a French message on standard error
# and exit code 1, not Qt's abort and a core dump; nothing written to the
# store. Help and version still answer.
set -euo pipefail
: "${ZOVA_BIN:?path of the program}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/config" "$work/runtime"

# environment | arguments | exit code | first line of standard error ("" none)
message="zova : aucun affichage n'a pu être ouvert ; ZOVA se joue dans une session graphique (X11 ou Wayland)."
cases=(
    "||1|$message"
    "DISPLAY=:$((RANDOM % 1000 + 4000))||1|$message"
    "QT_QPA_PLATFORM=xcb||1|$message"
    "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere||1|$message"
    "|--help|0|"
    "|--version|0|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r vars args code err <<<"$c"
    rc=0
    # shellcheck disable=SC2086 # the words of the case are meant to split
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
        XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" $vars \
        timeout 20 "$ZOVA_BIN" $args >"$work/out" 2>"$work/err" || rc=$?
    what="'$vars' $args"
    [ "$rc" = "$code" ] || fail "$what: exit code $rc, expected $code ($(cat "$work/err"))"
    if [ -z "$err" ]; then
        [ ! -s "$work/err" ] || fail "$what: standard error: $(cat "$work/err")"
        [ -s "$work/out" ] || fail "$what: nothing on standard output"
    else
        [ "$(cat "$work/err")" = "$err" ] || fail "$what: standard error: $(cat "$work/err")"
    fi
    [ -z "$(ls -A "$work/config")" ] || fail "$what: wrote $(find "$work/config" -type f)"
    echo "ok: $what"
done
