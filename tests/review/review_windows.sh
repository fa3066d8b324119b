#!/usr/bin/env bash
# Room: review.
# "Bilan de la partie" and "Statistiques" on the real program after a game
# played with the mouse: opened from the "&?" menu by keyboard, read through
# the accessibility bus, hidden and brought back by the boss key, closed by
# the window manager. The history holds one game before it, so Statistiques
# shows two; then eighteen more are added and it is opened again on twenty.
# Pictures of both are kept with the artefacts.
if [ -z "${RW_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (scripts/setup)" >&2; exit 1; }
    RW_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/../support/realwin.sh"
export DBUS_SESSION_BUS_ADDRESS=$bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
history=$RW_WORK/p/data/GASPERINDO/ZOVA/historique.sqlite

help_menu() { # help_menu LETTER: an item of "&?", from the keyboard
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    xdotool key Right "$1"
}

hide_and_back() { # Esc hides everything; the double click on the icon brings it back, still modal
    rw_activate "$1"
    xdotool key Escape
    all_hidden() { rw_hidden "$pid" "$main" && rw_unmapped "$1"; }
    rw_wait 10 "everything hidden" all_hidden "$1"
    rw_click_icon 1 2
    rw_wait 10 "the board back" rw_shown "$pid" "$main"
    rw_wait 10 "the window back" rw_viewable "$1"
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || rw_fail "the window is no longer modal"
}

picture() { # picture WINDOW NAME
    mkdir -p "$RW_ARTIFACTS"
    import -window "$1" "$RW_ARTIFACTS/$RW_NAME-$2.png" 2>/dev/null || rw_fail "no picture of $2"
}

read_out() { # read_out bilan|statistiques [GAMES [PAGE]]: waits until it reads so
    mkdir -p "$RW_ARTIFACTS"
    /usr/bin/python3 "$(dirname "$0")/review_a11y.py" "$@" >"$RW_ARTIFACTS/a11y-tree-$1${2:+-$2}.txt" ||
        rw_fail "accessibility of $*"
}

add_games() { # add_games N: made-up finished games written into the history
    "$ZOVA_HISTORY_FILL" "$history" "$1" || rw_fail "could not add $1 games to the history"
}

statistics() { # statistics GAMES PAGE...: opened, read and pictured on each page in turn (Ctrl+Tab), hidden and back, closed
    local games=$1 page first=1
    shift
    help_menu s
    stats=$(rw_wait_window "$pid" '^ZOVA - Statistiques$')
    rw_wait 10 "the statistics shown" rw_viewable "$stats"
    for page in "$@"; do
        [ -n "$first" ] || rw_key "$stats" ctrl+Tab
        first=
        read_out statistiques "$games" "$page"
        picture "$stats" "statistiques-$games-$page"
    done
    hide_and_back "$stats"
    rw_close_by_wm "$stats"
    rw_wait 10 "the statistics closed" rw_not rw_viewable "$stats"
}

mkdir -p "$(dirname "$history")"
add_games 1
rw_board_up

# Neither the history's database library nor the plots' is mapped at start.
for lib in libQt6Sql libQt6Charts; do
    if grep -q "$lib" "/proc/$pid/maps"; then rw_fail "$lib mapped at start"; fi
done
rw_play_game "$main"
scores=$(rw_wait_window "$pid" '^SCORES$')
rw_activate "$scores"
xdotool key Return Return
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"

help_menu b
bilan=$(rw_wait_window "$pid" '^ZOVA - Bilan de la partie$')
rw_wait 10 "the review shown" rw_viewable "$bilan"
read_out bilan # also waits for the table to be ready
picture "$bilan" bilan
hide_and_back "$bilan"
rw_close_by_wm "$bilan"
rw_wait 10 "the review closed" rw_not rw_viewable "$bilan"

# The game played and the one before it.
statistics 2 Résumé Scores Contrats
add_games 18
# Opened again, it shows the page it was left on.
statistics 20 Contrats Résumé Scores
[ -s "$history" ] || rw_fail "no history in the data folder"
grep -q libQt6Charts "/proc/$pid/maps" || rw_fail "Statistiques opened without Qt Charts: the module was not used"
rw_log "ok"
