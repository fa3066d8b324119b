#!/usr/bin/env bash
# Room: main.
# Esc on the board hides the program only where "LANCER" or no control has the
# focus: not on "ARRETER", not on a hold box. Closing the board by the window
# manager stores the setting and ends with exit code 0.
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

LANCER=(409 24) ARRETER=(409 88) LAMP_UN=(16 144) ROW_UN=(38 144) HOLD5=(284 80) NEUTRAL=(250 20)

# Esc, then a menu opened from the keyboard: once the menu is shown, the Esc
# before it has been dealt with, so the board must still be there.
esc_does_nothing() {
    xdotool key Escape
    xdotool key alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    rw_shown "$pid" "$main" || rw_fail "Esc hid the program while $1 had the focus"
    # Closed by a click on an empty spot: Esc would leave the menu bar with
    # the keyboard.
    rw_click_board "$main" "${NEUTRAL[@]}"
    rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
}

hold5_picture() {
    rw_board_picture "$main" "$RW_WORK/board.png"
    convert "$RW_WORK/board.png" -crop 17x17+$((HOLD5[0] - 8))+$((HOLD5[1] - 8)) +repage "$1"
}

rw_activate "$main"
rw_click_board "$main" "${LANCER[@]}"
rw_point_board "$main" "${NEUTRAL[@]}" # rest the pointer where it changes nothing

# The fifth hold box, before "LANCER" in the tab order.
xdotool key shift+Tab
esc_does_nothing "the fifth hold box"
hold5_picture "$RW_WORK/hold-before.png"
xdotool key space # proves the focus was there: the box changes
hold5_changed() {
    hold5_picture "$RW_WORK/hold-now.png"
    ! rw_same_picture "$RW_WORK/hold-before.png" "$RW_WORK/hold-now.png"
}
rw_wait 10 "the fifth die to be held" hold5_changed

# "ARRETER", after "LANCER".
xdotool key Tab Tab
esc_does_nothing "ARRETER"
xdotool key space # "ARRETER" pressed from the keyboard: the rows open
rw_click_board "$main" "${ROW_UN[@]}"
lamp_lit() {
    rw_board_picture "$main" "$RW_WORK/lamp.png"
    [ "$(rw_pixel "$RW_WORK/lamp.png" "${LAMP_UN[@]}")" = "255,0,0" ]
}
rw_wait 10 "the lamp of Un to be lit (ARRETER had the focus)" lamp_lit

# After a click on "ARRETER" no control has the focus: Esc hides.
rw_click_board "$main" "${LANCER[@]}"
rw_click_board "$main" "${ARRETER[@]}"
xdotool key Escape
rw_wait 10 "the program to hide after ARRETER" rw_hidden "$pid" "$main"
rw_click_icon 1 2
rw_wait 10 "the board back" rw_shown "$pid" "$main"

# Aid off ("&Options" > "&Aide au Jeu"), then the window manager closes the
# board: "1" is stored, exit code 0.
rw_key "$main" alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key a
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
value=$(rw_ini_value p Software/Zova_GASPERINDO/Config/Default) || rw_fail "no stored setting"
[ "$value" = 1 ] || rw_fail "stored setting '$value', expected 1 (aid off)"
rw_log "ok"
