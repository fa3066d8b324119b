#!/usr/bin/env bash
# Room: main.
# Hiding and bringing back in the middle of a turn leaves the board as it was:
# dice, held dice, counters, scores, lamps (the two clocks apart).
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

LANCER=(409 24) ARRETER=(409 88) ROW_CHANCE=(40 432) DIE1=(27 43) DIE3=(155 43) NEUTRAL=(250 20)
rw_activate "$main"
# One turn written (Chance), then two throws of the next with two dice held.
rw_click_board "$main" "${LANCER[@]}"
rw_click_board "$main" "${ARRETER[@]}"
rw_click_board "$main" "${ROW_CHANCE[@]}"
rw_click_board "$main" "${LANCER[@]}"
rw_click_board "$main" "${DIE1[@]}"
rw_click_board "$main" "${DIE3[@]}"
rw_click_board "$main" "${LANCER[@]}"
rw_point_board "$main" "${NEUTRAL[@]}"

# The same picture twice in a row: the board has settled.
settled() {
    rw_board_picture "$main" "$RW_WORK/before.png"
    rw_board_picture "$main" "$RW_WORK/again.png"
    rw_same_picture "$RW_WORK/before.png" "$RW_WORK/again.png"
}
rw_wait 10 "the board to settle" settled
cp "$RW_WORK/before.png" "$RW_ARTIFACTS/turn_kept-board.png" 2>/dev/null || true

rw_activate "$main"
xdotool key Escape
rw_wait 10 "the program to hide" rw_hidden "$pid" "$main"
rw_click_icon 1 2
rw_wait 10 "the board back" rw_shown "$pid" "$main"
rw_activate "$main"
rw_point_board "$main" "${NEUTRAL[@]}"

unchanged() {
    rw_board_picture "$main" "$RW_WORK/after.png"
    rw_same_picture "$RW_WORK/before.png" "$RW_WORK/after.png"
}
if ! (rw_wait 10 "the board as it was" unchanged); then
    compare "$RW_WORK/before.png" "$RW_WORK/after.png" "$RW_ARTIFACTS/turn_kept-difference.png" 2>/dev/null || true
    cp "$RW_WORK/after.png" "$RW_ARTIFACTS/turn_kept-after.png"
    rw_fail "the board changed across hide and restore ($(rw_pixels_differ "$RW_WORK/before.png" "$RW_WORK/after.png") pixels)"
fi

# The turn goes on where it was: the third throw ends the throwing.
rw_click_board "$main" "${LANCER[@]}"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
