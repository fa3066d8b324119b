#!/usr/bin/env bash
# Room: platform/store.
# The real program on stores it cannot use: a store file that is a folder
# (nothing can be saved: the scores window says so, the setting goes unsaved
# without a word) and a file of random bytes with a 1 MB name in it. Each
# time a whole game is played into the scores window, the name saved, and the
# program ends with exit code 0 from "Quitter".
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop


# play PROFILE SAVES(yes|no)
play() {
    local profile=$1 saves=$2 pid main scores row t box
    rw_start "$profile"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    ! rw_visible_window "$pid" '^ZOVA$' >/dev/null || rw_fail "$profile: a message at start-up"
    rw_activate "$main"
    rw_play_game "$main"
    scores=$(rw_wait_window "$pid" '^SCORES$')
    rw_activate "$scores"
    xdotool type --delay 20 "Zed"
    xdotool key Return
    if [ "$saves" = no ]; then
        box=$(rw_wait_window "$pid" '^ZOVA$')
        rw_key "$box" Return
        rw_wait 10 "$profile: the message to close" rw_not rw_viewable "$box"
    else
        saved() { [ "$(rw_ini_value "$profile" Software/Zova_GASPERINDO/Scores/Nom1)" = Zed ]; }
        rw_wait 10 "$profile: the name saved" saved
        ! rw_visible_window "$pid" '^ZOVA$' >/dev/null || rw_fail "$profile: a message after saving"
    fi
    rw_close_by_wm "$scores"
    rw_wait 10 "$profile: the scores window to close" rw_not rw_viewable "$scores"
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    xdotool key q
    rw_expect_exit0 "$pid" "$profile: Quitter"
}

# The store file is a folder.
mkdir -p "$(rw_ini folder)"
chmod 700 "$RW_WORK/folder/config"
play folder no
[ -d "$(rw_ini folder)" ] || rw_fail "the folder standing for the store changed"

# Random bytes (always the same), then a line with a 1 MB name.
ini=$(rw_ini noise)
mkdir -p "$(dirname "$ini")"
LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }' >"$ini"
{
    printf '\n[Software]\nZova_GASPERINDO\\Scores\\Score1=9\nZova_GASPERINDO\\Scores\\Nom1='
    head -c 1048576 /dev/zero | tr '\0' 'x'
    printf '\n'
} >>"$ini"
play noise yes
rw_log "ok"
