#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# Esc hides every window of the program into the notification area (Wine's
# icon, docked in trayer, the die drawn in it) and a double click on the icon brings the board
# back. A second start while the first runs: a message box captioned "ZOVA"
# and no board of its own, exit code 0 after OK, and the first copy,
# minimised meanwhile, comes forward.
source "$(dirname "$0")/lib.sh"
rw_desktop
zw_start "$ZW_PROGRAM/zova.exe"
first=$RW_PID
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_no_tray_icon || rw_fail "an icon is shown at start"

rw_key "$main" Escape
hidden() { rw_unmapped "$main" && rw_tray_icon >/dev/null; }
rw_wait 15 "the board to hide into the icon" hidden
rw_shot hidden
# The die is drawn in its slot, not an empty square: navy pixels of its
# outline and pips where Wine docked the icon.
die_pixels() {
    local x y
    read -r x y <<<"$(rw_tray_icon)" || return 1
    import -window root -crop "24x24+$((x - 12))+$((y - 12))" +repage -depth 8 txt:- 2>/dev/null |
        sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '$1 < 80 && $2 < 80 && $3 > 90 { n++ } END { print n + 0 }'
}
rw_wait 15 "the die drawn in the notification area" eval '[ "$(die_pixels)" -ge 10 ]'
rw_click_icon 1 2
shown() { rw_viewable "$main" && rw_no_tray_icon; }
rw_wait 15 "the board back after a double click" shown

# The first copy minimised, then a second start.
xdotool windowminimize "$main"
rw_wait 10 "the board minimised" rw_iconic "$main"
zw_start "$ZW_PROGRAM/zova.exe"
second=$RW_PID
box=$(zw_wait_window '^ZOVA$')
rw_shot refusal
[ "$(xdotool search --onlyvisible --name '^ZOVA v1\.1$' | wc -l)" -le 1 ] || rw_fail "the second copy showed a board"
rw_activate "$box"
xdotool key Return
rw_expect_exit0 "$second" "the refused copy"
rw_wait 15 "the first copy to come forward" rw_normal "$main"
kill -0 "$first" 2>/dev/null || rw_fail "the first copy ended"
zw_close "$main" "$first" "the first copy, closed"
rw_log "ok"
