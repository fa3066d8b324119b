#!/usr/bin/env bash
# Room: main.
# Keys held down on the real X server, whose repeats come as releases and
# presses: each hold of Return throws once, and a hold that ends the
# throwing, the focus moving to a row by itself, fills nothing; only a new
# press fills the row. The focus frame shows once the keyboard is used, one
# pixel outside LANCER's panel, and goes at a mouse click.
source "$(dirname "$0")/../support/realwin.sh"
rw_board_up

board() { rw_board_picture "$main" "$RW_WORK/b.png"; }
px() { rw_pixel "$RW_WORK/b.png" "$1" "$2"; }
lamps_lit() { # how many rows are filled
    local row n=0
    board
    for row in $(seq 0 12); do [ "$(px 16 $((144 + 24 * row)))" = "255,0,0" ] && n=$((n + 1)); done
    echo "$n"
}
settled() { rw_board_picture "$main" "$RW_WORK/s1.png" && sleep 0.3 && rw_board_picture "$main" "$RW_WORK/s2.png" && rw_same_picture "$RW_WORK/s1.png" "$RW_WORK/s2.png"; }
# The throw display "LANCE N°" (value at 109,89 of the information group) as a picture.
throw_display() { board; convert "$RW_WORK/b.png" -crop 60x24+418+199 +repage "$1"; }
hold_return() { xdotool keydown Return; sleep 2.5; xdotool keyup Return; rw_wait 10 "the board to settle" settled; }

PANEL_OUT=(362 20) PANEL_BEVEL=(365 20) # one pixel outside LANCER's panel; its bevel's inner light line
board
bevel=$(px "${PANEL_BEVEL[@]}")
[ "$(px "${PANEL_OUT[@]}")" = "0,0,128" ] || rw_fail "a focus frame before any key: $(px "${PANEL_OUT[@]}")"
mkdir -p "$RW_ARTIFACTS"; cp "$RW_WORK/b.png" "$RW_ARTIFACTS/$RW_NAME-start.png"

throw_display "$RW_WORK/t0.png"
hold_return
board
[ "$(px "${PANEL_OUT[@]}")" = "255,255,0" ] || rw_fail "no focus frame after a key"
[ "$(px "${PANEL_BEVEL[@]}")" = "$bevel" ] || rw_fail "the frame covers the panel's bevel"
cp "$RW_WORK/b.png" "$RW_ARTIFACTS/$RW_NAME-keyboard.png"
throw_display "$RW_WORK/t1.png"
rw_same_picture "$RW_WORK/t0.png" "$RW_WORK/t1.png" && rw_fail "holding Return did not throw"
[ "$(lamps_lit)" = 0 ] || rw_fail "holding Return filled a row"
hold_return
throw_display "$RW_WORK/t2.png"
rw_same_picture "$RW_WORK/t1.png" "$RW_WORK/t2.png" && rw_fail "the second hold did not throw"
# Three holds, three throws: the last ends the throwing, the focus goes to a
# row by itself, and the key still held there fills nothing.
hold_return
[ "$(lamps_lit)" = 0 ] || rw_fail "a held Return filled a row after the throwing ended"
xdotool key Return
rw_wait 10 "one row filled by a new press" eval '[ "$(lamps_lit)" = 1 ]'

# A mouse click: the frame goes; the focus stays on LANCER.
rw_click_board "$main" 250 60
rw_wait 10 "the frame to go at a mouse click" eval 'board; [ "$(px "${PANEL_OUT[@]}")" = "0,0,128" ]'
rw_log "ok"
