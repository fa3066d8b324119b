#!/usr/bin/env bash
# Room: info.
# The "&?" menu opens the rules, points and About windows, "&Options" the
# scores; Esc in each hides the whole program and the double click brings the
# window back as it was: the rules at the same place, the credits still
# moving. "Quitter" in the icon's menu ends the program while one is open.
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

help_menu() { # help_menu LETTER: an item of "&?", from the keyboard
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    xdotool key Right "$1"
}

# hide_and_back WINDOW: Esc in it hides everything; the double click brings
# everything back.
hide_and_back() {
    rw_activate "$1"
    xdotool key Escape
    all_hidden() { rw_hidden "$pid" "$main" && rw_unmapped "$1"; }
    rw_wait 10 "everything hidden" all_hidden "$1"
    rw_click_icon 1 2
    rw_wait 10 "the board back" rw_shown "$pid" "$main"
    rw_wait 10 "the window back" rw_viewable "$1"
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || rw_fail "the window is no longer modal"
}

same_as() { rw_window_picture "$1" "$RW_WORK/now.png" && rw_same_picture "$2" "$RW_WORK/now.png"; }
moving() {
    rw_window_picture "$1" "$RW_WORK/m1.png"
    sleep 0.2 # the credits move by a pixel every 50 ms
    rw_window_picture "$1" "$RW_WORK/m2.png"
    ! rw_same_picture "$RW_WORK/m1.png" "$RW_WORK/m2.png"
}

# Rules: back at the same place on the screen and in the text.
help_menu a
rules=$(rw_wait_window "$pid" '^ZOVA - R')
rw_activate "$rules"
xdotool key ctrl+End # somewhere else than the top of the text
rw_window_picture "$rules" "$RW_WORK/rules-before.png"
place=$(rw_geometry "$rules")
hide_and_back "$rules"
[ "$(rw_geometry "$rules")" = "$place" ] || rw_fail "the rules window moved: $place -> $(rw_geometry "$rules")"
rw_wait 10 "the rules text as it was (caret blink apart)" same_as "$rules" "$RW_WORK/rules-before.png"
rw_close_by_wm "$rules"
rw_wait 10 "the rules window to close" rw_not rw_viewable "$rules"
rw_viewable "$main" || rw_fail "the board went with the rules window"

# Points: a message box of its own.
help_menu p
points=$(rw_wait_window "$pid" '^ZOVA - Points$')
rw_key "$points" Return
rw_wait 10 "the points message to close" rw_not rw_viewable "$points"

# About: the credits move, and still move after hiding.
help_menu d
about=$(rw_wait_window "$pid" '^A propos de')
rw_wait 10 "the credits to move" moving "$about"
hide_and_back "$about"
rw_wait 10 "the credits to move after coming back" moving "$about"
rw_close_by_wm "$about"
rw_wait 10 "the About window to close" rw_not rw_viewable "$about"

# Scores, viewed from the menu.
rw_key "$main" alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key s
scores=$(rw_wait_window "$pid" '^SCORES$')
hide_and_back "$scores"
rw_key "$scores" Return # "&FERMER"
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"

# "Quitter" from the icon while the About window is open: the program ends.
help_menu d
about=$(rw_wait_window "$pid" '^A propos de')
rw_activate "$about"
xdotool key Escape
rw_wait 10 "everything hidden from the About window" rw_hidden "$pid" "$main"
rw_open_icon_menu "$pid"
rw_tray_menu_item "$pid" last
rw_expect_exit0 "$pid" "Quitter with the About window open"
[ "$(rw_ini_value p Software/Zova_GASPERINDO/Config/Default)" = 0 ] || rw_fail "setting not stored as 0"
rw_log "ok"
