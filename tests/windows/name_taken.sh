#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The name "ZOVA" held by another kind of object (an event), so that the
# mutex cannot be made at all: nothing says a copy runs, so the game starts,
# and says once on standard error that it cannot make sure only one copy runs.
source "$(dirname "$0")/lib.sh"
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/name_holder.exe" "$(dirname "$0")/name_holder.c"
rw_desktop
(cd "$RW_WORK" && exec wine name_holder.exe) >"$RW_WORK/holder.txt" 2>"$RW_WORK/holder.log" &
RW_PROGRAMS+=("$!")
rw_wait 40 "the name held" grep -q held "$RW_WORK/holder.txt"
zw_start "$ZW_PROGRAM/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')
zw_visible_window '^ZOVA$' && rw_fail "a refusal was shown"
rw_wait 10 "the note on standard error" grep -q 'cannot make sure that only one copy runs' "$RW_WORK/zova.log"
[ "$(grep -c 'cannot make sure' "$RW_WORK/zova.log")" = 1 ] || rw_fail "the note was not said once"
zw_close "$main" "$RW_PID" "the copy that could not make the mutex"
rw_log "ok"
