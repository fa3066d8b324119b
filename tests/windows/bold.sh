#!/usr/bin/env bash
# Bold measures bold: at 13 px Liberation Sans Narrow's stems are 1.0 px
# (regular) and 1.54 px (bold) by design. In SCORES the names (bold) must
# hold at least 1.4 px of ink per stem, 0.4 px more than the scores beside
# them (regular), and the About credits (bold) as much. Windows' own engine
# under Wine hints the bold stems down to 1.24 px, which reads as regular.
# Measured in pixels on the windows as Wine draws them (stems.py).
source "$(dirname "$0")/lib.sh"
stems="/usr/bin/python3 $(dirname "$0")/stems.py"

# Letters and digits made mostly of upright stems, in every row.
key='HKCU\Software\Zova_GASPERINDO\Scores'
row=1
for score in 111 110 101 100 11; do
    wine reg add "$key" /v "Nom$row" /d HILMN /f >/dev/null
    wine reg add "$key" /v "Score$row" /d "$score" /f >/dev/null
    row=$((row + 1))
done

rw_desktop
zw_start "$ZW_PROGRAM/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')

# client PICTURE WINDOW WIDTH HEIGHT: the window's client area as a PPM;
# Wine draws the tool windows' caption inside the X window, above it.
client() {
    local size
    import -window "$2" "$RW_WORK/window.png" || return 1
    size=$(identify -format '%w %h' "$RW_WORK/window.png") || return 1
    read -r ww wh <<<"$size"
    convert "$RW_WORK/window.png" -crop "$3x$4+$(((ww - $3) / 2))+$((wh - $4 - (ww - $3) / 2))" +repage "ppm:$1"
}
open_window() { # open_window PATTERN KEYS...: from the Options menu
    local pattern=$1
    shift
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" zw_visible_popup
    xdotool key "$@"
    zw_wait_window "$pattern"
}

scores=$(open_window '^SCORES$' s)
rw_wait 10 "the names drawn" eval '[ "$(client "$RW_WORK/scores.ppm" "$scores" 267 177 && $stems "$RW_WORK/scores.ppm" 48 24 121 112 | cut -d" " -f2)" -ge 40 ]'
rw_shot scores
read -r bold bold_runs <<<"$($stems "$RW_WORK/scores.ppm" 48 24 121 112)"
read -r regular regular_runs <<<"$($stems "$RW_WORK/scores.ppm" 192 24 75 112)"
rw_log "SCORES: names (bold) $bold px over $bold_runs runs, scores (regular) $regular px over $regular_runs runs"
[ "$regular_runs" -ge 20 ] || rw_fail "the scores' column holds no text ($regular_runs runs)"
/usr/bin/python3 -c "import sys; b, r = $bold, $regular; sys.exit(not (b >= 1.4 and b >= r + 0.4 and r <= 1.2))" ||
    rw_fail "the names' stems measure $bold px beside $regular px for the regular scores: not bold"
rw_key "$scores" alt+F4
rw_wait 15 "SCORES closed" rw_not zw_visible_window '^SCORES$'

# The credits scroll: pictures are taken until a line stands in the window
# (inside its one-pixel black border).
about=$(open_window '^A propos de\.\.\.$' Right d)
credits_line() {
    client "$RW_WORK/about.ppm" "$about" 169 121 &&
        [ "$($stems "$RW_WORK/about.ppm" 2 2 165 117 | cut -d" " -f2)" -ge 30 ]
}
rw_wait 60 "a credits line in view" credits_line
rw_shot credits
read -r credits credits_runs <<<"$($stems "$RW_WORK/about.ppm" 2 2 165 117)"
rw_log "About: credits (bold) $credits px over $credits_runs runs"
/usr/bin/python3 -c "import sys; c, r = $credits, $regular; sys.exit(not (c >= 1.4 and c >= r + 0.4))" ||
    rw_fail "the credits' stems measure $credits px beside $regular px for regular text: not bold"
rw_key "$about" alt+F4
rw_wait 15 "About closed" rw_not zw_visible_window '^A propos de\.\.\.$'
zw_close "$main" "$RW_PID" "the board, closed"
rw_log "ok"
