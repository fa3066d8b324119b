#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# Bold measures bold: at 13 px Liberation Sans Narrow's stems are 1.0 px
# (regular) and 1.54 px (bold) by design. In SCORES the names (bold) must
# hold at least 1.4 px of ink per stem, 0.4 px more than the scores beside
# them (regular), and the About credits (bold) as much. Windows' own engine
# under Wine hints the bold stems down to 1.24 px, which reads as regular.
# Measured in pixels on the windows as Wine draws them (stems.py), first with
# the shipped face, then on a Windows that has "Arial Narrow" (Liberation
# Sans Narrow renamed, installed among the system's fonts; the program copy
# then ships none). Started with "-platform windows", the program keeps the
# player's choice: Windows' own engine and its thin bold.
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

# client PICTURE WINDOW WIDTH HEIGHT: the window's client area as a PPM;
# Wine draws the tool windows' caption inside the X window, above it.
client() {
    local size ww wh
    import -window "$2" "$RW_WORK/window.png" || return 1
    size=$(identify -format '%w %h' "$RW_WORK/window.png") || return 1
    read -r ww wh <<<"$size"
    convert "$RW_WORK/window.png" -crop "$3x$4+$(((ww - $3) / 2))+$((wh - $4 - (ww - $3) / 2))" +repage "ppm:$1"
}
open_window() { # open_window PATTERN KEYS...: from the Options menu
    local pattern=$1
    shift
    local try
    # A board just shown under load may miss the first Alt+O.
    for try in 1 2 3; do
        rw_key "$main" alt+o
        rw_wait_quietly 10 zw_visible_popup && break
        rw_log "the Options menu did not open (try $try)"
    done
    rw_wait 1 "the Options menu" zw_visible_popup
    xdotool key "$@"
    zw_wait_window "$pattern"
}
bold_enough() { # bold_enough BOLD REGULAR
    /usr/bin/python3 -c "import sys; b, r = $1, $2; sys.exit(not (b >= 1.4 and b >= r + 0.4 and r <= 1.2))"
}

# measure WHAT EXE [OPTIONS...]: SCORES and the credits of the program EXE,
# started with OPTIONS.
measure() {
    local what=$1 exe=$2 scores about bold bold_runs regular regular_runs credits credits_runs
    shift 2
    (cd "$RW_WORK/empty" && exec wine "$exe" "$@") >>"$RW_WORK/zova.log" 2>&1 &
    RW_PID=$!
    RW_PROGRAMS+=("$RW_PID")
    main=$(zw_wait_window '^ZOVA v1\.1$')

    scores=$(open_window '^SCORES$' s)
    rw_wait 10 "the names drawn" eval '[ "$(client "$RW_WORK/scores.ppm" "$scores" 267 177 && $stems "$RW_WORK/scores.ppm" 48 24 121 112 | cut -d" " -f2)" -ge 40 ]'
    rw_shot "scores-$what"
    read -r bold bold_runs <<<"$($stems "$RW_WORK/scores.ppm" 48 24 121 112)"
    read -r regular regular_runs <<<"$($stems "$RW_WORK/scores.ppm" 192 24 75 112)"
    rw_log "$what: SCORES' names (bold) $bold px over $bold_runs runs, scores (regular) $regular px over $regular_runs runs"
    [ "$regular_runs" -ge 20 ] || rw_fail "$what: the scores' column holds no text ($regular_runs runs)"
    cp "$RW_WORK/scores.ppm" "$RW_WORK/scores-$what.ppm"
    if [ "$what" = players-platform ]; then
        # Windows' own engine, as the player asked: its thin bold.
        bold_enough "$bold" "$regular" && rw_fail "$what: the player's platform was not kept (names $bold px)"
        rw_key "$scores" alt+F4
        rw_wait 15 "SCORES closed" rw_not zw_visible_window '^SCORES$'
        zw_close "$main" "$RW_PID" "$what: the board, closed"
        return
    fi
    bold_enough "$bold" "$regular" ||
        rw_fail "$what: the names' stems measure $bold px beside $regular px for the regular scores: not bold"
    rw_key "$scores" alt+F4
    rw_wait 15 "SCORES closed" rw_not zw_visible_window '^SCORES$'

    # The credits scroll: pictures are taken until a line stands in the
    # window (inside its one-pixel black border).
    about=$(open_window '^A propos de\.\.\.$' Right d)
    credits_line() {
        client "$RW_WORK/about.ppm" "$about" 169 121 &&
            [ "$($stems "$RW_WORK/about.ppm" 2 2 165 117 | cut -d" " -f2)" -ge 30 ]
    }
    rw_wait 60 "a credits line in view" credits_line
    rw_shot "credits-$what"
    read -r credits credits_runs <<<"$($stems "$RW_WORK/about.ppm" 2 2 165 117)"
    rw_log "$what: About's credits (bold) $credits px over $credits_runs runs"
    bold_enough "$credits" "$regular" ||
        rw_fail "$what: the credits' stems measure $credits px beside $regular px for regular text: not bold"
    rw_key "$about" alt+F4
    rw_wait 15 "About closed" rw_not zw_visible_window '^A propos de\.\.\.$'
    zw_close "$main" "$RW_PID" "$what: the board, closed"
}

rw_desktop
mkdir -p "$RW_WORK/empty"
measure shipped-face "$ZW_PROGRAM/zova.exe"
# A platform the player names is kept as it is, font engine included.
measure players-platform "$ZW_PROGRAM/zova.exe" -platform windows

# A Windows with "Arial Narrow", under the file and registry names Windows
# gives it. The prefix is shared by the cases: the face leaves with this one.
fonts=$WINEPREFIX/drive_c/windows/Fonts
system_fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
remove_face() {
    rm -f "$fonts/ARIALN.TTF" "$fonts/ARIALNB.TTF"
    wine reg delete "$system_fonts" /v 'Arial Narrow (TrueType)' /f >/dev/null 2>&1
    wine reg delete "$system_fonts" /v 'Arial Narrow Bold (TrueType)' /f >/dev/null 2>&1
    wineserver -w
}
bold_cleanup() {
    local rc=$?
    set +e
    remove_face
    (exit "$rc")
    zw_cleanup
}
trap bold_cleanup EXIT
rename="/usr/bin/python3 $(dirname "$0")/rename_face.py"
$rename "$ZW_PROGRAM/fonts/LiberationSansNarrow-Regular.ttf" "$fonts/ARIALN.TTF" 'Arial Narrow'
$rename "$ZW_PROGRAM/fonts/LiberationSansNarrow-Bold.ttf" "$fonts/ARIALNB.TTF" 'Arial Narrow'
wine reg add "$system_fonts" /v 'Arial Narrow (TrueType)' /d ARIALN.TTF /f >/dev/null
wine reg add "$system_fonts" /v 'Arial Narrow Bold (TrueType)' /d ARIALNB.TTF /f >/dev/null
# Wine reads the fonts as it starts.
wineserver -k
wineserver -w
cp -r "$ZW_PROGRAM" "$RW_WORK/program"
rm -r "$RW_WORK/program/fonts"
: >"$RW_WORK/zova.log"
measure arial-narrow "$RW_WORK/program/zova.exe"
grep -q 'Arial Narrow' "$RW_WORK/zova.log" && rw_fail "the installed \"Arial Narrow\" was not found: $(cat "$RW_WORK/zova.log")"
# The same outlines under either name: the same SCORES, pixel for pixel, so
# the installed face is the one drawn, not a stand-in.
rw_same_picture "$RW_WORK/scores-shipped-face.ppm" "$RW_WORK/scores-arial-narrow.ppm" ||
    rw_fail "SCORES is drawn otherwise with the installed \"Arial Narrow\" than with the shipped face"
rw_log "ok"
