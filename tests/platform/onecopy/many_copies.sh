#!/usr/bin/env bash
# Room: platform/onecopy.
# Twenty copies of the program started at the same instant by one user leave
# exactly one board; each of the other nineteen shows its "ZOVA" message and
# ends with exit code 0 once it is answered. After kill -9 of the copy left
# running, the next start runs.
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop

N=20
dir="$RW_WORK/p"
mkdir -p "$dir/config" "$dir/runtime"
chmod 700 "$dir/config" "$dir/runtime"

# All copies wait on a shared lock held here, then start together when it
# is let go.
gate="$RW_WORK/gate"
exec 9>"$gate"
flock -x 9
pids=()
for i in $(seq 1 $N); do
    (cd "$ZOVA_ROOT" && exec env XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$dir/cache}" \
        QT_QPA_PLATFORM=xcb sh -c 'flock -s "$0" true && exec "$1"' "$gate" "$ZOVA_BIN") \
        >>"$RW_WORK/zova-copy$i.log" 2>&1 &
    pids+=("$!")
    RW_PROGRAMS+=("$!")
done
# Every copy waiting at the gate: its shared lock is queued behind ours.
gate_waiters() { grep -c -- "-> FLOCK .*:$(stat -c %i "$gate") " /proc/locks || true; }
all_at_gate() { [ "$(gate_waiters)" -ge "$N" ]; } # counted again at each try
rw_wait 30 "all $N copies at the gate" all_at_gate
flock -u 9
exec 9>&-

board_of() { rw_visible_window "$1" '^ZOVA v1\.1$'; }
box_of() { rw_visible_window "$1" '^ZOVA$'; }
shown_something() { board_of "$1" || box_of "$1"; }
for p in "${pids[@]}"; do
    rw_wait 60 "copy $p to show its board or its message" shown_something "$p"
done

survivor="" refused=0
for p in "${pids[@]}"; do
    if board_of "$p" >/dev/null; then
        [ -z "$survivor" ] || rw_fail "two boards: copies $survivor and $p"
        box_of "$p" >/dev/null && rw_fail "copy $p shows its board and a refusal"
        survivor=$p
    fi
done
[ -n "$survivor" ] || rw_fail "no copy runs"
[ "$(xdotool search --onlyvisible --name '^ZOVA v1\.1$' 2>/dev/null | wc -l)" = 1 ] || rw_fail "more than one board shown"

for p in "${pids[@]}"; do
    [ "$p" = "$survivor" ] && continue
    box_of "$p" >/dev/null || rw_fail "copy $p shows no refusal"
    refused=$((refused + 1))
done
# Answered one by one. A copy answered brings the running one forward, which
# may take the focus between activating a message and typing into it, so a
# Return can land in another copy's message: answer whatever is still open.
for round in $(seq 1 $((3 * N))); do
    open=""
    for p in "${pids[@]}"; do
        [ "$p" != "$survivor" ] && box=$(box_of "$p") && { open=$box; break; }
    done
    [ -n "$open" ] || break
    rw_activate "$open" && xdotool key Return
    for i in $(seq 1 30); do rw_viewable "$open" || break; sleep 0.1; done
done
for p in "${pids[@]}"; do
    [ "$p" = "$survivor" ] && continue
    rw_expect_exit0 "$p" "refused copy $p"
done
[ "$refused" = $((N - 1)) ] || rw_fail "$refused copies refused"
kill -0 "$survivor" && board_of "$survivor" >/dev/null || rw_fail "the running copy did not survive the refusals"

kill -KILL "$survivor"
wait "$survivor" 2>/dev/null || true
rw_start p
next=$RW_PID
main=$(rw_wait_window "$next" '^ZOVA v1\.1$')
! box_of "$next" >/dev/null || rw_fail "the start after kill -9 was refused"
rw_close_by_wm "$main"
rw_expect_exit0 "$next" "the copy started after kill -9"
rw_log "ok"
