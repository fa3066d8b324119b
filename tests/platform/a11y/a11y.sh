#!/usr/bin/env bash
# Room: platform/a11y.
# What a screen reader hears, through the accessibility bus (AT-SPI) of a
# private D-Bus session: the board at start, while choosing (a row chosen by
# its accessible action), and the scores window at the end of a game played
# from the keyboard.
if [ -z "${RW_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (scripts/setup)" >&2; exit 1; }
    RW_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/../../support/realwin.sh"
export DBUS_SESSION_BUS_ADDRESS=$bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
walk() { # walk MOMENT [press]: the tree is kept with the artefacts, problems go to stderr
    mkdir -p "$RW_ARTIFACTS"
    /usr/bin/python3 "$(dirname "$0")/a11y_walk.py" "$@" >"$RW_ARTIFACTS/a11y-tree-$1.txt" ||
        rw_fail "accessibility at '$1'"
}

rw_board_up
walk start

xdotool key Return Return Return
walk choosing press
# The row chosen by its action ended the turn: LANCER has the focus again.
for turn in $(seq 2 13); do
    xdotool key Return Return Return Return
done
scores=$(rw_wait_window "$pid" '^SCORES$')
walk scores
rw_activate "$scores"
xdotool key Return Return
rw_wait 10 "the scores window to close" rw_not rw_viewable "$scores"
rw_log "ok"
