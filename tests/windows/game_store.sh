#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The store in the registry. A first start and quit writes the play-aid
# setting "0" as the default value of ...\Config, and a start and quit that
# change nothing leave the store as it was; the aid switched off is stored as
# "1" and read back at the next start. A whole game played with the mouse
# ends in the scores window; the name typed is saved as Nom1 with its score
# as Score1 under ...\Scores, read back with `wine reg query`.
source "$(dirname "$0")/lib.sh"
rw_desktop
# A French keyboard, so that the accented letter of the name is a key of its
# own: Wine reads the keyboard map once and misses the keys xdotool adds later.
setxkbmap -layout fr
wine reg delete 'HKCU\Software\Zova_GASPERINDO' /f >/dev/null 2>&1 || true

start_board() {
    zw_start "$ZW_PROGRAM/zova.exe"
    main=$(zw_wait_window '^ZOVA v1\.1$')
    rw_activate "$main"
}
quit_board() { zw_close "$main" "$RW_PID" "$1"; }

start_board
quit_board "first quit"
[ "$(zw_reg 'Software\Zova_GASPERINDO\Config' '')" = 0 ] || rw_fail "default value of Config is not \"0\" after the first quit"
wine reg query 'HKCU\Software\Zova_GASPERINDO\Config' | tr -d '\r' | grep -q '(Default) *REG_SZ *0$' ||
    rw_fail "the setting is not a REG_SZ default value"
before=$(zw_store_dump)
start_board
quit_board "start and quit"
[ "$(zw_store_dump)" = "$before" ] || rw_fail "a start and quit changed the store"

# "&Options" > "&Aide au Jeu" switches the aid off; the quit stores "1".
start_board
rw_key "$main" alt+o
rw_wait 10 "the Options menu" zw_visible_popup
xdotool key a
sleep 0.5
quit_board "quit with the aid off"
[ "$(zw_reg 'Software\Zova_GASPERINDO\Config' '')" = 1 ] || rw_fail "the aid switched off is not stored as \"1\""

# Read back: the aid starts off, so the same quit keeps "1".
start_board
rw_play_game "$main"
scores=$(zw_wait_window '^SCORES$')
rw_shot scores-entry
rw_activate "$scores"
xdotool type --delay 60 "Zoé"
xdotool key Return
# The table is written a value at a time: waited for whole, its last value
# (Score5) included, before it is read.
saved() {
    [ "$(zw_reg 'Software\Zova_GASPERINDO\Scores' Nom1)" = "Zoé" ] &&
        [ "$(zw_reg 'Software\Zova_GASPERINDO\Scores' Score5)" = 0 ]
}
rw_wait 15 "the name saved as Nom1 and the table written whole" saved
score=$(zw_reg 'Software\Zova_GASPERINDO\Scores' Score1)
[[ "$score" =~ ^[1-9][0-9]*$ ]] || rw_fail "Score1 is '$score'"
for row in 2 3 4 5; do
    [ "$(zw_reg 'Software\Zova_GASPERINDO\Scores' "Score$row")" = 0 ] || rw_fail "Score$row is not \"0\""
    zw_reg 'Software\Zova_GASPERINDO\Scores' "Nom$row" >/dev/null || rw_fail "no Nom$row value"
done
xdotool key Return
rw_wait 10 "the scores window to close" rw_not zw_visible_window '^SCORES$'
quit_board "quit after the game"
[ "$(zw_reg 'Software\Zova_GASPERINDO\Config' '')" = 1 ] || rw_fail "the aid read as off did not stay off"
rw_log "ok (Score1 $score)"
