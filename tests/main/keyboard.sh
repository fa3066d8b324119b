#!/usr/bin/env bash
# Room: main.
# The whole game with the keyboard alone, menus included, ending with a name
# typed in the scores window; Esc from the menu bar (after a menu, and after
# the scores window opened from it, and once the menu bar is left) hides the
# program like Esc with no control focused.
source "$(dirname "$0")/../support/realwin.sh"
rw_board_up

board_pixel() { # board_pixel X Y: colour of a point of the board
    rw_board_picture "$main" "$RW_WORK/kb.png"
    rw_pixel "$RW_WORK/kb.png" "$1" "$2"
}
lamp_lit() { [ "$(board_pixel 16 $((144 + 24 * $1)))" = "255,0,0" ]; }
hidden_then_back() { # $1: what had the focus
    rw_wait 10 "the program to hide on Esc from $1" rw_hidden "$pid" "$main"
    rw_click_icon 1 2
    rw_wait 10 "the board back" rw_shown "$pid" "$main"
    rw_activate "$main"
}

# At start "LANCER" has the focus, with no frame until a key is pressed.
[ "$(board_pixel 362 20)" = "0,0,128" ] || rw_fail "a focus frame before any key"

# Aid off from the menu: the rows then take the focus top down.
xdotool key alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key a
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
# Keys used: LANCER framed in yellow on the navy, outside its panel's bevel.
rw_wait 10 "the focus frame around LANCER" eval '[ "$(board_pixel 362 20)" = "255,255,0" ]'
[ "$(board_pixel 365 20)" != "255,255,0" ] || rw_fail "the focus frame covers the panel's bevel"

# Throw, then "ARRETER" from the keyboard; the scores window from the menu
# bar, closed with Return: Esc must still hide the program.
xdotool key Return
xdotool key Tab space

xdotool key alt+o s
scores=$(rw_wait_window "$pid" '^SCORES$')
xdotool key Return
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"
xdotool key Escape
hidden_then_back "the menu bar after the scores window"

# A menu opened and left with Esc: the menu bar keeps the keyboard; a second
# Esc gives it back to the row, a third hides.
xdotool key alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key Escape
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"
xdotool key Escape Escape
hidden_then_back "the row, after leaving the menu bar"

# Turn 1: the focus is on row "Un" (first open row, aid off); Down, Return
# fills "Deux".
xdotool key Down Return
rw_wait 10 "the lamp of Deux" lamp_lit 1
lamp_lit 0 && rw_fail "Un was filled instead of Deux"

# Turn 2: LANCER has the focus again. Throw, Tab to the first hold box and
# hold it, back to LANCER, two more throws: the rows open on "Un".
xdotool key Return Tab Tab space shift+Tab shift+Tab Return Return
xdotool key Return
rw_wait 10 "the lamp of Un" lamp_lit 0

# Eleven more turns: three throws and the first open row.
for turn in $(seq 3 13); do
    xdotool key Return Return Return Return
done
scores=$(rw_wait_window "$pid" '^SCORES$')
rw_activate "$scores"
xdotool type --delay 50 "Clavier"
xdotool key Return
saved() { [ "$(rw_ini_value p Software/Zova_GASPERINDO/Scores/Nom1)" = Clavier ]; }
rw_wait 10 "the name typed in the scores window saved" saved
for row in $(seq 0 12); do lamp_lit "$row" || rw_fail "row $row not filled"; done
xdotool key Return
rw_wait 10 "the scores window to close (FERMER)" rw_not rw_viewable "$scores"

# "&Quitter" from the keyboard.
rw_activate "$main"
xdotool key alt+o q
rw_expect_exit0 "$pid" "Quitter from the keyboard"
rw_log "ok"
