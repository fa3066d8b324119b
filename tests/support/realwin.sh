# Shared helpers of the real-window tests, sourced by each case script.
#
# Each case gets a private X server (Xvfb), openbox as window manager and
# trayer as notification area, drives the real program with xdotool and ends
# everything it started on the way out, failure or not. On failure a picture
# of the screen and the program's output go to $RW_ARTIFACTS.
#
# Needs: ZOVA_BIN (the program), ZOVA_ROOT (the folder holding images/),
# RW_ARTIFACTS (where failure pictures go), dbus-run-session.

set -euo pipefail

: "${ZOVA_BIN:?path of the program}" "${ZOVA_ROOT:?folder holding images/}"
: "${RW_ARTIFACTS:?folder for failure pictures}"

# The program and the tools must not reach the caller's desktop or session.
# Each case runs on a session bus of its own, where a refused copy reaches
# the running one, and which ends with the case.
if [ -z "${RW_OWN_BUS:-}" ]; then
    export RW_OWN_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS
    exec dbus-run-session -- bash "$0" "$@"
fi
unset WAYLAND_DISPLAY SESSION_MANAGER

RW_NAME=$(basename "$0" .sh)
RW_WORK=$(mktemp -d "${TMPDIR:-/tmp}/zova-realwin.XXXXXX")
RW_XVFB_PID="" RW_WM_PID="" RW_TRAY_PID=""
RW_PROGRAMS=() # pids of the program copies started here
RW_SHOT_NO=0
RW_CLIENT_W=497 RW_CLIENT_H=449 # the board's client area, below the menu bar

export XAUTHORITY="$RW_WORK/Xauthority"

rw_log() { echo "[$RW_NAME] $*" >&2; }

rw_shot() { # rw_shot NAME: a picture of the whole screen, kept as an artefact
    [ -n "${DISPLAY:-}" ] || return 0
    mkdir -p "$RW_ARTIFACTS"
    RW_SHOT_NO=$((RW_SHOT_NO + 1))
    timeout 20 import -window root "$RW_ARTIFACTS/$RW_NAME-$RW_SHOT_NO-$1.png" 2>/dev/null || true
}

rw_fail() {
    rw_log "FAIL: $*"
    rw_shot failure
    exit 1
}

rw_end_pid() { # ends one process started here: politely, then for sure
    local pid=$1 i
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

rw_cleanup() {
    local rc=$?
    set +e
    if [ "$rc" -ne 0 ]; then
        [ "$RW_SHOT_NO" -gt 0 ] || rw_shot "exit-$rc"
        mkdir -p "$RW_ARTIFACTS"
        for log in "$RW_WORK"/*.log; do
            [ -f "$log" ] && cp "$log" "$RW_ARTIFACTS/$RW_NAME-$(basename "$log")"
        done
    fi
    for pid in "${RW_PROGRAMS[@]}"; do rw_end_pid "$pid"; done
    rw_end_pid "$RW_TRAY_PID"
    rw_end_pid "$RW_WM_PID"
    rw_end_pid "$RW_XVFB_PID"
    rm -rf "$RW_WORK"
    exit "$rc"
}
trap rw_cleanup EXIT
trap 'exit 130' INT TERM

# Every wait follows an event (polls for it) and gives up only after its time
# times RW_WAIT_SCALE: on a loaded machine the program and the X server are
# slower by as much, and a wait's time bounds a failure, never a success. By
# default the scale follows the load when the case starts: 1 plus the
# runnable processes per core, rounded up.
if [ -z "${RW_WAIT_SCALE:-}" ]; then
    RW_WAIT_SCALE=$(awk -v cores="$(nproc)" '{ s = 1 + $1 / cores; printf "%d", s == int(s) ? s : int(s) + 1 }' /proc/loadavg)
fi
export RW_WAIT_SCALE
rw_scaled() { echo $(($1 * RW_WAIT_SCALE)); } # rw_scaled SECONDS

rw_wait() { # rw_wait SECONDS WHAT COMMAND...: polls until COMMAND succeeds
    local secs=$(($1 * RW_WAIT_SCALE)) what=$2 deadline
    shift 2
    deadline=$(($(date +%s%N) + secs * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || rw_fail "gave up after ${secs}s (load scale $RW_WAIT_SCALE) waiting for: $what"
        sleep 0.1
    done
}

rw_wait_quietly() { # rw_wait_quietly SECONDS COMMAND...: as rw_wait, false on time-out
    local deadline=$(($(date +%s%N) + $1 * RW_WAIT_SCALE * 1000000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

rw_need_tools() {
    local t missing=()
    for t in Xvfb xauth openbox trayer xdotool xwininfo xprop xdpyinfo import compare convert mcookie; do
        command -v "$t" >/dev/null || missing+=("$t")
    done
    [ ${#missing[@]} -eq 0 ] || rw_fail "missing tools: ${missing[*]} (scripts/setup installs them)"
}

# --- the desktop -----------------------------------------------------------

rw_start_display() {
    # The server picks a free display number itself and tells it on a file
    # descriptor: no race with other servers on the machine. It loads every
    # cookie of its -auth file whatever the display number, so the cookie is
    # written before the number is known and given to the clients after.
    # No reset when the last client leaves: connections would fail meanwhile.
    local cookie n="" i
    cookie=$(mcookie)
    xauth -f "$RW_WORK/server-auth" add :0 . "$cookie" 2>/dev/null
    : >"$RW_WORK/display-number" # there before the server's shell opens it
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -auth "$RW_WORK/server-auth" \
        3>"$RW_WORK/display-number" >"$RW_WORK/xvfb.log" 2>&1 &
    RW_XVFB_PID=$!
    for i in $(seq 1 $((100 * RW_WAIT_SCALE))); do
        n=$(tr -dc '0-9' <"$RW_WORK/display-number")
        [ -n "$n" ] && break
        kill -0 "$RW_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$n" ] || rw_fail "the X server did not start"
    : >"$XAUTHORITY"
    xauth -f "$XAUTHORITY" add ":$n" . "$cookie" 2>/dev/null
    export DISPLAY=":$n"
    rw_wait 10 "the X server to answer" xdpyinfo
}

rw_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

rw_tray_panel() { # the notification area's window
    local w
    for w in $(xdotool search --classname '^panel$' 2>/dev/null); do
        [ "$(rw_map_state "$w")" = IsViewable ] && { echo "$w"; return 0; }
    done
    return 1
}

rw_start_tray() {
    # Should the panel not show, a fresh start is tried before giving up.
    local try i
    for try in 1 2 3; do
        trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
            --transparent false >>"$RW_WORK/trayer.log" 2>&1 &
        RW_TRAY_PID=$!
        for i in $(seq 1 50); do
            rw_tray_panel >/dev/null 2>&1 && return 0
            kill -0 "$RW_TRAY_PID" 2>/dev/null || break
            sleep 0.1
        done
        rw_log "notification area not shown (try $try, $(kill -0 "$RW_TRAY_PID" 2>/dev/null && echo running || echo ended))"
        rw_end_pid "$RW_TRAY_PID"
        RW_TRAY_PID=""
    done
    rw_fail "the notification area did not start"
}

rw_stop_tray() {
    rw_end_pid "$RW_TRAY_PID"
    RW_TRAY_PID=""
    rw_wait 10 "the notification area to go" rw_not rw_tray_panel
}

rw_desktop() { # X server, window manager, notification area
    rw_need_tools
    rw_start_display
    openbox --sm-disable >"$RW_WORK/openbox.log" 2>&1 &
    RW_WM_PID=$!
    rw_wait 10 "the window manager" rw_wm_ready
    rw_start_tray
}

rw_not() { ! "$@"; }

# --- the program ---------------------------------------------------------

# rw_start PROFILE: starts a copy with the private settings and runtime
# folders of PROFILE (copies sharing a profile are the same user); sets
# RW_PID.
rw_start() {
    local profile=$1 dir="$RW_WORK/$1"
    mkdir -p "$dir/config" "$dir/runtime"
    chmod 700 "$dir/config" "$dir/runtime"
    (cd "$ZOVA_ROOT" && exec env XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$dir/cache}" \
        QT_QPA_PLATFORM=xcb "$ZOVA_BIN") >>"$RW_WORK/zova-$profile.log" 2>&1 &
    RW_PID=$!
    RW_PROGRAMS+=("$RW_PID")
}

# rw_refused_start PROFILE WHAT: a copy started while one runs, its "already
# open" message answered with Return, and its end with exit code 0.
rw_refused_start() {
    rw_start "$1"
    local refused=$RW_PID box
    box=$(rw_wait_window "$refused" '^ZOVA$')
    rw_key "$box" Return
    rw_expect_exit0 "$refused" "$2"
}

rw_ini() { echo "$RW_WORK/$1/config/GASPERINDO/ZOVA.ini"; }

# rw_ini_value PROFILE KEY: a value of the program's store, e.g.
# Software/Zova_GASPERINDO/Config/Default
rw_ini_value() {
    local file key section
    file=$(rw_ini "$1")
    section=${2%%/*}
    key=${2#*/}
    key=${key//\//\\}
    [ -f "$file" ] || return 1
    awk -v s="[$section]" -v k="$key" '
        /^\[/ { in_s = ($0 == s); next }
        in_s { i = index($0, "="); if (i && substr($0, 1, i - 1) == k) { print substr($0, i + 1); found = 1 } }
        END { exit !found }' "$file"
}

# rw_expect_exit0 PID WHAT: waits (bounded) for a copy to end, exit code 0.
# Not in a subshell: only this shell can collect its own children.
rw_expect_exit0() {
    local pid=$1 rc=0
    rw_wait 15 "$2: the program to end" rw_ended "$pid"
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || rw_fail "$2: exit code $rc, expected 0"
}

# Ended, or only a zombie waiting for us to collect it.
rw_ended() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ]; }

# rw_window PID NAME-REGEX: the first window of that copy with that title,
# mapped or not.
rw_window() { xdotool search --all --pid "$1" --name "$2" 2>/dev/null | head -n 1 | grep .; }
rw_visible_window() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1 | grep .; }

# rw_wait_window PID NAME-REGEX: waits for it to be shown; prints its id.
rw_wait_window() {
    rw_wait 15 "window '$2' of process $1" rw_visible_window "$1" "$2"
    rw_visible_window "$1" "$2"
}

# rw_above A B: window A stands above window B in the window manager's
# stacking order (the list runs bottom to top).
rw_stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr ',' '\n' | tr -d ' '; }
rw_above() {
    local a b
    a=$(rw_stacking | grep -nix "$(printf '0x%x' "$1")" | cut -d: -f1)
    b=$(rw_stacking | grep -nix "$(printf '0x%x' "$2")" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}
rw_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

rw_map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: *//p'; }
rw_viewable() { [ "$(rw_map_state "$1")" = IsViewable ]; }
rw_unmapped() { [ "$(rw_map_state "$1")" = IsUnMapped ]; }
rw_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
rw_normal() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && rw_viewable "$1"; }

# Managed by the window manager, i.e. it has its taskbar entry.
rw_in_client_list() {
    xprop -root _NET_CLIENT_LIST | tr -c '0-9a-fx\n' ' ' | tr ' ' '\n' | grep -qix "$(printf '0x%x' "$1")"
}

rw_geometry() { # prints "x y width height" of a window, absolute
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# The board's origin on the screen: the client area is the bottom 497 x 449
# of the program's window, under the menu bar.
rw_board_origin() {
    local x y w h g
    g=$(rw_geometry "$1") && read -r x y w h <<<"$g" || rw_fail "no geometry for window $1"
    [ "$w" = "$RW_CLIENT_W" ] || rw_fail "board width $w, expected $RW_CLIENT_W"
    [ "$h" -gt "$RW_CLIENT_H" ] || rw_fail "board height $h, expected more than $RW_CLIENT_H"
    echo "$x $((y + h - RW_CLIENT_H))"
}

# rw_click_board WINDOW X Y [BUTTON]: a click at a point of the client area.
rw_click_board() {
    local ox oy o
    o=$(rw_board_origin "$1")
    read -r ox oy <<<"$o"
    xdotool mousemove "$((ox + $2))" "$((oy + $3))" click "${4:-1}"
}

rw_play_game() { # rw_play_game MAIN: thirteen turns of three throws, each filling the next row down
    local row t
    for row in $(seq 0 12); do
        for t in 1 2 3; do rw_click_board "$1" 409 24; done
        rw_click_board "$1" 38 $((112 + 24 + 24 * row + 8))
    done
}

rw_point_board() {
    local ox oy o
    o=$(rw_board_origin "$1")
    read -r ox oy <<<"$o"
    xdotool mousemove "$((ox + $2))" "$((oy + $3))"
}

# --sync waits for the window manager without end; bounded here.
rw_activate() {
    timeout "$(rw_scaled 10)" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        timeout "$(rw_scaled 10)" xdotool windowfocus --sync "$1" || rw_fail "window $1 cannot be activated"
}

# The usual opening of a case: a desktop, the game started with the plain
# platform, its board found and active; leaves pid and main set.
rw_board_up() {
    rw_desktop
    rw_start p
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    rw_activate "$main"
}

# rw_key WINDOW KEY...: keys typed into that window once it is active.
rw_key() {
    local w=$1
    shift
    rw_activate "$w"
    xdotool key --clearmodifiers "$@"
}

# rw_close_by_wm WINDOW: alt+F4 on the window, as a player closes it through
# the window manager, and waits for it to go. On a loaded machine a press can
# reach the window manager before the window's activation has (the window
# then stays, and the wait for the program's end ran out twice in 240 loaded
# cases); a press that closed nothing is made again, and said so.
rw_close_by_wm() {
    local w=$1 press
    rw_key "$w" alt+F4
    for press in 2 3; do
        rw_wait_quietly 5 rw_not rw_viewable "$w" && return 0
        rw_log "alt+F4 left window $w open; pressing again"
        # A window going slowly is left to the caller's wait.
        timeout "$(rw_scaled 10)" xdotool windowactivate --sync "$w" >/dev/null 2>&1 || return 0
        xdotool key --clearmodifiers alt+F4
    done
}

# --- the notification area icon --------------------------------------------

# Prints "x y" of the centre of the program's icon in the notification area.
rw_tray_icon() {
    local panel
    panel=$(rw_tray_panel) || return 1
    xwininfo -tree -id "$panel" | awk '
        /\("zova" / {
            for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) size = $i
            abs = $NF
            split(size, s, /[x+]/); n = split(abs, a, /\+/)
            printf "%d %d\n", a[n-1] + s[1] / 2, a[n] + s[2] / 2; found = 1; exit
        }
        END { exit !found }'
}
rw_no_tray_icon() { ! rw_tray_icon >/dev/null 2>&1; }

rw_click_icon() { # rw_click_icon BUTTON [REPEAT]
    local x y
    read -r x y < <(rw_tray_icon) || rw_fail "no icon in the notification area"
    xdotool mousemove "$x" "$y" click --repeat "${2:-1}" --delay 120 "$1"
}

# rw_open_icon_menu PID: the icon's menu from the right button. A menu opened
# the moment the icon is shown can be closed again by Qt within milliseconds
# (seen when the notification area's messages to the new icon came after the
# click): then the button is pressed again, as a person would. A menu that a
# second look finds gone again counts as closed.
rw_open_icon_menu() {
    local try
    for try in 1 2 3; do
        rw_click_icon 3
        if rw_wait_quietly 2 rw_popup "$1" && rw_wait_quietly 1 rw_popup "$1"; then
            return 0
        fi
    done
    rw_fail "the icon's menu did not stay open after three right clicks"
}

# A shown pop-up menu of that copy (the icon's, or one of the menu bar's):
# a window of the program that is neither the icon nor the board.
rw_popup() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" --class zova 2>/dev/null); do
        # Menus are override-redirect windows, wider than the icon.
        xwininfo -id "$w" | awk '
            /Override Redirect State: yes/ { o = 1 } /^ *Width:/ { wide = ($NF > 40) }
            END { exit !(o && wide) }' && { echo "$w"; return 0; }
    done
    return 1
}

# rw_tray_menu_item PID first|last: clicks the first or the last item of the
# open icon menu ("&Ouvrir", separator, "&Quitter").
rw_tray_menu_item() {
    local menu x y w h
    menu=$(rw_popup "$1") || rw_fail "the icon's menu is not open"
    read -r x y w h < <(rw_geometry "$menu")
    if [ "$2" = first ]; then
        xdotool mousemove "$((x + w / 2))" "$((y + h / 5))" click 1
    else
        xdotool mousemove "$((x + w / 2))" "$((y + h - h / 5))" click 1
    fi
}

# rw_hidden PID MAIN: the program is in the notification area: its board is
# unmapped, off the window manager's list (no taskbar entry), and the icon
# is shown.
rw_hidden() { rw_unmapped "$2" && ! rw_in_client_list "$2" && rw_tray_icon >/dev/null; }
rw_shown() { rw_viewable "$2" && rw_in_client_list "$2" && rw_no_tray_icon; }

# --- pictures ---------------------------------------------------------------

# rw_board_picture WINDOW FILE: the board's client area, with the two clocks
# (which change every second) blacked out.
rw_board_picture() {
    local w=$1 out=$2 x y ww hh
    read -r x y ww hh < <(rw_geometry "$w")
    import -window "$w" "$RW_WORK/raw.png"
    convert "$RW_WORK/raw.png" -crop "${RW_CLIENT_W}x${RW_CLIENT_H}+0+$((hh - RW_CLIENT_H))" +repage \
        -fill black -draw "rectangle 312,232 $((RW_CLIENT_W - 1)),$((RW_CLIENT_H - 1))" "$out"
}

rw_window_picture() { import -window "$1" "$2"; }

# rw_pixel PICTURE X Y: "R,G,B" of one pixel.
rw_pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info: | sed 's/^[a-z]*(//; s/)$//; s/ //g' |
        awk -F, '{ printf "%d,%d,%d\n", $1, $2, $3 }'
}

# Number of differing pixels between two pictures of one size.
# rw_same_dice BEFORE AFTER: two board pictures show the same dice row.
rw_same_dice() {
    convert "$1" -crop 320x40+8+36 +repage "$RW_WORK/dice-1.png"
    convert "$2" -crop 320x40+8+36 +repage "$RW_WORK/dice-2.png"
    rw_same_picture "$RW_WORK/dice-1.png" "$RW_WORK/dice-2.png"
}
rw_pixels_differ() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
rw_same_picture() { [ "$(rw_pixels_differ "$1" "$2")" = 0 ]; }

# --- the accessibility bus ---------------------------------------------------

# rw_own_services: what this case and the session bus start from here on (the
# accessibility bus and its registry, a screen reader) keep their files to
# this case: sockets, caches, and the desktop settings, held in memory only.
# Sets RW_OWN_ENV, for `env "${RW_OWN_ENV[@]}" PROGRAM`.
RW_OWN_ENV=()
rw_own_services() {
    local home=$RW_WORK/home kv pairs=""
    mkdir -p "$home/config" "$home/data" "$home/cache" "$RW_WORK/a11y-runtime"
    chmod 700 "$RW_WORK/a11y-runtime"
    RW_OWN_ENV=(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
                XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$RW_WORK/a11y-runtime" GSETTINGS_BACKEND=memory)
    for kv in "${RW_OWN_ENV[@]}"; do pairs+="${pairs:+,}${kv%%=*},${kv#*=}"; done
    dbus-send --session --type=method_call --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.UpdateActivationEnvironment "dict:string:string:$pairs" >/dev/null ||
        rw_fail "cannot set the session's activation environment"
}

# rw_a11y_switch: "true" or "false", the desktop's accessibility switch
# (org.a11y.Status IsEnabled); starts the accessibility bus if need be.
rw_a11y_switch() {
    timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled 2>/dev/null |
        awk '/boolean/ { print $NF }'
}

# rw_on_a11y_bus NAME: an application of that name is on the accessibility
# bus (asked with this case's own files, after rw_own_services).
rw_on_a11y_bus() {
    env "${RW_OWN_ENV[@]}" /usr/bin/python3 - "$1" <<'PY'
import sys, pyatspi
d = pyatspi.Registry.getDesktop(0)
apps = [d.getChildAtIndex(i) for i in range(d.childCount)]
sys.exit(0 if any(a is not None and a.name == sys.argv[1] for a in apps) else 1)
PY
}
