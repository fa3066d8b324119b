#!/usr/bin/env bash
# Room: main.
# Under Wayland (Qt's wayland platform in a nested weston, itself a window of
# the private X server, which carries the keys): the game starts, a turn is
# played from the keyboard, Esc hides the program (no notification area here:
# minimised), and a second start brings it back with the turn kept. Then,
# with a StatusNotifierItem host of our own on the session bus, as Wayland
# desktops offer it, Esc hides into the icon and the host's activate brings
# the board back.
if [ -z "${RW_WL_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (scripts/setup)" >&2; exit 1; }
    RW_WL_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/../support/realwin.sh"
for t in weston; do command -v "$t" >/dev/null || rw_fail "missing $t (scripts/setup)"; done
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' -print -quit 2>/dev/null)" ] ||
    rw_fail "missing Qt's wayland platform (qt6-wayland, scripts/setup)"
rw_need_tools
rw_start_display
mkdir -p "$RW_WORK/wl" && chmod 700 "$RW_WORK/wl"
XDG_RUNTIME_DIR="$RW_WORK/wl" weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
    --socket=wl-0 --idle-time=0 >"$RW_WORK/weston.log" 2>&1 &
RW_PROGRAMS+=("$!")
rw_wait 15 "weston's socket" test -S "$RW_WORK/wl/wl-0"
weston_window() { xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1 | grep .; }
rw_wait 15 "weston's window" weston_window
output=$(weston_window)
# Weston takes the X focus's every change as its keyboard leaving and coming
# back, and under load the board sometimes lost the keyboard there for good:
# the X focus is given once, before any window of weston's exists.
xdotool windowfocus --sync "$output"

start_wayland() { # start_wayland PROFILE [BUS]: like rw_start, on the Wayland platform
    local dir="$RW_WORK/$1"
    mkdir -p "$dir/config" "$dir/runtime"
    chmod 700 "$dir/config" "$dir/runtime"
    (cd "$ZOVA_ROOT" && exec env ${2:+DBUS_SESSION_BUS_ADDRESS=$2} XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$dir/cache}" \
        WAYLAND_DISPLAY="$RW_WORK/wl/wl-0" QT_QPA_PLATFORM=wayland "$ZOVA_BIN") >>"$RW_WORK/zova-$1.log" 2>&1 &
    RW_PID=$!
    RW_PROGRAMS+=("$RW_PID")
}
# Counts of a colour on weston's output: the board's navy, a lit lamp's red.
colour_count() {
    import -window "$output" "$RW_WORK/out.png" 2>/dev/null
    convert "$RW_WORK/out.png" -format %c histogram:info:- | awk -v c="$1" 'tolower($0) ~ c { n += $1 } END { print n + 0 }'
}
board_shown() { [ "$(colour_count '#000080')" -gt 50000 ]; }
board_gone() { [ "$(colour_count '#000080')" -lt 1000 ]; }
lamp_lit() { [ "$(colour_count '#ff0000')" -gt 20 ]; }
keys() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$output" ] || xdotool windowfocus --sync "$output" 2>/dev/null || true
    xdotool key --delay 150 "$@"
}

# Weston gives a new window the keyboard; should it not, its
# window switcher (Super+Tab, as a player would) activates the board, which
# the title's text turning black shows; the pointer is no help here, since
# weston moves its own by the X pointer's steps, not to where it is. The
# title bar is found from the window icon at its left end, the first navy
# pixels from the top.
title_at() { # sets TITLE_X, TITLE_Y: the icon's top left, on the last picture taken
    local box
    box=$(convert "$RW_WORK/out.png" -fill black +opaque '#000080' -fill white -opaque '#000080' -trim -format '%X %Y' info:) || return 1
    read -r TITLE_X TITLE_Y <<<"${box//+/}"
}
title_black() { # black pixels in the title bar right of the icon
    convert "$RW_WORK/out.png" -crop "390x20+$((TITLE_X + 100))+$((TITLE_Y - 5))" +repage -format %c histogram:info:- |
        awk 'tolower($0) ~ /#000000/ { n += $1 } END { print n + 0 }'
}
board_active() { board_shown && title_at && [ "$(title_black)" -gt 20 ]; }
activate_board() {
    board_active && return 0
    keys super+Tab
    rw_wait_quietly 2 board_active
}

start_wayland p
first=$RW_PID
rw_wait 20 "the board on weston's output" board_shown
lamp_lit && rw_fail "a lamp is lit before any turn"
rw_wait 20 "the board given the keyboard" activate_board
keys Return Return Return Return # three throws, the best row
rw_wait 10 "a lamp lit after a turn played from the keyboard" lamp_lit

keys Escape
rw_wait 10 "the board hidden by Esc" board_gone
kill -0 "$first" || rw_fail "the program ended on Esc"

start_wayland p
second=$RW_PID
# Its message ("Une copie du logiciel est déjà ouverte.") takes the keyboard
# once shown; Return answers it.
answered() { rw_ended "$second" || { keys Return; sleep 1; rw_ended "$second"; }; }
rw_wait 30 "the refused copy to end" answered
rw_expect_exit0 "$second" "the refused copy"
rw_wait 15 "the board back on a second start" board_shown
lamp_lit || rw_fail "the turn was lost"
kill -0 "$first" || rw_fail "the first copy ended"
rw_end_pid "$first"
rw_wait 10 "the first copy gone" board_gone

host() { /usr/bin/python3 "$(dirname "$0")/../platform/tray/sni_host.py" "$@" "$RW_WORK/sni-item" 2>>"$RW_WORK/sni-host.log"; }
watcher_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
        string:org.kde.StatusNotifierWatcher
}
export DBUS_SESSION_BUS_ADDRESS=$bus
(exec /usr/bin/python3 "$(dirname "$0")/../platform/tray/sni_host.py" watch "$RW_WORK/sni-item" 2>>"$RW_WORK/sni-host.log") &
RW_PROGRAMS+=("$!")
rw_wait 10 "our StatusNotifierItem host" watcher_up
start_wayland q "$bus"
rw_wait 20 "the board on weston's output (with a notification area)" board_shown
keys Escape
hidden_in_icon() { board_gone && [ -s "$RW_WORK/sni-item" ]; }
rw_wait 10 "the board hidden, its icon with our host" hidden_in_icon
host activate || rw_fail "Activate refused"
rw_wait 10 "the board back on the host's activate" board_shown
rw_log "ok"
