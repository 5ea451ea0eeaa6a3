#!/usr/bin/env python3
# End-to-end helper: reads the programs' controls as a screen reader does, through the desktop's
# accessibility bus (AT-SPI over D-Bus), and tells where a control stands on the screen, so a
# test clicks it with the pointer where a user would.
#   accessible_probe.py find NAME [ROLE]    the first control on show called NAME (and of ROLE,
#                                           "push button" for example): "X Y W H" on the screen;
#                                           exit 1 when there is none
#   accessible_probe.py list                every control on show: role, name, x y w h
# The session bus is the one in DBUS_SESSION_BUS_ADDRESS; the program must have its
# accessibility on (a screen reader's request, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
import sys

from gi.repository import Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
STATE_SHOWING = 25
STATE_VISIBLE = 30
TIMEOUT_MS = 5000


def call(bus, name, path, interface, method, args=None, reply="()"):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, TIMEOUT_MS, None).unpack()


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (address,) = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", reply="(s)")
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def on_show(bus, node):
    (states,) = call(bus, *node, ACCESSIBLE, "GetState", reply="(au)")
    bits = states[0] | (states[1] << 32)
    return bool(bits & (1 << STATE_SHOWING)) and bool(bits & (1 << STATE_VISIBLE))


def controls(bus):
    """(role, name, (x, y, w, h)) of every control on show, windows before their children."""
    (apps,) = call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", ACCESSIBLE, "GetChildren",
                   reply="(a(so))")
    pending = [tuple(app) for app in apps]
    while pending:
        node = pending.pop(0)
        try:
            (children,) = call(bus, *node, ACCESSIBLE, "GetChildren", reply="(a(so))")
            is_app = node[1] == "/org/a11y/atspi/accessible/root"
            if not is_app:
                if not on_show(bus, node):
                    continue
                (role,) = call(bus, *node, ACCESSIBLE, "GetRoleName", reply="(s)")
                name = call(bus, *node, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", (ACCESSIBLE, "Name")), reply="(v)")[0]
                (extents,) = call(bus, *node, COMPONENT, "GetExtents", GLib.Variant("(u)", (0,)), reply="((iiii))")
                yield role, name, extents
        except GLib.Error:
            continue   # a control that went away meanwhile
        pending.extend(tuple(child) for child in children)


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("find", "list") or (sys.argv[1] == "find" and len(sys.argv) < 3):
        sys.exit("usage: accessible_probe.py find NAME [ROLE] | list")
    bus = accessibility_bus()
    if sys.argv[1] == "list":
        for role, name, (x, y, w, h) in controls(bus):
            print(f"{role}\t{name}\t{x} {y} {w} {h}")
        return
    name = sys.argv[2]
    role = sys.argv[3] if len(sys.argv) > 3 else None
    for found_role, found_name, (x, y, w, h) in controls(bus):
        if found_name == name and (role is None or found_role == role) and w > 0 and h > 0:
            print(x, y, w, h)
            return
    sys.exit(1)


if __name__ == "__main__":
    main()
