#!/usr/bin/env bash
# Room: platform/startup.
# The session ends the program from outside: SIGTERM, SIGHUP and SIGINT close
# the board as "Quitter" does (the setting is stored, exit code 0), also with
# a name entry open, which is left unsaved; and a display that goes away
# still gets the setting stored, exit code 0 again. Each time the aid is first switched off, so
# that "1" can only come from this run.
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop

aid_off() { # aid_off PID MAIN
    rw_key "$2" alt+o
    rw_wait 10 "the Options menu" rw_popup "$1"
    xdotool key a
    rw_wait 10 "the Options menu to close" rw_not rw_popup "$1"
}

stored_aid_off() { [ "$(rw_ini_value "$1" Software/Zova_GASPERINDO/Config/Default)" = 1 ]; }

for sig in TERM HUP INT; do
    rw_start "$sig"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    aid_off "$pid" "$main"
    kill -s "$sig" "$pid"
    rw_expect_exit0 "$pid" "SIG$sig"
    stored_aid_off "$sig" || rw_fail "SIG$sig: the setting was not stored"
done

# A name being typed when the session ends: not saved, as on "Quitter".
rw_start entry
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
aid_off "$pid" "$main"
rw_play_game "$main"
scores=$(rw_wait_window "$pid" '^SCORES$')
rw_activate "$scores"
xdotool type --delay 20 "Zed"
kill -TERM "$pid"
rw_expect_exit0 "$pid" "SIGTERM during the entry"
stored_aid_off entry || rw_fail "SIGTERM during the entry: the setting was not stored"
! grep -q Zed "$(rw_ini entry)" || rw_fail "SIGTERM during the entry: the name was saved"

# Last, as it ends the desktop: the X server goes away under the program.
rw_start display
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
aid_off "$pid" "$main"
kill -KILL "$RW_XVFB_PID"
rw_expect_exit0 "$pid" "display lost"
stored_aid_off display || rw_fail "display lost: the setting was not stored"
rw_log "ok"
