#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# A mutex named "ZOVA" held by another program: no copy answers behind it, so
# the game starts and says once on standard error why; a second start, with
# that copy running, is refused as usual ("ZOVA" message, exit 0 after OK)
# and brings the first copy forward.
source "$(dirname "$0")/lib.sh"
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/name_holder.exe" "$(dirname "$0")/name_holder.c"
rw_desktop
(cd "$RW_WORK" && exec wine name_holder.exe mutex) >"$RW_WORK/holder.txt" 2>"$RW_WORK/holder.log" &
RW_PROGRAMS+=("$!")
rw_wait 40 "the mutex held" grep -q held "$RW_WORK/holder.txt"

zw_start "$ZW_PROGRAM/zova.exe"
first=$RW_PID
main=$(zw_wait_window '^ZOVA v1\.1$')
zw_visible_window '^ZOVA$' && rw_fail "a refusal was shown"
rw_wait 10 "the note on standard error" grep -q 'another program holds the mutex ZOVA' "$RW_WORK/zova.log"
[ "$(grep -c 'cannot make sure' "$RW_WORK/zova.log")" = 1 ] || rw_fail "the note was not said once"

xdotool windowminimize "$main"
rw_wait 10 "the board minimised" rw_iconic "$main"
zw_start "$ZW_PROGRAM/zova.exe"
second=$RW_PID
box=$(zw_wait_window '^ZOVA$')
[ "$(xdotool search --onlyvisible --name '^ZOVA v1\.1$' | wc -l)" -le 1 ] || rw_fail "the second copy showed a board"
rw_activate "$box"
xdotool key Return
rw_expect_exit0 "$second" "the refused copy"
rw_wait 15 "the first copy to come forward" rw_normal "$main"
zw_close "$main" "$first" "the copy started beside the foreign mutex"
rw_log "ok"
