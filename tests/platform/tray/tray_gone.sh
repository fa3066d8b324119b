#!/usr/bin/env bash
# Room: platform/tray.
# The notification area (X11 tray) goes away while the program hides in it:
# the program is left minimised, with its taskbar entry, rather than out of
# reach; the window manager brings it back, the turn as it was.
source "$(dirname "$0")/../../support/realwin.sh"
rw_board_up
xdotool key Return # a throw: the turn must survive
rw_board_picture "$main" "$RW_WORK/before.png"

xdotool key Escape
rw_wait 10 "the program hidden in the notification area" rw_hidden "$pid" "$main"
rw_stop_tray
minimised() { rw_iconic "$main" && rw_in_client_list "$main"; }
rw_wait 15 "the board minimised once the notification area is gone" minimised
xdotool windowactivate "$main"
rw_wait 10 "the board back from the window manager" rw_normal "$main"
same_board() { rw_board_picture "$main" "$RW_WORK/after.png" && rw_same_picture "$RW_WORK/before.png" "$RW_WORK/after.png"; }
rw_wait 10 "the board as it was" same_board

rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
