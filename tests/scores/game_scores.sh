#!/usr/bin/env bash
# Room: scores.
# A whole game played with the mouse ends in the scores window; Esc with a name
# half typed hides everything, and after the double click the scores window is
# open and modal again over the board, with the name as it was; Enter saves it.
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

rw_activate "$main"
rw_play_game "$main"
scores=$(rw_wait_window "$pid" '^SCORES$')
rw_shot scores-entry

rw_activate "$scores"
xdotool type --delay 50 "Ali"
xdotool key Escape
hidden_all() { rw_hidden "$pid" "$main" && rw_unmapped "$scores"; }
rw_wait 10 "everything hidden from the scores window" hidden_all
rw_click_icon 1 2
rw_wait 10 "the board back" rw_shown "$pid" "$main"
rw_wait 10 "the scores window back" rw_viewable "$scores"
xprop -id "$scores" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || rw_fail "the scores window is no longer modal"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -c '0-9a-fx\n' ' ')
above() { # the scores window comes after the board in bottom-to-top order
    echo "$stacking" | tr ' ' '\n' | grep -iE "^($(printf '0x%x' "$main")|$(printf '0x%x' "$scores"))$" |
        tail -n 1 | grep -qix "$(printf '0x%x' "$scores")"
}
above || rw_fail "the scores window is not on top of the board"

# The rest of the name in the same field, then Enter saves.
rw_activate "$scores"
xdotool type --delay 50 "ce"
xdotool key Return
saved() { [ "$(rw_ini_value p Software/Zova_GASPERINDO/Scores/Nom1)" = Alice ]; }
rw_wait 10 "the name Alice saved in row 1" saved
score=$(rw_ini_value p Software/Zova_GASPERINDO/Scores/Score1)
[[ "$score" =~ ^[1-9][0-9]*$ ]] || rw_fail "row 1's score is '$score'"

# Enter again closes ("&FERMER"); the program goes on.
xdotool key Return
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"
rw_viewable "$main" || rw_fail "the board went with the scores window"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
