#!/usr/bin/env bash
# Room: platform/dialogs.
# The secondary windows are dialogs of the board: transient for it, without a
# maximise action, centred on the screen's available area from their frame,
# at the same place at every opening and after Esc and the icon. A minimised
# SCORES window comes back when the board is activated and on a second start.
source "$(dirname "$0")/../../support/realwin.sh"
rw_board_up

# frame_centred WINDOW: the frame's centre (client area plus the window
# manager's frame extents) is the work area's centre, within a pixel.
frame_centred() {
    local x y w h l r t b ax ay aw ah
    read -r x y w h < <(rw_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{ print $1, $2, $3, $4 }')
    read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | tr -dc '0-9 ' | awk '{ print $1, $2, $3, $4 }')
    local dx=$(((2 * (x - l) + w + l + r) - (2 * ax + aw))) dy=$(((2 * (y - t) + h + t + b) - (2 * ay + ah)))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
        { rw_log "window $1 at $x,$y ${w}x$h, frame $l $r $t $b, area $ax $ay ${aw}x$ah"; return 1; }
}
dialog_of_board() {
    xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || rw_fail "$2 is not transient for the board"
    ! xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || rw_fail "$2 can be maximised"
}
open_about() {
    rw_key "$main" alt+question
    rw_wait 10 "the ? menu" rw_popup "$pid"
    xdotool key d
    about=$(rw_wait_window "$pid" '^A propos de')
}

open_about
dialog_of_board "$about" "the About window"
rw_wait 10 "the About window's frame centred" frame_centred "$about"
first=$(rw_geometry "$about")

rw_key "$about" Escape
rw_wait 10 "hidden from the About window" rw_hidden "$pid" "$main"
rw_click_icon 1 2
rw_wait 10 "the About window back" rw_viewable "$about"
[ "$(rw_geometry "$about")" = "$first" ] || rw_fail "the About window moved: $first -> $(rw_geometry "$about")"

rw_close_by_wm "$about"
rw_wait 10 "the About window to close" rw_not rw_viewable "$about"
open_about
[ "$(rw_geometry "$about")" = "$first" ] || rw_fail "second opening elsewhere: $first -> $(rw_geometry "$about")"
rw_close_by_wm "$about"
rw_wait 10 "the About window to close" rw_not rw_viewable "$about"

# SCORES from the menu, minimised: the board activated brings it back; then
# minimised again, a second start does.
rw_key "$main" alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key s
scores=$(rw_wait_window "$pid" '^SCORES$')
dialog_of_board "$scores" "the SCORES window"
rw_wait 10 "the SCORES window's frame centred" frame_centred "$scores"
xdotool windowminimize "$scores"
rw_wait 10 "the SCORES window minimised" rw_iconic "$scores"
xdotool windowactivate "$main"
rw_wait 10 "the SCORES window back with the board" rw_normal "$scores"

xdotool windowminimize "$scores"
rw_wait 10 "the SCORES window minimised again" rw_iconic "$scores"
rw_refused_start p "the refused copy"
rw_wait 10 "the SCORES window back on a second start" rw_normal "$scores"

rw_key "$scores" Return # "&FERMER"
rw_wait 10 "the SCORES window to close" rw_not rw_viewable "$scores"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
