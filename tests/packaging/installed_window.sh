#!/usr/bin/env bash
# Room: packaging (the Debian package, installed).
# The game unpacked from its package, started from an empty working folder as
# a launcher would: one throw shows five installed dice faces, and the board
# carries the icon and the launcher's window class. Then a working folder
# with faces of its own: those are shown instead.
: "${PKG_OUT:?}" "${PKG_APP_ID:?}"
source "$(dirname "$0")/../support/realwin.sh"

installed="$PKG_OUT/root/usr/share/zova/images"
LANCER=(409 24) NEUTRAL=(250 20)

# faces_of FOLDER: its six faces as pictures to compare with, in $RW_WORK/faces.
faces_of() {
    local n
    rm -rf "$RW_WORK/faces"
    mkdir -p "$RW_WORK/faces"
    for n in 1 2 3 4 5 6; do
        convert "$1/de$n.bmp" "$RW_WORK/faces/$n.png" || rw_fail "no face $n in $1"
    done
}

# five_faces_shown WINDOW: every one of the five picture areas shows exactly
# one of the faces of the last faces_of.
five_faces_shown() {
    local i n matched differ
    rw_board_picture "$1" "$RW_WORK/board.png"
    for i in 0 1 2 3 4; do
        convert "$RW_WORK/board.png" -crop "23x23+$((16 + 64 * i))+32" +repage "$RW_WORK/die.png" || return 1
        matched=""
        for n in 1 2 3 4 5 6; do
            differ=$(compare -metric AE "$RW_WORK/die.png" "$RW_WORK/faces/$n.png" null: 2>&1) || true
            [ "$differ" = 0 ] && matched=$n
        done
        [ -n "$matched" ] || return 1
    done
}

# throw_and_expect PROFILE FOLDER: starts in the working folder $ZOVA_ROOT,
# throws once and expects the faces of FOLDER; leaves main and pid set.
throw_and_expect() {
    rw_start "$1"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    rw_activate "$main"
    rw_click_board "$main" "${LANCER[@]}"
    rw_point_board "$main" "${NEUTRAL[@]}"
    faces_of "$2"
    rw_wait 15 "five dice faces of $2 on the board" five_faces_shown "$main"
}

rw_desktop

# 1. An empty working folder: the installed faces.
ZOVA_ROOT="$RW_WORK/empty"
mkdir -p "$ZOVA_ROOT"
throw_and_expect installed "$installed"
mkdir -p "$RW_ARTIFACTS" && cp "$RW_WORK/board.png" "$RW_ARTIFACTS/installed-board.png"

icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 32 64; do
    grep -q "Icon ($size x $size)" <<<"$icons" || rw_fail "no $size px picture in _NET_WM_ICON: $icons"
done
class=$(xprop -id "$main" WM_CLASS | sed 's/.*= //')
wanted=$(sed -n 's/^StartupWMClass=//p' "$PKG_OUT/root/usr/share/applications/$PKG_APP_ID.desktop")
grep -q "\"$wanted\"\$" <<<"$class" || rw_fail "WM_CLASS $class, the launcher expects $wanted"
! grep -q introuvable "$RW_WORK/zova-installed.log" || rw_fail "a face was not found: $(cat "$RW_WORK/zova-installed.log")"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "installed faces"

# 2. A working folder with faces of its own, plain colours.
ZOVA_ROOT="$RW_WORK/own"
mkdir -p "$ZOVA_ROOT/images"
for n in 1 2 3 4 5 6; do
    convert -size 23x23 "xc:rgb($((40 * n)),200,$((250 - 40 * n)))" -type TrueColor "BMP3:$ZOVA_ROOT/images/de$n.bmp"
done
throw_and_expect own "$ZOVA_ROOT/images"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "own faces"
rw_log "ok"
