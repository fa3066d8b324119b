#!/usr/bin/env bash
# Room: main.
# Duplicate play on the real program: two players (two profiles, two copies
# side by side) type the same code and see the same dice; a die one of them
# holds stays, every die both throw again shows the same face on both boards.
source "$(dirname "$0")/../support/realwin.sh"
rw_desktop

CODE=2S6RQ-AYZC2-PB4M
LANCER=(409 24) DIE1=(27 43) DIE3=(155 43) NEUTRAL=(250 20)

rw_start a
pid_a=$RW_PID
main_a=$(rw_wait_window "$pid_a" '^ZOVA v1\.1$')
# The second player is another desktop session: a session bus of its own
# (on one bus the second copy would be refused, as it should be).
bus_b=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$RW_WORK/bus-b.pid")
RW_PROGRAMS+=("$(cat "$RW_WORK/bus-b.pid")")
DBUS_SESSION_BUS_ADDRESS=$bus_b rw_start b
pid_b=$RW_PID
main_b=$(rw_wait_window "$pid_b" '^ZOVA v1\.1$')
# Side by side, so that neither hides the other's dice.
xdotool windowmove --sync "$main_a" 0 0 >/dev/null 2>&1 || true
xdotool windowmove --sync "$main_b" 520 0 >/dev/null 2>&1 || true

# "Options", "Rejouer une partie…" by its letter, the code, Return.
replay() {
    local pid=$1 main=$2 ask
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu of $pid" rw_popup "$pid"
    xdotool key --clearmodifiers r
    ask=$(rw_wait_window "$pid" '^ZOVA - Rejouer une partie$')
    rw_activate "$ask"
    xdotool type --delay 30 "$CODE"
    xdotool key --clearmodifiers Return
    rw_wait 10 "the code window of $pid to close" rw_not rw_visible_window "$pid" '^ZOVA - Rejouer une partie$'
}
replay "$pid_a" "$main_a"
replay "$pid_b" "$main_b"

# The dice row of a board once two pictures in a row agree.
settled_picture() { # settled_picture MAIN FILE
    rw_point_board "$1" "${NEUTRAL[@]}"
    rw_board_picture "$1" "$2"
    rw_board_picture "$1" "$2.again.png"
    rw_same_picture "$2" "$2.again.png"
}
# die DIE PICTURE OUT: one die's picture and value (not its hold box), cut from a board picture.
die() { convert "$2" -crop "48x34+$((8 + ($1 - 1) * 64))+36" +repage "$3"; }

throw_both() {
    rw_activate "$main_a"
    rw_click_board "$main_a" "${LANCER[@]}"
    rw_activate "$main_b"
    rw_click_board "$main_b" "${LANCER[@]}"
    rw_wait 10 "board a to settle" settled_picture "$main_a" "$RW_WORK/a-$1.png"
    rw_wait 10 "board b to settle" settled_picture "$main_b" "$RW_WORK/b-$1.png"
    cp "$RW_WORK/a-$1.png" "$RW_ARTIFACTS/duplicate-a-$1.png" 2>/dev/null || true
    cp "$RW_WORK/b-$1.png" "$RW_ARTIFACTS/duplicate-b-$1.png" 2>/dev/null || true
}

throw_both 1
rw_same_dice "$RW_WORK/a-1.png" "$RW_WORK/b-1.png" || rw_fail "first throw: the two boards show other dice"
# Something was thrown: the row is not the empty one of a new game.
convert "$RW_WORK/a-1.png" -crop 60x40+8+36 +repage -format '%k' info: | grep -qv '^1$' ||
    rw_fail "first throw: no die shown"

# Player a holds dice 1 and 3, player b holds nothing; both throw again.
rw_activate "$main_a"
rw_click_board "$main_a" "${DIE1[@]}"
rw_click_board "$main_a" "${DIE3[@]}"
throw_both 2
for d in 1 3; do
    die "$d" "$RW_WORK/a-1.png" "$RW_WORK/held-before.png"
    die "$d" "$RW_WORK/a-2.png" "$RW_WORK/held-after.png"
    rw_same_picture "$RW_WORK/held-before.png" "$RW_WORK/held-after.png" || rw_fail "die $d held by a changed"
done
for d in 2 4 5; do
    die "$d" "$RW_WORK/a-2.png" "$RW_WORK/die-a.png"
    die "$d" "$RW_WORK/b-2.png" "$RW_WORK/die-b.png"
    rw_same_picture "$RW_WORK/die-a.png" "$RW_WORK/die-b.png" || rw_fail "second throw: die $d differs between the boards"
done

rw_close_by_wm "$main_a"
rw_expect_exit0 "$pid_a" "copy a closed"
rw_close_by_wm "$main_b"
rw_expect_exit0 "$pid_b" "copy b closed"
rw_log "ok"
