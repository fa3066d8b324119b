#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# Two copies refused while the game runs, as on Linux: when the later
# message is answered, the earlier one still on screen comes forward, not the
# board, and its Return closes it without throwing the dice; the board comes
# forward after the last message.
source "$(dirname "$0")/lib.sh"
rw_desktop
zw_start "$ZW_PROGRAM/zova.exe"
first=$RW_PID
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_activate "$main"
sleep 1
rw_board_picture "$main" "$RW_WORK/before.png"

zw_start "$ZW_PROGRAM/zova.exe"
earlier=$RW_PID
box1=$(zw_wait_window '^ZOVA$')
zw_start "$ZW_PROGRAM/zova.exe"
later=$RW_PID
# Both messages have the same caption: the later one is the other window.
other_message() { xdotool search --onlyvisible --name '^ZOVA$' 2>/dev/null | grep -vx "$box1" | head -n 1 | grep .; }
rw_wait 40 "the later message" other_message
box2=$(other_message)
rw_key "$box2" Return
rw_expect_exit0 "$later" "the later refused copy"
sleep 1
rw_shot after-later-message
rw_active "$box1" || rw_fail "the earlier message is not active (active: $(xdotool getactivewindow 2>/dev/null))"

xdotool key --clearmodifiers Return
rw_expect_exit0 "$earlier" "the earlier refused copy"
rw_wait 15 "the board to come forward" rw_active "$main"
rw_board_picture "$main" "$RW_WORK/after.png"
rw_same_dice "$RW_WORK/before.png" "$RW_WORK/after.png" || rw_fail "the dice changed: a key reached the board"
zw_close "$main" "$first" "closed by the window manager"
rw_log "ok"
