#!/usr/bin/env bash
# Room: main.
# At the scale factors of today's screens the board is placed inside the
# screen's available area on a 1024 x 768 screen: whole when it fits (1.25,
# 1.5), from the area's top-left when it does not (2), so that its frame and
# menu bar are never off screen.
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop
read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | tr -dc '0-9 ' | awk '{ print $1, $2, $3, $4 }')
for scale in 1.25 1.5 2; do
    export QT_SCALE_FACTOR=$scale
    rw_start "p$scale"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    frame_known() { xprop -id "$main" _NET_FRAME_EXTENTS | grep -q '='; }
    rw_wait 10 "the board's frame" frame_known
    read -r x y w h < <(rw_geometry "$main")
    read -r l r t b < <(xprop -id "$main" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{ print $1, $2, $3, $4 }')
    fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
    rw_log "scale $scale: frame at $fx,$fy ${fw}x$fh in $ax,$ay ${aw}x$ah"
    [ "$fx" -ge "$ax" ] && [ "$fy" -ge "$ay" ] || rw_fail "scale $scale: the board starts off screen at $fx,$fy"
    if [ "$fh" -le "$ah" ]; then
        [ $((fy + fh)) -le $((ay + ah)) ] || rw_fail "scale $scale: the board's bottom is off screen"
    else
        [ "$fy" = "$ay" ] || rw_fail "scale $scale: too tall, but not at the area's top ($fy)"
    fi
    [ $((fx + fw)) -le $((ax + aw)) ] || rw_fail "scale $scale: the board's right edge is off screen"
    rw_close_by_wm "$main"
    rw_expect_exit0 "$pid" "scale $scale: closed"
done
rw_log "ok"
