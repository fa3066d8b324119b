#!/usr/bin/python3
"""A StatusNotifierItem host of our own, on the session bus, as the panels of
today's desktops offer it (org.kde.StatusNotifierWatcher).

sni_host.py watch FILE      serves the watcher; writes each item's service name to FILE
sni_host.py activate FILE   the host's primary click on the item: Activate(x, y)
sni_host.py open FILE       clicks "&Ouvrir" in the item's exported menu (com.canonical.dbusmenu)
"""
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"


# Qt reads the properties through an introspected proxy: they must be declared.
INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus, state_file):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []
        self.state_file = state_file

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # The item gives its service name, or only its object path.
        name = service if not service.startswith("/") else sender
        self.items.append(name)
        with open(self.state_file, "w") as f:
            f.write(name + "\n")
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }


def item(bus, state_file):
    with open(state_file) as f:
        name = f.read().strip()
    return bus.get_object(name, "/StatusNotifierItem"), name


def find_label(layout, wanted):
    item_id, props, children = layout
    if str(props.get("label", "")).replace("_", "").replace("&", "") == wanted:
        return int(item_id)
    for child in children:
        found = find_label(child, wanted)
        if found is not None:
            return found
    return None


def main():
    mode, state_file = sys.argv[1], sys.argv[2]
    if mode == "watch":
        from dbus.mainloop.glib import DBusGMainLoop
        from gi.repository import GLib
        DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if mode == "watch":
        watcher = Watcher(bus, state_file)
        name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)  # owned while kept
        GLib.MainLoop().run()
        del watcher, name
    elif mode == "activate":
        obj, _ = item(bus, state_file)
        dbus.Interface(obj, ITEM).Activate(dbus.Int32(10), dbus.Int32(10))
    elif mode == "open":
        obj, name = item(bus, state_file)
        menu_path = dbus.Interface(obj, dbus.PROPERTIES_IFACE).Get(ITEM, "Menu")
        menu = dbus.Interface(bus.get_object(name, menu_path), "com.canonical.dbusmenu")
        _, layout = menu.GetLayout(dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature="s"))
        entry = find_label(layout, "Ouvrir")
        if entry is None:
            sys.exit("no 'Ouvrir' in the item's menu")
        menu.AboutToShow(dbus.Int32(0))
        menu.Event(dbus.Int32(entry), "clicked", dbus.Int32(0), dbus.UInt32(0))
    else:
        sys.exit(__doc__)


main()
