#!/usr/bin/env bash
# Room: main.
# Esc in the menu bar as on the classic desktop: Alt+O opens "Options"; a
# first Esc closes the menu and leaves the menu bar visibly held, its title
# highlighted; a second gives the keyboard back to the row it came from
# (Return then fills that row); only a further Esc hides the program.
source "$(dirname "$0")/../support/realwin.sh"
rw_board_up

bar_picture() { # the menu bar above the board
    local x y w h
    read -r x y w h < <(rw_geometry "$main")
    import -window "$main" "$RW_WORK/raw-bar.png"
    convert "$RW_WORK/raw-bar.png" -crop "${w}x$((h - RW_CLIENT_H))+0+0" +repage "$1"
}
lamps_lit() {
    local row n=0
    rw_board_picture "$main" "$RW_WORK/l.png"
    for row in $(seq 0 12); do [ "$(rw_pixel "$RW_WORK/l.png" 16 $((144 + 24 * row)))" = "255,0,0" ] && n=$((n + 1)); done
    echo "$n"
}
keep() { mkdir -p "$RW_ARTIFACTS"; import -window "$main" "$RW_ARTIFACTS/$RW_NAME-$1.png"; }

bar_picture "$RW_WORK/bar-idle.png"
# Three throws: the rows open, the focus on one of them.
for t in 1 2 3; do rw_click_board "$main" 409 24; done
rw_point_board "$main" 250 20

xdotool key alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key Escape
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
held() { bar_picture "$RW_WORK/bar-now.png"; ! rw_same_picture "$RW_WORK/bar-idle.png" "$RW_WORK/bar-now.png"; }
rw_wait 10 "the menu bar's title highlighted after the first Esc" held
keep after-first-esc
rw_shown "$pid" "$main" || rw_fail "the first Esc hid the program"

xdotool key Escape
idle() { bar_picture "$RW_WORK/bar-now.png"; rw_same_picture "$RW_WORK/bar-idle.png" "$RW_WORK/bar-now.png"; }
rw_wait 10 "the menu bar left after the second Esc" idle
keep after-second-esc
sleep 0.3
rw_shown "$pid" "$main" || rw_fail "the second Esc hid the program"
[ "$(lamps_lit)" = 0 ] || rw_fail "a row filled before Return"
xdotool key Return
rw_wait 10 "Return to fill the row that had the focus" eval '[ "$(lamps_lit)" = 1 ]'
rw_popup "$pid" >/dev/null && rw_fail "Return opened a menu instead"

# A new turn, LANCER focused: Esc, Esc, then the third Esc hides.
xdotool key alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key Escape
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
xdotool key Escape
rw_wait 10 "the menu bar left" idle
sleep 0.3
rw_shown "$pid" "$main" || rw_fail "Esc hid the program while leaving the menu bar"
xdotool key Escape
rw_wait 10 "the program to hide on the third Esc" rw_hidden "$pid" "$main"
rw_log "ok"
