#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The board and the tool windows (SCORES, the rules, About) have a border
# that does not size: no WS_THICKFRAME and no WS_MAXIMIZEBOX in the styles
# read back with GetWindowLongPtr, the window manager offers neither resizing
# nor maximising, and a maximise attempt (a double click on the title bar) and
# a resize request leave the board as it was. The board keeps its system menu
# and minimise box; the tool windows are tool windows.
source "$(dirname "$0")/lib.sh"
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/window_probe.exe" "$(dirname "$0")/window_probe.c"
rw_desktop
zw_start "$ZW_PROGRAM/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')

WS_THICKFRAME=0x00040000 WS_MAXIMIZEBOX=0x00010000 WS_MINIMIZEBOX=0x00020000 WS_SYSMENU=0x00080000
WS_EX_TOOLWINDOW=0x00000080

# styles TITLE: "STYLE EXSTYLE" of the shown top-level window of that title.
styles() {
    (cd "$RW_WORK" && wine window_probe.exe) 2>/dev/null | tr -d '\r' |
        awk -v t="$1" '{ s = $1; e = $2; $1 = ""; $2 = ""; sub(/^ +/, "") } $0 == t { print s, e; f = 1; exit } END { exit !f }'
}

# fixed_frame WINDOW TITLE [tool]: the checks every such window passes.
fixed_frame() {
    local style ex got
    got=$(styles "$2") || rw_fail "'$2': no such window for Win32"
    read -r style ex <<<"$got"
    rw_log "'$2': style $style, extended $ex"
    (( style & WS_THICKFRAME )) && rw_fail "'$2' has a sizing border ($style)"
    (( style & WS_MAXIMIZEBOX )) && rw_fail "'$2' has a maximise box ($style)"
    if [ "${3:-}" = tool ]; then
        (( ex & WS_EX_TOOLWINDOW )) || rw_fail "'$2' is no tool window ($ex)"
        (( style & WS_MINIMIZEBOX )) && rw_fail "'$2' has a minimise box ($style)"
    fi
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -E '_NET_WM_ACTION_(RESIZE|MAXIMIZE)' &&
        rw_fail "the window manager offers to resize or maximise '$2'"
    true
}

fixed_frame "$main" 'ZOVA v1.1'
read -r style _ <<<"$(styles 'ZOVA v1.1')"
(( style & WS_MINIMIZEBOX && style & WS_SYSMENU )) || rw_fail "the board lost its system menu or minimise box ($style)"

# A maximise attempt as a player makes it, and a program's resize request.
before=$(rw_geometry "$main")
read -r x y _ _ <<<"$before"
top=$(xprop -id "$main" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }')
xdotool mousemove "$((x + 200))" "$((y - ${top:-20} / 2))" click --repeat 2 1
xdotool windowsize "$main" 900 700

# The tool windows, from the menu by keyboard, each closed by Alt+F4. Each
# opening also sees the board after the two requests above.
menu() { # menu LETTERS...: the Options menu, then the keys
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" zw_visible_popup
    xdotool key "$@"
}
tool() { # tool TITLE-PATTERN TITLE KEYS...
    local pattern=$1 title=$2 w
    shift 2
    menu "$@"
    w=$(zw_wait_window "$pattern")
    fixed_frame "$w" "$title" tool
    rw_shot "$(echo "$title" | tr -c 'A-Za-z0-9\n' '-')"
    rw_key "$w" alt+F4
    rw_wait 15 "'$title' closed" rw_not zw_visible_window "$pattern"
}
tool '^SCORES$' SCORES s
[ "$(rw_geometry "$main")" = "$before" ] || rw_fail "the board's frame changed: $(rw_geometry "$main"), was $before"
rw_shot board-after-maximise
tool '^ZOVA - R.*gles du jeu$' 'ZOVA - Règles du jeu' Right a
tool '^A propos de\.\.\.$' 'A propos de...' Right d
[ "$(rw_geometry "$main")" = "$before" ] || rw_fail "the board's frame changed: $(rw_geometry "$main"), was $before"
zw_close "$main" "$RW_PID" "the board, closed"
rw_log "ok"
