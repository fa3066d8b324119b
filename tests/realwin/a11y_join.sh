#!/usr/bin/env bash
# A game started while the desktop's accessibility switch is off stays off
# the accessibility bus, and joins it when the switch is turned on, as a
# screen reader does when it starts; no screen reader is needed for that.
source "$(dirname "$0")/lib.sh"

unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS QT_ACCESSIBILITY
rw_own_services
rw_desktop
[ "$(rw_a11y_switch)" = false ] || rw_fail "accessibility is already on: '$(rw_a11y_switch)'"

rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
# The board is up and idle: switched off, it is not on the bus.
sleep 2
rw_on_a11y_bus ZOVA && rw_fail "the game is on the accessibility bus while accessibility is off"

timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null || rw_fail "cannot switch accessibility on"
rw_wait 20 "the game on the accessibility bus once accessibility is on" rw_on_a11y_bus ZOVA
# And it is the board that is there, with its controls.
env "${RW_OWN_ENV[@]}" /usr/bin/python3 - <<'PY' || rw_fail "the board's controls are not on the bus"
import sys, pyatspi
d = pyatspi.Registry.getDesktop(0)
app = next(d.getChildAtIndex(i) for i in range(d.childCount)
           if d.getChildAtIndex(i) is not None and d.getChildAtIndex(i).name == "ZOVA")
names = []
def walk(a):
    names.append(a.name)
    for i in range(a.childCount):
        c = a.getChildAtIndex(i)
        if c is not None:
            walk(c)
walk(app)
sys.exit(0 if "ZOVA v1.1" in names and "LANCER" in names else 1)
PY
rw_log "ok"
