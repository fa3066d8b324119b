#!/usr/bin/env bash
# Room: review.
# A finished game is in the history however the program ends right after
# its scores window, while the optimal-play table is still being built (a
# cache of its own, empty: the table is built from nothing, on one core):
# "&Quitter" from the Options menu, "&Quitter" in the icon's menu, alt+F4,
# and SIGTERM as a session's end sends it. The history is read with the
# sqlite3 shell, as a player would.
source "$(dirname "$0")/../support/realwin.sh"
for tool in sqlite3 taskset; do command -v "$tool" >/dev/null || rw_fail "missing tool: $tool"; done
rw_desktop

# The program on one core: the table takes longest there.
real_bin=$ZOVA_BIN
ZOVA_BIN=$RW_WORK/one-core
printf '#!/bin/sh\nexec taskset -c 0 "%s" "$@"\n' "$real_bin" >"$ZOVA_BIN"
chmod +x "$ZOVA_BIN"

one_ending() { # one_ending quitter|tray|alt-f4|sigterm
    local way=$1 pid main scores history table score games
    # A cache of its own, empty: the table is built from nothing.
    export XDG_CACHE_HOME=$RW_WORK/$way/cache
    rw_start "$way"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    rw_activate "$main"
    rw_play_game "$main"
    scores=$(rw_wait_window "$pid" '^SCORES$')
    rw_activate "$scores"
    xdotool type --delay 50 "Ali"
    xdotool key Return
    saved() { [ "$(rw_ini_value "$way" Software/Zova_GASPERINDO/Scores/Nom1)" = Ali ]; }
    rw_wait 10 "$way: the name saved" saved
    score=$(rw_ini_value "$way" Software/Zova_GASPERINDO/Scores/Score1)
    xdotool key Return
    rw_wait 10 "$way: the scores window to close" rw_not rw_viewable "$scores"
    # The table is asked for as the scores window closes: ended at once, the
    # program ends while it is being built. Its file in the cache tells.
    table=$XDG_CACHE_HOME/GASPERINDO/ZOVA/strategy.bin
    [ -e "$table" ] && rw_log "$way: the table was there before the end (the case is not shown)"
    case $way in
    quitter)
        rw_activate "$main"
        xdotool key alt+o q ;;
    tray)
        rw_key "$main" Escape
        rw_wait 10 "$way: the board hidden" rw_hidden "$pid" "$main"
        rw_open_icon_menu "$pid"
        rw_tray_menu_item "$pid" last ;;
    alt-f4)
        rw_close_by_wm "$main" ;;
    sigterm)
        kill -TERM "$pid" ;;
    esac
    rw_expect_exit0 "$pid" "$way"
    history=$RW_WORK/$way/data/GASPERINDO/ZOVA/historique.sqlite
    [ -f "$history" ] || rw_fail "$way: no history file: the game was lost"
    games=$(sqlite3 "$history" "SELECT count(*) || ' ' || score FROM games") || rw_fail "$way: history unreadable"
    [ "$games" = "1 $score" ] || rw_fail "$way: the history holds '$games', expected one game of $score"
    rw_log "$way: kept, $(sqlite3 "$history" "SELECT CASE WHEN expected_cost IS NULL THEN 'without' ELSE 'with' END FROM games") its review's figures"
}

for way in quitter tray alt-f4 sigterm; do
    one_ending "$way"
done
rw_log "ok"
