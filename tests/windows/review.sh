#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The two review items of "?" in a Windows build whose Qt has neither Qt SQL
# nor Qt Charts: after one turn, "Bilan de la partie" opens by keyboard and shows
# the turn once the advice's table is there; "Statistiques" answers with a
# message box captioned "ZOVA" each time it is asked for, the board stays
# usable, and no history file is made.
source "$(dirname "$0")/lib.sh"
rw_desktop
zw_start "$ZW_PROGRAM/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_activate "$main"
sleep 1
for t in 1 2 3; do rw_click_board "$main" 409 24; done
rw_click_board "$main" 38 144 # the first row, after the third throw

help_menu() { # help_menu LETTER: an item of "?", from the keyboard
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" zw_visible_popup
    xdotool key Right "$1"
}

help_menu b
bilan=$(zw_wait_window '^ZOVA - Bilan de la partie$')
sleep 2
rw_shot bilan
rw_key "$bilan" alt+F4
rw_wait 15 "the review closed" rw_not zw_visible_window '^ZOVA - Bilan de la partie$'

for time in 1 2; do
    help_menu s
    box=$(zw_wait_window '^ZOVA$')
    rw_shot "statistiques-$time"
    rw_activate "$box"
    xdotool key Return
    rw_wait 15 "the message closed ($time)" rw_not zw_visible_window '^ZOVA$'
done
if find "$WINEPREFIX/drive_c" -name 'historique.sqlite*' | grep -q .; then
    rw_fail "a history file was made"
fi
zw_close "$main" "$RW_PID" "closed by the window manager"
rw_log "ok"
