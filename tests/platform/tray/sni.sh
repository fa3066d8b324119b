#!/usr/bin/env bash
# Room: platform/tray.
# Where the desktop shows the icon through the StatusNotifierItem protocol
# (over D-Bus; here a host of our own), there is no double click: the host's
# "activate" brings the program back, and so does "&Ouvrir" of the exported
# menu. The host going away while the program hides leaves it minimised.
if [ -z "${RW_SNI_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (scripts/setup)" >&2; exit 1; }
    RW_SNI_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/../../support/realwin.sh"
export DBUS_SESSION_BUS_ADDRESS=$bus
host() { /usr/bin/python3 "$(dirname "$0")/sni_host.py" "$@" "$RW_WORK/sni-item" 2>>"$RW_WORK/sni-host.log"; }
watcher_up() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:org.kde.StatusNotifierWatcher; }

rw_desktop
(exec /usr/bin/python3 "$(dirname "$0")/sni_host.py" watch "$RW_WORK/sni-item" 2>>"$RW_WORK/sni-host.log") &
host_pid=$!
RW_PROGRAMS+=("$host_pid")
rw_wait 10 "our StatusNotifierItem host" watcher_up

rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')

# hidden_sni: the board is gone, and the icon went to our host, not to the
# X11 notification area.
hidden_sni() { rw_unmapped "$main" && ! rw_in_client_list "$main" && [ -s "$RW_WORK/sni-item" ]; }
shown() { rw_viewable "$main" && rw_in_client_list "$main"; }

rw_key "$main" Escape
rw_wait 10 "the program hidden, its icon with our host" hidden_sni
rw_no_tray_icon || rw_fail "the icon went to the X11 notification area"
host activate || rw_fail "Activate refused"
rw_wait 10 "the program back on the host's activate" shown

: >"$RW_WORK/sni-item"
rw_key "$main" Escape
rw_wait 10 "the program hidden again" hidden_sni
host open || rw_fail "no Ouvrir in the exported menu"
rw_wait 10 "the program back on Ouvrir" shown

# The host goes away while the program hides: minimised, not lost.
: >"$RW_WORK/sni-item"
rw_key "$main" Escape
rw_wait 10 "the program hidden a third time" hidden_sni
rw_end_pid "$host_pid"
rw_wait 15 "the board minimised once the host is gone" rw_iconic "$main"
xdotool windowactivate "$main"
rw_wait 10 "the board back from the window manager" rw_normal "$main"

rw_close_by_wm "$main"
rw_expect_exit0 "$pid" "closed by the window manager"
rw_log "ok"
