#!/usr/bin/env bash
# Room: platform/startup.
# Endings during the start: SIGTERM, SIGINT and SIGHUP a few milliseconds
# after a start, and SIGTERM at each phase of it (its one-copy check and the
# session bus's question run on threads meanwhile); two copies of one user
# started at the same moment and both ended so, each followed by a start that
# must run; and (case stopped-bus, run by its own test) the session bus
# stopped (SIGSTOP) at those moments, beside which the board must still come
# up. Every run ends or comes up within a bound, ends by its own signal with
# the store untouched or with code 0 once its board was shown, and leaves no
# thread running at its exit (start_endings.py says how).
# Arguments: the cases to run (default: signals pairs; see start_endings.py).
source "$(dirname "$0")/../../support/realwin.sh"
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(signals pairs)
rw_desktop
/usr/bin/python3 "$(dirname "$0")/start_endings.py" "$RW_WORK" "$RW_WAIT_SCALE" "${cases[@]}" ||
    rw_fail "an ending during the start went wrong (see above)"
rw_log "ok"
