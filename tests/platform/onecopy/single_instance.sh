#!/usr/bin/env bash
# Room: platform/onecopy.
# One copy per user: a second copy is refused with a message and exit code 0
# while the first goes on; a copy killed outright does not block the next;
# copies started at the same instant leave exactly one board.
source "$(dirname "$0")/../../support/realwin.sh"
rw_desktop

refuse() { # refuse PID: answers the refusal message of that copy
    local box
    box=$(rw_wait_window "$1" '^ZOVA$')
    ! rw_visible_window "$1" '^ZOVA v1\.1$' >/dev/null || rw_fail "a refused copy shows a board"
    rw_key "$box" Return
    rw_expect_exit0 "$1" "refused copy"
}

rw_start p
first=$RW_PID
main=$(rw_wait_window "$first" '^ZOVA v1\.1$')
rw_start p
refuse "$RW_PID"
rw_viewable "$main" && kill -0 "$first" || rw_fail "the first copy did not survive a second start"

# kill -9 leaves its lock behind; the next start runs all the same.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
rw_start p
next=$RW_PID
main=$(rw_wait_window "$next" '^ZOVA v1\.1$')
! rw_visible_window "$next" '^ZOVA$' >/dev/null || rw_fail "the start after kill -9 was refused"
rw_close_by_wm "$main"
rw_expect_exit0 "$next" "closed by the window manager"

# Three at once, with the same user's folders.
rw_start q; a=$RW_PID
rw_start q; b=$RW_PID
rw_start q; c=$RW_PID
boards() { xdotool search --onlyvisible --name '^ZOVA v1\.1$' 2>/dev/null | wc -l; }
some_box() {
    local p
    for p in $a $b $c; do
        rw_visible_window "$p" '^ZOVA$' >/dev/null && { echo "$p"; return 0; }
    done
    return 1
}
for refused in 1 2; do
    rw_wait 15 "refusal message $refused of the simultaneous copies" some_box
    refuse "$(some_box)"
done
alive=0
for pid in $a $b $c; do kill -0 "$pid" 2>/dev/null && { survivor=$pid; alive=$((alive + 1)); }; done
[ $alive = 1 ] || rw_fail "$alive copies running after three simultaneous starts"
main=$(rw_wait_window "$survivor" '^ZOVA v1\.1$')
[ "$(boards)" = 1 ] || rw_fail "$(boards) boards shown after three simultaneous starts"
rw_close_by_wm "$main"
rw_expect_exit0 "$survivor" "the copy left running"
rw_log "ok"
