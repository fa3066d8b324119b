#!/usr/bin/env bash
# Room: platform/a11y.
# What a real screen reader says while the game is played from the keyboard.
#
# Orca runs on the accessibility bus of a private session; its voice is a
# speech-dispatcher of our own whose only synthesiser writes each line it is
# given to a file, so what is heard is what that file holds (Orca's debug log
# is kept beside it). The game is started before Orca, with accessibility off,
# as on a desktop where the screen reader is switched on later: it must join
# the bus by itself. Then, from the keyboard: a throw, a hold box, a row while
# choosing, a fill, Esc and the restore from the notification area, the
# scores window at the end of the game, "Statistiques" and "Bilan de la partie" opened after it. What was said at each moment goes to
# $RW_ARTIFACTS/orca-said.txt.
source "$(dirname "$0")/../../support/realwin.sh"

source "$(dirname "$0")/orca_lib.sh"
orca_start orca-said.txt

set_mark

# A throw: the five dice.
rw_key "$main" Return
expect "after a throw" 'Lancer 1 sur 3 : [1-6], [1-6], [1-6], [1-6], [1-6]'

# A hold box (Tab: ARRETER, then the first box): its die's value.
xdotool key Tab
sleep 0.5
xdotool key Tab
expect "on a hold box" 'Garder le dé n°1 : [1-6]'
xdotool key space
expect "hold box checked" 'checked'

# Two more throws from LANCER; the third leaves the choice.
xdotool key shift+Tab
sleep 0.5
xdotool key shift+Tab
expect "back on LANCER" 'LANCER'
xdotool key Return
expect "second throw" 'Lancer 2 sur 3 : [1-6], [1-6], [1-6], [1-6], [1-6]'
xdotool key Return
expect "third throw" 'Lancer 3 sur 3 : [1-6], [1-6], [1-6], [1-6], [1-6]'

# A row while choosing: its points (Up: the focus may be on the last row).
xdotool key Up
expect "on a row while choosing" '^[A-Z][a-zé ]+ : [0-9]+ points?'
row=$(said_since 0 | grep -E '^[A-Z][a-zé ]+ : [0-9]+ points?' | tail -n 1 | sed 's/ : .*//')

# Esc on the row hides the game; "Ouvrir" in the icon's menu brings it back
# and the row is said again.
xdotool key Escape
rw_wait 10 "the game to hide" rw_hidden "$pid" "$main"
expect "after Esc on a row" 'escape'
rw_open_icon_menu "$pid"
rw_tray_menu_item "$pid" first
rw_wait 10 "the game to come back" rw_shown "$pid" "$main"
expect "after the restore by Ouvrir" "^$row : [0-9]+ points?"

# The fill: the row's points and the new score, then LANCER again.
xdotool key Return
expect "after a fill" "^(notification )?$row : [0-9]+ points?, (BONUS : 30, )?SCORE : [0-9]+"

# Esc on LANCER; a double click on the icon brings the game back, LANCER
# said again.
xdotool key Escape
rw_wait 10 "the game to hide" rw_hidden "$pid" "$main"
expect "after Esc on LANCER" 'escape'
rw_click_icon 1 2
rw_wait 10 "the game to come back" rw_shown "$pid" "$main"
expect "after the restore by a double click" 'LANCER'

# The rest of the game from the keyboard: three throws and the row the focus
# goes to, twelve times; the last fill opens the scores window.
for turn in $(seq 2 13); do
    rw_key "$main" Return Return Return
    sleep 0.5
    [ "$turn" -lt 13 ] || set_mark
    xdotool key Return
    sleep 0.5
done
scores=$(rw_wait_window "$pid" '^SCORES$')
# Orca may still be working through the turns' events.
expect "in the scores window" 'Votre nom' 60

# Esc in the name field hides everything; the field is said again after the
# restore.
xdotool key Escape
rw_wait 10 "the game to hide" rw_hidden "$pid" "$main"
expect "after Esc in the scores window" 'escape'
rw_click_icon 1 2
rw_wait 10 "the scores window to come back" rw_viewable "$scores"
expect "after the restore of the scores window" 'Votre nom'
rw_activate "$scores"
xdotool key Return Return
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"

# "Statistiques": its figures are said as it opens, after the title and
# before the pages' tabs, which have the focus; Tab then reaches the
# contracts' table through nothing a screen reader names.
# The "?" menu is opened by a click on its title: with Orca running, Alt+O
# from xdotool reached Orca ("left alt") but opened no menu.
# open_help_item KEY: an item of the "?" menu, by its letter; what Orca
# says from then on is looked for from `opened`.
open_help_item() {
    local mx my mw mh
    rw_activate "$main"
    read -r mx my mw mh < <(rw_geometry "$main")
    set_mark
    opened=$mark
    xdotool mousemove "$((mx + 63))" "$((my + (mh - RW_CLIENT_H) / 2))" click 1
    rw_wait 10 "the ? menu" rw_popup "$pid"
    xdotool key "$1"
}
open_help_item s
stats=$(rw_wait_window "$pid" '^ZOVA - Statistiques$')
expect "on opening Statistiques" 'Résumé page tab' 30
said_since "$opened" | grep -q 'ZOVA - Statistiques dialog' || rw_fail "the window's title was not said"
said_since "$opened" | grep -q 'Parties jouées[^:]\{0,2\}: [0-9]' || rw_fail "the figures were not said on opening"
xdotool key Tab
expect "Tab to the contracts' table" 'Contrats'
if said_since "$opened" | grep -qi 'layered pane'; then
    rw_fail "'layered pane' said in Statistiques: $(said_since "$opened" | tr '\n' '|')"
fi
rw_close_by_wm "$stats"
rw_wait 10 "the statistics closed" rw_not rw_viewable "$stats"

# "Bilan de la partie": the game's code and the optimal player on the same
# dice are said as it opens.
open_help_item b
bilan=$(rw_wait_window "$pid" '^ZOVA - Bilan de la partie$')
expect "on opening Bilan" 'Le joueur optimal, avec les mêmes dés[^:]{0,2}: [0-9]+[^0-9a-z]{1,2}points?' 30
said_since "$opened" | grep -q 'Code de la partie[^:]\{0,2\}: [0-9A-Z]\{5\}-[0-9A-Z]\{5\}-[0-9A-Z]\{4\}' ||
    rw_fail "the game's code was not said: $(said_since "$opened" | tr '\n' '|')"
said_since "$opened" | grep -q 'Part du hasard[^:]\{0,2\}: .*part du jeu[^:]\{0,2\}: ' || rw_fail "the luck/play split was not said"
rw_close_by_wm "$bilan"
rw_wait 10 "Bilan closed" rw_not rw_viewable "$bilan"
rw_log "ok"
