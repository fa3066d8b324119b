#!/usr/bin/env bash
# A session bus that is stopped, not gone, takes connections and never
# answers. The program asks it while its application object is made; it then
# goes on as if there were no bus and says so once, and the board comes up
# (its first start writes the scores' defaults once it is painted).
set -euo pipefail
: "${ZOVA_BIN:?path of the program}" "${ZOVA_ROOT:?folder holding images/}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-stopped-bus.XXXXXX")
pid="" bus=""
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    if [ -n "$bus" ]; then
        kill -CONT "$bus" 2>/dev/null || true
        kill "$bus" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

dbus-daemon --session --nofork --print-address=1 >"$work/address" 2>"$work/bus.log" &
bus=$!
for _ in $(seq 1 100); do
    [ -s "$work/address" ] && break
    sleep 0.05
done
address=$(head -n 1 "$work/address")
[ -n "$address" ] || fail "no session bus for the test: $(cat "$work/bus.log")"
kill -STOP "$bus"

mkdir -m 700 -p "$work/config" "$work/runtime"
(cd "$ZOVA_ROOT" && exec env DBUS_SESSION_BUS_ADDRESS="$address" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=offscreen "$ZOVA_BIN") 2>"$work/err" &
pid=$!
store=$work/config/GASPERINDO/ZOVA.ini
deadline=$((SECONDS + 30))
until [ -f "$store" ] && grep -q 'Score5=0' "$store"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/err")"
    [ "$SECONDS" -lt "$deadline" ] || fail "no board within 30 s beside a stopped bus: $(cat "$work/err")"
    sleep 0.05
done
[ "$(grep -c 'the session bus does not answer; going on without it' "$work/err")" = 1 ] ||
    fail "not said once on standard error: $(cat "$work/err")"
kill "$pid"
wait "$pid" || true
pid=""
echo "ok: the board comes up beside a stopped bus"
