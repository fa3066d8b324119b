#!/usr/bin/env bash
# Room: platform/onecopy.
# A second start while the program is hidden: the second copy says a copy is
# already open ("ZOVA" message box), ends with exit code 0, and the hidden copy
# comes back. With the notification area and without it (then Esc minimises),
# and with the board covered by another program's window. The request goes
# over the case's own session bus.
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop
rw_start p
first=$RW_PID
main=$(rw_wait_window "$first" '^ZOVA v1\.1$')

# second_start WHAT HIDDEN-CHECK: a refused copy, the first one hidden.
second_start() {
    rw_start p
    local second=$RW_PID box
    box=$(rw_wait_window "$second" '^ZOVA$')
    # The message comes first; the first copy is still hidden meanwhile, and
    # the second shows no board.
    "$2" "$first" "$main" || rw_fail "$1: the first copy came back before the message was answered"
    ! rw_visible_window "$second" '^ZOVA v1\.1$' >/dev/null || rw_fail "$1: the second copy shows a board"
    rw_shot "$1-message"
    rw_key "$box" Return
    rw_expect_exit0 "$second" "$1: the refused copy"
    rw_wait 10 "$1: the first copy back" rw_shown "$first" "$main"
    kill -0 "$first" || rw_fail "$1: the first copy ended"
}

rw_key "$main" Escape
rw_wait 10 "the program to hide into the icon" rw_hidden "$first" "$main"
second_start tray rw_hidden

# Covered by another program's window: the second start raises the board.
read -r bx by bw bh < <(rw_geometry "$main")
xmessage -title cover -geometry "$((bw + 40))x$((bh + 40))+$((bx - 20))+$((by - 20))" cover >"$RW_WORK/cover.log" 2>&1 &
RW_PROGRAMS+=("$!")
cover_window() { xdotool search --onlyvisible --name '^cover$' 2>/dev/null | head -n 1 | grep .; }
rw_wait 10 "the covering window" cover_window
rw_activate "$(cover_window)"
covered() { rw_viewable "$2" && rw_above "$(cover_window)" "$2"; }
rw_wait 10 "the board to be covered" covered "$first" "$main"
second_start covered covered
rw_wait 10 "the board on top of the covering window" rw_above "$main" "$(cover_window)"

# No notification area: Esc minimises the board instead; a second start still
# brings it back, and so does the window manager (as a taskbar would).
rw_stop_tray
minimised() { rw_iconic "$2" && rw_no_tray_icon; }
rw_key "$main" Escape
rw_wait 10 "the board to be minimised" minimised "$first" "$main"
second_start no-tray minimised
rw_normal "$main" || rw_fail "the board is not back to normal"

rw_key "$main" Escape
rw_wait 10 "the board to be minimised again" minimised "$first" "$main"
xdotool windowactivate "$main" # what a taskbar entry does
rw_wait 10 "the board back from the window manager" rw_normal "$main"
# Brought back for good: Esc minimises again rather than nothing happening.
rw_key "$main" Escape
rw_wait 10 "the board to be minimised a third time" minimised "$first" "$main"
xdotool windowactivate "$main"
rw_wait 10 "the board back again" rw_normal "$main"

rw_close_by_wm "$main"
rw_expect_exit0 "$first" "closed by the window manager"
rw_log "ok"
