#!/usr/bin/env bash
# Room: platform/tray.
# Esc on the board hides the whole program into the notification area; the
# icon brings it back by a double click or "Ouvrir" (not by a single click),
# and "Quitter" in its menu ends the program with the setting stored.
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop

# Play aid stored as off, so that the value written at the end can only come
# from the program's own closing.
mkdir -p "$RW_WORK/p/config/GASPERINDO"
printf '[Software]\nZova_GASPERINDO\\Config\\Default=1\n' >"$(rw_ini p)"

rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
rw_no_tray_icon || rw_fail "an icon is shown at start"

# The aid back on ("&Options" > "&Aide au Jeu"), from the keyboard.
rw_key "$main" alt+o
rw_wait 10 "the Options menu" rw_popup "$pid"
xdotool key a
rw_wait 10 "the Options menu to close" rw_not rw_popup "$pid"

# LANCER has the focus at start: Esc hides.
rw_key "$main" Escape
rw_wait 10 "the board to hide into the icon" rw_hidden "$pid" "$main"

# A single click does nothing. The right button's menu, which comes after
# it, shows that the click has been dealt with by then.
rw_click_icon 1
xdotool mousemove_relative 30 60 # away, so the next click is no double click
rw_open_icon_menu "$pid"
rw_hidden "$pid" "$main" || rw_fail "a single click or the menu brought the program back"
rw_shot tray-menu
xdotool key Escape
rw_wait 10 "the icon's menu to close" rw_not rw_popup "$pid"
rw_hidden "$pid" "$main" || rw_fail "closing the icon's menu brought the program back"

# A double click brings it back and removes the icon.
rw_click_icon 1 2
rw_wait 10 "the board back after a double click" rw_shown "$pid" "$main"

# "&Ouvrir" does the same.
rw_key "$main" Escape
rw_wait 10 "the board to hide again" rw_hidden "$pid" "$main"
rw_open_icon_menu "$pid"
rw_tray_menu_item "$pid" first
rw_wait 10 "the board back after Ouvrir" rw_shown "$pid" "$main"

# "&Quitter" while hidden: the program ends, exit code 0, the aid stored on.
rw_key "$main" Escape
rw_wait 10 "the board to hide a third time" rw_hidden "$pid" "$main"
rw_open_icon_menu "$pid"
rw_tray_menu_item "$pid" last
rw_expect_exit0 "$pid" "Quitter in the icon's menu"
value=$(rw_ini_value p Software/Zova_GASPERINDO/Config/Default) || rw_fail "no stored setting"
[ "$value" = 0 ] || rw_fail "stored setting '$value', expected 0 (aid on)"
rw_no_tray_icon || rw_fail "the icon outlived the program"
rw_log "ok"
