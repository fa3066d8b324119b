#!/usr/bin/env bash
# Room: main.
# The board as it looks on a real desktop: pictures of the start, of a turn
# in its choice and of filled rows, of the points message and of the rules
# window are kept in the artefacts folder; the groups' frames and captions,
# the grounds and the board's icon name are checked on them.
source "$(dirname "$0")/../support/realwin.sh"
rw_board_up
check="/usr/bin/python3 $(dirname "$0")/board_look.py"

# settled WINDOW: two pictures in a row alike, i.e. the clicks and keys sent
# so far are drawn (the board's clocks left out).
settled() {
    if [ "$1" = "$main" ]; then
        rw_board_picture "$1" "$RW_WORK/s1.png" && sleep 0.2 && rw_board_picture "$1" "$RW_WORK/s2.png"
    else
        rw_window_picture "$1" "$RW_WORK/s1.png" && sleep 0.2 && rw_window_picture "$1" "$RW_WORK/s2.png"
    fi
    rw_same_picture "$RW_WORK/s1.png" "$RW_WORK/s2.png"
}

keep() { # keep WINDOW NAME: a picture of that window among the artefacts
    rw_wait 15 "the window to settle" settled "$1"
    mkdir -p "$RW_ARTIFACTS"
    import -window "$1" "$RW_ARTIFACTS/$RW_NAME-$2.png"
}

board() { # board NAME: the client area as a picture of its own
    keep "$main" "$1"
    rw_board_picture "$main" "$RW_WORK/$1.ppm"
}

board start

# Three throws: the groups take clicks, the best rows are lime.
for t in 1 2 3; do rw_click_board "$main" 409 24; done
board choosing

# Four rows filled, each after three throws.
for row in 0 1 2 6; do
    rw_click_board "$main" 38 $((112 + 24 + 24 * row + 8))
    for t in 1 2 3; do rw_click_board "$main" 409 24; done
done
board filled

help_menu() { # help_menu LETTER: an item of "&?", from the keyboard
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    xdotool key Right "$1"
}

help_menu p
points=$(rw_wait_window "$pid" '^ZOVA - Points$')
keep "$points" points
rw_key "$points" Return
rw_wait 10 "the points message to close" rw_not rw_viewable "$points"

help_menu a
rules=$(rw_wait_window "$pid" '^ZOVA - R')
keep "$rules" rules
rw_close_by_wm "$rules"
rw_wait 10 "the rules window to close" rw_not rw_viewable "$rules"

# The taskbar shows the application's title; the caption keeps the version.
names=$(xprop -id "$main" WM_NAME _NET_WM_NAME WM_ICON_NAME _NET_WM_ICON_NAME)
for want in 'WM_NAME(.*) = "ZOVA v1.1"' '_NET_WM_NAME(.*) = "ZOVA v1.1"' \
    'WM_ICON_NAME(.*) = "ZOVA"' '_NET_WM_ICON_NAME(.*) = "ZOVA"'; do
    grep -qx "$want" <<<"$names" || rw_fail "no $want in: $names"
done

for shot in start choosing filled; do
    $check "$RW_WORK/$shot.ppm" || rw_fail "the board's look: $shot"
done
