#!/usr/bin/env bash
# Room: platform/a11y.
# A game started while the desktop's accessibility switch is off stays off
# the accessibility bus, and joins it when the switch is turned on, as a
# screen reader does when it starts; no screen reader is needed for that.
# The switch's signal is taken from the accessibility bus's owner only: a
# flood of the same signal from another program of the session has the game
# read nothing, and a burst of changes from the owner has it read the switch
# a few times, not once per change.
source "$(dirname "$0")/../../support/realwin.sh"

unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS QT_ACCESSIBILITY
rw_own_services
rw_desktop
[ "$(rw_a11y_switch)" = false ] || rw_fail "accessibility is already on: '$(rw_a11y_switch)'"

# Every reading of the switch: a Get on the accessibility bus's service.
dbus-monitor --session "type='method_call',destination='org.a11y.Bus',interface='org.freedesktop.DBus.Properties',member='Get'" \
    >"$RW_WORK/switch-reads.log" 2>&1 &
RW_PROGRAMS+=("$!")
rw_wait 10 "the bus monitor" grep -q "NameAcquired\|member=Get\|^signal" "$RW_WORK/switch-reads.log"
game_reads() { # the game's readings of the switch so far
    grep -c "sender=$game -> destination=org.a11y.Bus" "$RW_WORK/switch-reads.log" || true
}

rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
game=$(timeout 10 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:fr.gasperindo.zova | awk -F'"' '/string/ { print $2 }')
[ -n "$game" ] || rw_fail "the game has no name on the session bus"
# Switched off, as read at its start, it is not on the bus.
rw_wait 20 "the game to read the switch at its start" eval '[ "$(game_reads)" -gt 0 ]'
rw_on_a11y_bus ZOVA && rw_fail "the game is on the accessibility bus while accessibility is off"
at_start=$(game_reads)

# Another program of the session sends the switch's signal 20 000 times; then
# the owner turns the switch off and on 49 times in a row, ending on.
env "${RW_OWN_ENV[@]}" /usr/bin/python3 - <<'PY' || rw_fail "the neighbour and the switch could not be driven"
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
changed = GLib.Variant("(sa{sv}as)", ("org.a11y.Status", {"IsEnabled": GLib.Variant("b", True)}, []))
for _ in range(20000):
    bus.emit_signal(None, "/org/a11y/bus", "org.freedesktop.DBus.Properties", "PropertiesChanged", changed)
bus.flush_sync(None)
for i in range(99):
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", i % 2 == 0))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)
PY
[ "$(rw_a11y_switch)" = true ] || rw_fail "the switch is not on after the burst"
rw_wait 20 "the game on the accessibility bus once accessibility is on" rw_on_a11y_bus ZOVA
reads=$(($(game_reads) - at_start))
rw_log "switch read $reads times for 20 000 foreign signals and 99 changes"
# One reading is two Gets (ScreenReaderEnabled, IsEnabled); read on every
# signal it would be 40 198.
[ "$reads" -le 20 ] || rw_fail "the switch was read $reads times"
[ "$reads" -ge 1 ] || rw_fail "the game never read the switch again"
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
