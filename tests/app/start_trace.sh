#!/usr/bin/env bash
# The start-up trace: with ZOVA_TRACE_START every phase from main() to the
# first paint is on standard error, in order, with times that only grow;
# without it not one line of it. A first start writes the scores' defaults
# once the board is painted, not before. And what the start leaves out: no image
# plugin is loaded before the board is painted (the pictures it shows need
# none; a plugin stays in memory for the program's life).
set -euo pipefail
: "${ZOVA_BIN:?path of the program}" "${ZOVA_ROOT:?folder holding images/}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-trace.XXXXXX")
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# start NAME [VAR=VALUE...]: a copy on the offscreen platform with folders of its own
start() {
    local name=$1
    shift
    mkdir -m 700 -p "$work/$name/config" "$work/$name/runtime"
    (cd "$ZOVA_ROOT" && exec env -u ZOVA_TRACE_START XDG_CONFIG_HOME="$work/$name/config" XDG_RUNTIME_DIR="$work/$name/runtime" \
        XDG_DATA_HOME="$work/$name/data" XDG_CACHE_HOME="$work/$name/cache" QT_QPA_PLATFORM=offscreen "$@" "$ZOVA_BIN") \
        2>"$work/$name/err" &
    pid=$!
}
# until SECONDS COMMAND...: waits for COMMAND to succeed
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
}
stop() { kill "$pid"; wait "$pid" || true; pid=""; }

start traced ZOVA_TRACE_START=1
until_true 30 grep -q "score table (after the first paint)$" "$work/traced/err" ||
    fail "no first paint and score table traced: $(cat "$work/traced/err")"
grep -q 'Score5=0' "$work/traced/config/GASPERINDO/ZOVA.ini" || fail "no scores' defaults in the new store"
plugins=$(grep -o '[^/]*/imageformats/[^ ]*' "/proc/$pid/maps" | sort -u || true)
[ -z "$plugins" ] || fail "image plugins loaded at start: $plugins"
stop
phases=$(sed -n 's/^zova start: *[0-9.]* ms *[-+][0-9.]*  cpu *[-+][0-9.]*  //p' "$work/traced/err")
expected="main
application object
identity and fonts
font configuration (read meanwhile)
session bus answers (asked meanwhile)
one-copy check begun
board: constructor entered
board: controls from its form (pixel fonts as they are set)
board: icon name and menu look
board: rows and label sizes
board: keys, focus frame, actions
board: accessibility and advice layer
board: first display (faces, texts)
board: size and place
one-copy check (made meanwhile)
store read (settings)
tray and boss key
shown
first paint
score table (after the first paint)"
[ "$phases" = "$expected" ] || fail "phases:
$phases
expected:
$expected"
awk '/^zova start:/ { t = $3 + 0; if (t < last) bad = 1; last = t } END { exit bad }' "$work/traced/err" ||
    fail "times go back: $(cat "$work/traced/err")"
echo "ok: traced start"

# Untraced, the start says nothing; the store's defaults, written on a first
# start, tell that the board has come up.
start quiet
until_true 30 test -s "$work/quiet/config/GASPERINDO/ZOVA.ini" || fail "the untraced copy did not come up: $(cat "$work/quiet/err")"
stop
! grep -q "^zova start:" "$work/quiet/err" || fail "traced without ZOVA_TRACE_START: $(cat "$work/quiet/err")"
echo "ok: untraced start says nothing"
