#!/usr/bin/env bash
# Room: main.
# Ten thousand seeded actions on the real program: clicks on the board's
# buttons, dice, hold boxes and contract rows, the pointer over the rows, key
# presses, menu choices, and in every secondary window clicks, typing, Enter,
# the boss key and its way back, and the ways of closing it. The program must
# stay alive throughout, end with exit code 0 from "Quitter", and leave a
# store that agrees with what was done (the play aid switched an even or odd
# number of times, the top-5 scores whole numbers, best first).
# The same action stream is replayed offscreen by reliability_replay, which
# checks the board's displays after every step.
source "$(dirname "$0")/../support/realwin.sh"
: "${RELIABILITY_OPS:?path of reliability_ops}"

SEED=${ZOVA_RELIABILITY_SEED:-4242}
COUNT=${ZOVA_RELIABILITY_COUNT:-10000}
RANDOM=$SEED # places inside the targets and the secondary windows' actions
mapfile -t OPS < <("$RELIABILITY_OPS" "$SEED" "$COUNT")
[ "${#OPS[@]}" = "$COUNT" ] || rw_fail "reliability_ops gave ${#OPS[@]} actions"

# The About window's link must not start a browser: a stand-in notes it.
mkdir -p "$RW_WORK/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$RW_WORK/opened.log" >"$RW_WORK/bin/xdg-open"
chmod +x "$RW_WORK/bin/xdg-open"
export PATH="$RW_WORK/bin:$PATH" BROWSER="$RW_WORK/bin/xdg-open"

rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

actions=0 aid_switches=0 restores=0 windows_seen=0 game_ends=0 fallback_menus=0 started=$(date +%s)

alive() { kill -0 "$pid" 2>/dev/null && ! rw_ended "$pid" || rw_fail "the program died (after $actions actions)"; }

# A board row's contract -> its row on the board (Triple is the seventh row).
row_of=(x 0 1 2 3 4 5 7 8 9 10 11 12 6)
dice_x=(16 80 144 208 272)
hold_x=(20 84 148 212 276)

BATCH=()
flush() {
    [ ${#BATCH[@]} -gt 0 ] || return 0
    local ox oy o
    settle
    rw_activate "$main"
    o=$(rw_board_origin "$main")
    read -r ox oy <<<"$o"
    # Board-relative places to absolute ones, then one xdotool for the lot.
    local cmd=() i=0
    while [ $i -lt ${#BATCH[@]} ]; do
        case ${BATCH[$i]} in
        click | move)
            cmd+=(mousemove "$((ox + BATCH[i + 1]))" "$((oy + BATCH[i + 2]))")
            # xdotool waits 100 ms after a click unless told otherwise.
            [ "${BATCH[$i]}" = click ] && cmd+=(click --delay 1 1)
            i=$((i + 3)) ;;
        key) cmd+=(key --delay 1 "${BATCH[$((i + 1))]}"); i=$((i + 2)) ;;
        esac
    done
    timeout 60 xdotool "${cmd[@]}" sleep 0.05 || rw_fail "xdotool failed on a batch"
    BATCH=()
    alive
}
at() { BATCH+=("$1" "$2" "$3"); } # at click|move X Y

# --- secondary windows ------------------------------------------------------

# Windows of the program other than the board and its menus: the newest
# first, since a message a window opens is modal and stands above it (on a
# loaded machine it may show only after its window was picked).
other_window() {
    local w found=""
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^(SCORES|ZOVA|ZOVA - .*|A propos.*)$' 2>/dev/null); do
        [ "$w" != "$main" ] && found=$w
    done
    [ -n "$found" ] && echo "$found"
}

restore() { # brings the hidden program back, by the icon or by a second start
    restores=$((restores + 1))
    if [ $((restores % 4)) != 1 ]; then
        rw_click_icon 1 2
    else
        rw_refused_start p "second start while hidden"
    fi
    rw_wait 10 "the board back" rw_shown "$pid" "$main"
    actions=$((actions + 1))
}

hidden_now() { rw_hidden "$pid" "$main"; }

# Esc: when it hid the program (it does on "LANCER" or with no focus), back.
escape_in() {
    rw_activate "$1"
    xdotool key Escape
    actions=$((actions + 1))
    local i
    for i in $(seq 1 10); do
        hidden_now && { restore; return 0; }
        sleep 0.05
    done
    alive
}

# Random actions inside window W, then closes it one way or another.
play_window() {
    local w=$1 n i x y ww hh g fx fr ft
    windows_seen=$((windows_seen + 1))
    # A window under a modal message it opened meanwhile takes no focus: the
    # next settle round deals with the message first.
    timeout "$(rw_scaled 10)" xdotool windowactivate --sync "$w" >/dev/null 2>&1 || return 0
    n=$((3 + RANDOM % 10))
    for i in $(seq 1 "$n"); do
        rw_viewable "$w" || break
        g=$(rw_geometry "$w") || break
        read -r x y ww hh <<<"$g"
        case $((RANDOM % 16)) in
        0 | 1 | 2 | 3 | 4 | 5) xdotool mousemove "$((x + 2 + RANDOM % (ww - 4)))" "$((y + 2 + RANDOM % (hh - 4)))" click --delay 1 1 ;;
        6 | 7 | 8 | 9) xdotool type --delay 2 "$(printf '%s' "Zz$RANDOM" | cut -c1-$((1 + RANDOM % 6)))" ;;
        10 | 11 | 12) xdotool key Return ;;
        13 | 14) xdotool key Tab ;;
        15) escape_in "$w"; rw_viewable "$w" || break; rw_activate "$w" ;;
        esac
        actions=$((actions + 1))
    done
    alive
    # Closing: Enter, the window manager's close (Alt+F4), or its close box.
    local how=$((RANDOM % 3)) tries
    for tries in 1 2 3 4 5 6; do
        rw_viewable "$w" || break
        rw_activate "$w" 2>/dev/null || true
        case $(((how + tries - 1) % 3)) in
        0) xdotool key Return ;;
        1) xdotool key alt+F4 ;;
        2)
            read -r x y ww hh < <(rw_geometry "$w")
            read -r fx fr ft _ < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
            xdotool mousemove "$((x + ww + ${fr:-0} - 12))" "$((y - ${ft:-20} / 2))" click 1
            ;;
        esac
        actions=$((actions + 1))
        # Gone at once as a rule; a loaded machine gets longer before the next way is tried.
        rw_wait_quietly 1 rw_not rw_viewable "$w" || true
    done
    rw_viewable "$w" && rw_fail "window $w ($(xdotool getwindowname "$w")) would not close"
    alive
}

settle() { # deals with every secondary window open, back to the board alone
    local w rounds=0
    sleep 0.05
    while w=$(other_window); do
        rounds=$((rounds + 1))
        [ $rounds -le 20 ] || rw_fail "secondary windows keep coming"
        [ "$(xdotool getwindowname "$w")" = SCORES ] && game_ends=$((game_ends + 1))
        play_window "$w"
        sleep 0.05
    done
    hidden_now && restore
    return 0
}

menu() { # menu LETTER [help]: an item of "&Options", or of "&?" with help
    settle
    rw_activate "$main"
    xdotool key alt+o
    if ! rw_wait_quietly 2 rw_popup "$pid"; then
        # A secondary window opened and closed again by the keys of one
        # batch, within a few milliseconds, can leave the X focus on the
        # board while Qt (xcb) counts no window as active: Alt shortcuts
        # then stay dead until the next click, as a player would make. The
        # keyboard path to the menus is tested in the focus and boss-key
        # cases; here the menu is opened by a click on its title.
        fallback_menus=$((fallback_menus + 1))
        rw_wait 10 "the Options menu" menu_by_click
    fi
    if [ "${2:-}" = help ]; then xdotool key Right "$1"; else xdotool key "$1"; fi
    actions=$((actions + 1))
}

# On a loaded machine Alt+O may still be on its way: the menu it opens then
# closes again under the click on the title. And the last batch's game end
# may show the modal SCORES window only now, after settle looked. So the
# title is clicked, with any such window dealt with first, until the menu
# is seen open.
menu_by_click() {
    rw_popup "$pid" && return 0
    if other_window >/dev/null; then
        settle
        rw_activate "$main"
    fi
    local x y
    read -r x y _ < <(rw_geometry "$main")
    xdotool mousemove $((x + 20)) $((y + 8)) click 1
    rw_wait_quietly 1 rw_popup "$pid"
}

menu_window() { # menu_window LETTER help|options TITLE-REGEX
    local w
    menu "$1" "$([ "$2" = help ] && echo help)"
    w=$(rw_wait_window "$pid" "$3")
    play_window "$w"
    settle
}

# --- the run ----------------------------------------------------------------

for op in "${OPS[@]}"; do
    read -r kind arg <<<"$op"
    case $kind in
    throw) at click $((370 + RANDOM % 78)) $((15 + RANDOM % 19)) ;;
    stop) at click $((375 + RANDOM % 68)) $((79 + RANDOM % 19)) ;;
    image) at click $((dice_x[arg - 1] + 2 + RANDOM % 19)) $((34 + RANDOM % 19)) ;;
    hold) at click $((hold_x[arg - 1] + 3 + RANDOM % 11)) $((75 + RANDOM % 11)) ;;
    contract) at click $((33 + RANDOM % 8)) $((136 + 24 * row_of[arg] + 3 + RANDOM % 10)) ;;
    hover) at move $((33 + RANDOM % 8)) $((136 + 24 * row_of[arg] + 3 + RANDOM % 10)) ;;
    key) BATCH+=(key "$arg") ;;
    new) flush; menu n ;;
    aide) flush; menu a; aid_switches=$((aid_switches + 1)) ;;
    scores) flush; menu_window s options '^SCORES$' ;;
    help) flush; menu_window a help '^ZOVA - R' ;;
    points) flush; menu_window p help '^ZOVA - Points$' ;;
    about) flush; menu_window d help '^A propos' ;;
    escape) flush; settle; escape_in "$main" ;;
    *) rw_fail "unknown action '$op'" ;;
    esac
    case $kind in throw | stop | image | hold | contract | hover | key) actions=$((actions + 1)) ;; esac
    [ ${#BATCH[@]} -lt 1500 ] || { flush; settle; }
done
flush
settle
rw_log "$actions actions, $windows_seen secondary windows, $game_ends game ends, $restores restores, $aid_switches play-aid switches, $fallback_menus menus opened by a click in $(($(date +%s) - started)) s"
[ "$actions" -ge "$COUNT" ] || rw_fail "only $actions actions"

menu q
rw_expect_exit0 "$pid" "Quitter after the random run"

expected=$((aid_switches % 2)) # "0" while the aid is on, as at the start
[ "$(rw_ini_value p Software/Zova_GASPERINDO/Config/Default)" = "$expected" ] ||
    rw_fail "play aid stored as '$(rw_ini_value p Software/Zova_GASPERINDO/Config/Default)' after $aid_switches switches"
prev=""
for r in 1 2 3 4 5; do
    s=$(rw_ini_value p "Software/Zova_GASPERINDO/Scores/Score$r") || rw_fail "no Score$r stored"
    [[ "$s" =~ ^-?[0-9]+$ ]] || rw_fail "Score$r is '$s'"
    [ -z "$prev" ] || [ "$s" -le "$prev" ] || rw_fail "Score$r $s above Score$((r - 1)) $prev"
    prev=$s
done
rw_log "ok"
