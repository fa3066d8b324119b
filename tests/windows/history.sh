#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The history on Windows: neither zova-history.dll nor Qt Charts is loaded at
# start; a game played to the end with the mouse lands in
# %LOCALAPPDATA%\GASPERINDO\ZOVA\historique.sqlite (read with the sqlite3
# shell: one game, with the score the scores window saved); "Bilan de la
# partie" shows the game's figures (its table's yellow and grey text on navy);
# "Statistiques" draws the player's and the optimal player's bars; the module
# is loaded then, from beside the program.
source "$(dirname "$0")/lib.sh"
rw_desktop
wine reg delete 'HKCU\Software\Zova_GASPERINDO' /f >/dev/null 2>&1 || true
history=$(zw_local_app_data)/GASPERINDO/ZOVA/historique.sqlite
rm -f "$history" "$history"-*

zw_start "$ZW_PROGRAM/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_activate "$main"
rw_wait 10 "the game's process" zw_game_pids
for file in zova-history.dll qt6charts.dll qt6sql.dll; do
    zw_mapped "$file" && rw_fail "$file loaded at start"
done

zw_finish_game "$main" Zoe
one_game() { [ "$(zw_games "$history")" = 1 ]; }
rw_wait 60 "the game in $history" one_game
score=$(zw_reg 'Software\Zova_GASPERINDO\Scores' Score1)
[ "$(sqlite3 -readonly "$history" 'SELECT score FROM games')" = "$score" ] ||
    rw_fail "the history's score is not the saved one ($score)"
zw_mapped zova-history.dll || rw_fail "the game was kept without zova-history.dll loaded"
for file in zova-history.dll qt6sql.dll qt6charts.dll sqlite3.dll qsqlite.dll; do
    zw_mapped "$file" || rw_fail "$file is not loaded after the game"
done
# The very module beside the program.
for p in $(zw_game_pids); do grep -i 'zova-history\.dll$' "/proc/$p/maps"; done | awk '{ print $NF }' | sort -u >"$RW_WORK/module"
[ "$(cat "$RW_WORK/module")" = "$(readlink -f "$ZW_PROGRAM/zova-history.dll")" ] ||
    rw_fail "the module loaded is $(cat "$RW_WORK/module")"

zw_help_menu "$main" b
bilan=$(zw_wait_window '^ZOVA - Bilan de la partie$')
figures() {
    local picture
    picture=$(zw_picture "$bilan" bilan)
    [ "$(zw_pixels "$picture" 255,255,0)" -gt 100 ] && [ "$(zw_pixels "$picture" 192,192,192)" -gt 100 ]
}
rw_wait 30 "the review's figures drawn" figures
rw_key "$bilan" alt+F4
rw_wait 15 "the review closed" rw_not zw_visible_window '^ZOVA - Bilan de la partie$'

zw_statistics_drawn "$main" "after a game"
# Asked again, it opens again (the window is kept for the run).
zw_statistics_drawn "$main" "opened again"
zw_close "$main" "$RW_PID" "closed by the window manager"
[ "$(zw_games "$history")" = 1 ] || rw_fail "the history changed at the end"
rw_log "ok (score $score)"
