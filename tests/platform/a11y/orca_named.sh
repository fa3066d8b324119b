#!/usr/bin/env bash
# Room: platform/a11y.
# What Orca says around the shared games and the scores: a refused code in
# "Rejouer une partie…" is said as it appears and again with the field and
# either button; a replayed game and the day's game are named as they start;
# the scores window's rows are read one at a time with the arrow keys. What
# was said at each moment goes to $RW_ARTIFACTS/orca-named-said.txt.
source "$(dirname "$0")/../../support/realwin.sh"
source "$(dirname "$0")/orca_lib.sh"
orca_start orca-named-said.txt

# options_item LETTER: an item of "&Options", by its letter. The menu is
# opened by a click on its title: with Orca running, Alt+O from xdotool
# reaches Orca and opens no menu.
options_item() {
    local mx my mw mh
    rw_activate "$main"
    read -r mx my mw mh < <(rw_geometry "$main")
    xdotool mousemove "$((mx + 25))" "$((my + (mh - RW_CLIENT_H) / 2))" click 1
    rw_wait 10 "the Options menu" rw_popup "$pid"
    set_mark
    xdotool key "$1"
}

# "Rejouer une partie…": the field is said with its hint.
options_item r
ask=$(rw_wait_window "$pid" '^ZOVA - Rejouer une partie$')
expect "the code window opens" 'Code de la partie'
# Not a code: the message is said once the field has it selected.
xdotool type abc
xdotool key Return
expect "a text that is no code" 'pas un code de partie'
# Tab: "Jouer", then "Annuler", each said with the message.
# expect_with MOMENT REGEX ALSO: as expect, and ALSO said at the same moment.
expect_with() {
    local from=$mark
    expect "$1" "$2"
    said_since "$from" | grep -qE -- "$3" ||
        rw_fail "$1: /$3/ not said with it: $(said_since "$from" | tr '\n' '|')"
}
xdotool key Tab
expect_with "Tab to Jouer" 'Jouer' 'pas un code de partie'
xdotool key Tab
expect_with "Tab to Annuler" 'Annuler' 'pas un code de partie'
xdotool key Tab
expect_with "Tab back to the field" 'Code de la partie' 'pas un code de partie'
# A code of the right form with a wrong check letter: said too.
xdotool key ctrl+a
xdotool type 84Z6P-N99GS-2CFJ
xdotool key Return
expect "a mistyped code" 'ne désigne aucune partie'
# A good code: the window closes and the game is named.
xdotool key ctrl+a
xdotool type 2S6RQ-AYZC2-PB4M
expect "the good code typed" '^M ?$'
xdotool key Return
rw_wait 10 "the code window to close" rw_not rw_viewable "$ask"
expect "a replayed game starts" 'Partie rejouée[^:]{0,2}: code 2S6RQ-AYZC2-PB4M' 20

# "Partie du jour": named with its date and its code.
options_item j
expect "the day's game starts" 'Partie du jour du [0-9]+ [a-zéû]+[^:]{0,2}: code [0-9A-Z]{5}-[0-9A-Z]{5}-[0-9A-Z]{4}' 20

# "Scores": Tab from the buttons reaches the list, on its first row; each
# arrow says one row, and only that one.
options_item s
scores=$(rw_wait_window "$pid" '^SCORES$')
expect "the scores window opens" 'SCORES' 20
xdotool key Tab
expect "Tab to Effacer" 'Effacer'
# expect_alone MOMENT N: row N said, and no other row with it. Orca's voice
# takes "1." as a sentence of its own: the lines are read joined.
said_joined() { said_since "$1" | tr '\n' ' '; }
row_said() { said_joined "$1" | grep -qE -- "(^|[^0-9])$2\. +sans nom, 0 point"; }
expect_alone() {
    local from=$mark
    rw_wait_quietly 15 row_said "$from" "$2" ||
        rw_fail "$1: Orca did not say row $2; it said: $(said_since "$from" | tr '\n' '|')"
    sleep 1 # what follows at the same moment
    { echo "== $1"; said_since "$from"; } >>"$transcript"
    rw_log "$1: $(said_since "$from" | tr '\n' '|')"
    local others
    others=$(said_joined "$from" | grep -oE '(^|[^0-9])[1-5]\. +sans nom' | grep -vE "(^|[^0-9])$2\. " || true)
    [ -z "$others" ] || rw_fail "$1: other rows said with row $2: $(said_joined "$from")"
    mark=$(lines_said)
}
xdotool key Tab
expect_alone "Tab to the rows" 1
xdotool key Down
expect_alone "Down to the second row" 2
xdotool key Down
expect_alone "Down to the third row" 3
xdotool key Up
expect_alone "Up to the second row again" 2
rw_close_by_wm "$scores"
rw_wait 10 "the scores window closed" rw_not rw_viewable "$scores"
rw_log "ok"
