# Shared helpers of the Windows tests: the real zova.exe under Wine, on the
# real-window tests' desktop (Xvfb, openbox, trayer, xdotool; ../support/realwin.sh).
#
# Needs: ZW_BUILD (the Windows build, holding stage/bin and the installer),
# ZW_PREFIX (the Wine prefix made once per run by prefix.sh), RW_ARTIFACTS.
# Wine's processes end with each case (wineserver -k): the next case brings
# its own X server.

: "${ZW_BUILD:?the Windows build folder}" "${ZW_PREFIX:?the Wine prefix}"
# Wine needs no session bus.
export RW_OWN_BUS=1
unset DBUS_SESSION_BUS_ADDRESS
export ZOVA_BIN="$ZW_BUILD/stage/bin/zova.exe" ZOVA_ROOT="$ZW_BUILD/stage/bin"
source "$(dirname "${BASH_SOURCE[0]}")/../support/realwin.sh"

ZW_PROGRAM=$ZW_BUILD/stage/bin
[ -f "$ZW_PROGRAM/zova.exe" ] || rw_fail "no $ZW_PROGRAM/zova.exe: build the 'installer' target first"

# Wine's own files stay in the prefix; its menu builder, which copies
# Start-menu entries to the Linux desktop, is off, and Linux-side homes are
# the case's own.
export WINEPREFIX=$ZW_PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$RW_WORK/home XDG_CONFIG_HOME=$RW_WORK/home/.config XDG_DATA_HOME=$RW_WORK/home/.local/share
export XDG_CACHE_HOME=$RW_WORK/home/.cache XDG_RUNTIME_DIR=$RW_WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

zw_cleanup() {
    local rc=$?
    set +e
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    (exit "$rc")
    rw_cleanup
}
trap zw_cleanup EXIT

# zw_start EXE [FOLDER]: starts a copy from FOLDER (default: an empty one, so
# the faces come from beside the program); sets RW_PID.
zw_start() {
    local exe=$1 cwd=${2:-$RW_WORK/empty}
    mkdir -p "$cwd"
    (cd "$cwd" && exec wine "$exe") >>"$RW_WORK/zova.log" 2>&1 &
    RW_PID=$!
    RW_PROGRAMS+=("$RW_PID")
}

# Wine's windows are not tagged with the Unix process id of the program
# reliably across its launcher; the titles are the program's own.
zw_visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
zw_wait_window() {
    rw_wait 40 "window '$1'" zw_visible_window "$1"
    zw_visible_window "$1"
}

# `wine reg query` writes in the console's OEM code page when its output is
# no console: 437 under the C locale.
zw_reg_query() { LC_ALL=C wine reg query "$@" 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r'; }

# zw_reg KEY VALUE: the text of a registry value under HKCU ("" for the
# key's default value); fails when it is not there.
zw_reg() {
    local out
    if [ -z "$2" ]; then
        out=$(zw_reg_query "HKCU\\$1" /ve) || return 1
        echo "$out" | awk '/REG_/ { sub(/^[ \t]*\(Default\)[ \t]+REG_[A-Z_]+[ \t]*/, ""); print; f = 1 } END { exit !f }'
    else
        out=$(zw_reg_query "HKCU\\$1" /v "$2") || return 1
        echo "$out" | awk -v v="$2" '$1 == v && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, ""); print; f = 1 } END { exit !f }'
    fi
}

# The whole store as text, for before/after comparisons.
zw_store_dump() { zw_reg_query 'HKCU\Software\Zova_GASPERINDO' /s; }

# Wine's notification-area icons dock into trayer as XEmbed windows of the
# program; prints "x y" of the centre of the first one.
rw_tray_icon() {
    local panel
    panel=$(rw_tray_panel) || return 1
    xwininfo -children -id "$panel" | awk '
        /^ +0x[0-9a-f]+ / {
            for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) size = $i
            abs = $NF
            split(size, s, /[x+]/); n = split(abs, a, /\+/)
            if (s[1] > 4 && s[2] > 4) { printf "%d %d\n", a[n-1] + s[1] / 2, a[n] + s[2] / 2; found = 1; exit }
        }
        END { exit !found }'
}

# A shown menu of the program: an override-redirect window of Wine's wider
# than a tray icon.
zw_visible_popup() {
    local w
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | awk '
            /Override Redirect State: yes/ { o = 1 } /^ *Width:/ { wide = ($NF > 40) } /^ *Height:/ { tall = ($NF > 30) }
            END { exit !(o && wide && tall) }' && { echo "$w"; return 0; }
    done
    return 1
}

# zw_close WINDOW PID WHAT: Alt+F4 on the board, then exit code 0. Under load
# Wine may take the window's activation after the key, which then goes
# nowhere; the key is sent again, which a closing program does not mind.
zw_close() {
    local try
    for try in 1 2 3; do
        rw_ended "$2" && break
        # Closed late after the last try: the window is gone, the process ending.
        xwininfo -id "$1" >/dev/null 2>&1 || { rw_wait_quietly 20 rw_ended "$2"; break; }
        rw_key "$1" alt+F4
        rw_wait_quietly 10 rw_ended "$2" && break
        rw_log "$3: not closed after Alt+F4 (try $try)"
    done
    rw_expect_exit0 "$2" "$3"
}

# zw_picture WINDOW NAME: the window's picture, kept with the artefacts;
# prints its file.
zw_picture() {
    mkdir -p "$RW_ARTIFACTS"
    local file="$RW_ARTIFACTS/$RW_NAME-$2.png"
    timeout 20 import -window "$1" "$file" 2>/dev/null || rw_fail "no picture of $2"
    echo "$file"
}

# zw_pixels IMAGE R,G,B: how many pixels of the picture have exactly that colour.
zw_pixels() {
    convert "$1" -alpha off -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# The Windows processes of the game (the Wine processes running zova.exe).
zw_game_pids() { pgrep -f 'zova\.exe' 2>/dev/null; }
# zw_mapped FILE_NAME: whether a running copy of the game has that file mapped.
zw_mapped() {
    local p
    for p in $(zw_game_pids); do grep -qi "/$1\$" "/proc/$p/maps" 2>/dev/null && return 0; done
    return 1
}

# The player's %LOCALAPPDATA%, as a Linux path.
zw_local_app_data() { winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')"; }

# zw_help_menu MAIN LETTER: an item of "?", from the keyboard.
zw_help_menu() {
    rw_key "$1" alt+o
    rw_wait 10 "the Options menu" zw_visible_popup
    xdotool key Right "$2"
}

# zw_games HISTORY: the number of games in a history file, read by the
# sqlite3 shell as another program would ("" when it cannot be read).
zw_games() { sqlite3 -readonly "$1" 'SELECT count(*) FROM games' 2>/dev/null; }

# zw_finish_game MAIN NAME: the thirteen turns, then NAME into the scores
# window, which is closed.
zw_finish_game() {
    rw_play_game "$1"
    local scores
    scores=$(zw_wait_window '^SCORES$')
    rw_activate "$scores"
    xdotool type --delay 60 "$2"
    xdotool key Return
    sleep 0.3
    xdotool key Return
    rw_wait 15 "the scores window to close" rw_not zw_visible_window '^SCORES$'
}

# zw_statistics_drawn MAIN WHAT: opens "Statistiques", shows its "Contrats"
# page and checks its bars by their colours: the player's yellow, the optimal
# player's cyan; closes it.
zw_statistics_drawn() {
    local stats picture yellow cyan
    zw_help_menu "$1" s
    stats=$(zw_wait_window '^ZOVA - Statistiques$')
    rw_activate "$stats"
    xdotool key --clearmodifiers alt+o
    cyan_shown() { [ "$(zw_pixels "$(zw_picture "$stats" "statistiques-$2")" 0,255,255)" -gt 200 ]; }
    rw_wait 20 "the optimal player's bars drawn ($2)" cyan_shown "$stats" "$2"
    picture=$(zw_picture "$stats" "statistiques-$2")
    yellow=$(zw_pixels "$picture" 255,255,0)
    cyan=$(zw_pixels "$picture" 0,255,255)
    rw_log "$2: Contrats page with $yellow yellow and $cyan cyan pixels"
    [ "$yellow" -gt 200 ] || rw_fail "$2: the player's bars are not drawn ($yellow yellow pixels)"
    rw_key "$stats" alt+F4
    rw_wait 15 "Statistiques closed" rw_not zw_visible_window '^ZOVA - Statistiques$'
}
