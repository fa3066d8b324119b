#!/usr/bin/env bash
# Room: platform/onecopy.
# Another program of the session holds the bus name that refused copies'
# messages queue for, and answers their requests to come forward. A copy
# refused while the board is minimised still brings the board forward once
# its message is answered: only a copy of the game is taken for a message.
source "$(dirname "$0")/../../support/realwin.sh"
rw_board_up

# The neighbour: owns the name and answers every ComeForward.
/usr/bin/python3 - >"$RW_WORK/neighbour.log" 2>&1 <<'PY' &
from gi.repository import Gio, GLib
node = Gio.DBusNodeInfo.new_for_xml(
    '<node><interface name="fr.gasperindo.zova"><method name="ComeForward"/></interface></node>')
def call(conn, sender, path, interface, method, params, invocation):
    print("asked", flush=True)
    invocation.return_value(None)
def bus_acquired(conn, name):
    conn.register_object("/", node.interfaces[0], call, None, None)
Gio.bus_own_name(Gio.BusType.SESSION, "fr.gasperindo.zova.message", Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, lambda conn, name: print("owned", flush=True), None)
GLib.MainLoop().run()
PY
RW_PROGRAMS+=("$!")
rw_wait 15 "the neighbour to own the name" grep -qx owned "$RW_WORK/neighbour.log"

rw_board_picture "$main" "$RW_WORK/before.png"
xdotool windowminimize "$main"
rw_wait 10 "the board minimised" rw_iconic "$main"
rw_refused_start p "the refused copy"
rw_wait 10 "the board to come forward" rw_normal "$main"
rw_wait 10 "the board to take the keys" rw_active "$main"
drawn_as_before() { rw_board_picture "$main" "$RW_WORK/after.png" && rw_same_picture "$RW_WORK/before.png" "$RW_WORK/after.png"; }
rw_wait 10 "the board drawn again as it was" drawn_as_before
rw_shot board-forward
grep -q "fr.gasperindo.zova.message is held by another program" "$RW_WORK/zova-p.log" ||
    rw_fail "the refused copy did not say who held the name: $(cat "$RW_WORK/zova-p.log")"
rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
