#!/usr/bin/env bash
# Room: main.
# "Conseils" on the real board: switched on from the menu it frames what to
# do and writes the expected final score; switched off again the board is
# exactly as it was before.
source "$(dirname "$0")/../support/realwin.sh"
export XDG_CACHE_HOME="$RW_WORK/cache" # the table is kept here, not in the user's cache
rw_desktop
rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

LANCER=(409 24) NEUTRAL=(250 20)
MARK=0,255,255

# Pixels of the mark colour in a region of a board picture: X Y W H.
marks() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb($MARK)" -fill white -opaque "rgb($MARK)" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Opens "&Options" from the menu bar and picks "&Conseils" by its access key.
toggle_advice() {
    local x y ww hh try
    for try in 1 2 3; do
        read -r x y ww hh < <(rw_geometry "$main")
        rw_activate "$main"
        xdotool mousemove "$((x + 20))" "$((y + (hh - RW_CLIENT_H) / 2))" click 1
        if (rw_wait 5 "the Options menu" rw_popup "$pid") 2>/dev/null; then
            xdotool key c
            rw_wait 10 "the menu to close" rw_not rw_popup "$pid"
            rw_point_board "$main" "${NEUTRAL[@]}"
            return 0
        fi
        xdotool key Escape
    done
    rw_fail "the Options menu did not open"
}

rw_activate "$main"
rw_click_board "$main" "${LANCER[@]}"
rw_point_board "$main" "${NEUTRAL[@]}"
settled() {
    rw_board_picture "$main" "$RW_WORK/off.png"
    rw_board_picture "$main" "$RW_WORK/again.png"
    rw_same_picture "$RW_WORK/off.png" "$RW_WORK/again.png"
}
rw_wait 10 "the board to settle" settled
[ "$(marks "$RW_WORK/off.png" 0 0 "$RW_CLIENT_W" "$RW_CLIENT_H")" = 0 ] || rw_fail "marks on the board before Conseils is on"

toggle_advice
# The table is prepared on its own thread; the board takes clicks meanwhile.
advised() {
    rw_board_picture "$main" "$RW_WORK/on.png"
    # After the first throw: some dice framed, or ARRETER.
    [ "$(marks "$RW_WORK/on.png" 0 0 "$RW_CLIENT_W" 125)" -gt 40 ] &&
        # "Espérance : ..." under BONUS.
        [ "$(marks "$RW_WORK/on.png" 100 235 200 35)" -gt 20 ]
}
rw_wait 60 "the advice on the board" advised
cp "$RW_WORK/on.png" "$RW_ARTIFACTS/advice-on.png" 2>/dev/null || true
[ -s "$XDG_CACHE_HOME/GASPERINDO/ZOVA/strategy.bin" ] || rw_fail "the table was not kept in the cache folder"
[ "$(rw_ini_value p Software/Zova_GASPERINDO/Config/Conseils)" = 1 ] || rw_fail "the switch was not stored"

toggle_advice
as_before() {
    rw_board_picture "$main" "$RW_WORK/after.png"
    rw_same_picture "$RW_WORK/off.png" "$RW_WORK/after.png"
}
if ! (rw_wait 10 "the board as before" as_before); then
    cp "$RW_WORK/after.png" "$RW_ARTIFACTS/advice-after.png" 2>/dev/null || true
    rw_fail "switched off, the board differs in $(rw_pixels_differ "$RW_WORK/off.png" "$RW_WORK/after.png") pixels"
fi
[ "$(rw_ini_value p Software/Zova_GASPERINDO/Config/Conseils)" = 0 ] || rw_fail "the switch off was not stored"

rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
