#!/usr/bin/env bash
# Room: platform/onecopy.
# Two copies refused while the game runs: each says a copy is already open.
# When the later message is answered, the earlier one, still on screen, comes
# forward rather than the board, and the next Return closes it instead of
# throwing the dice; the board comes forward once the last message is answered.
source "$(dirname "$0")/../../support/realwin.sh"
rw_board_up
rw_board_picture "$main" "$RW_WORK/before.png"

rw_start p
earlier=$RW_PID
box1=$(rw_wait_window "$earlier" '^ZOVA$')
rw_start p
later=$RW_PID
box2=$(rw_wait_window "$later" '^ZOVA$')
rw_key "$box2" Return
rw_expect_exit0 "$later" "the later refused copy"
# Whatever the window manager does when the later message goes, the answer
# to its request to come forward settles which window holds the keys.
rw_wait_quietly 10 rw_active "$box1" ||
    rw_fail "the earlier message is not active (active: $(xdotool getactivewindow 2>/dev/null))"
rw_shot after-later-message
! rw_above "$main" "$box1" || rw_fail "the board stands above the earlier message"

xdotool key --clearmodifiers Return
rw_expect_exit0 "$earlier" "the earlier refused copy"
rw_wait 10 "the board to come forward" rw_active "$main"
rw_board_picture "$main" "$RW_WORK/after.png"
rw_same_dice "$RW_WORK/before.png" "$RW_WORK/after.png" || rw_fail "the dice changed: a key reached the board"
kill -0 "$pid" || rw_fail "the game ended"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
