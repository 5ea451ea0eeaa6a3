#!/usr/bin/python3
# End-to-end helper: a GTK form with a row of text fields, the stand-in for a data-entry form
# that a bulk paste fills field after field (Tab moves to the next field).
#   gtk_form.py SECONDS FIELDS
# Prints "ready <window id>" once the first field has the focus, "fields:<f1>|<f2>|..." each
# time a field changes, and ends after SECONDS.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, GLib, Gtk  # noqa: E402,F401

seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 60
count = int(sys.argv[2]) if len(sys.argv) > 2 else 3

window = Gtk.Window(title="Bulk Form")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=2)
window.add(box)
entries = []


def report(_entry):
    print("fields:" + "|".join(e.get_text() for e in entries), flush=True)


for _ in range(count):
    entry = Gtk.Entry()
    entry.connect("changed", report)
    box.pack_start(entry, False, False, 0)
    entries.append(entry)

ready = False


def on_focus(_window, _event):
    global ready
    if not ready:
        ready = True
        entries[0].grab_focus()
        print("ready %d" % window.get_window().get_xid(), flush=True)
    return False


window.connect("focus-in-event", on_focus)
window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add_seconds(seconds, Gtk.main_quit)
Gtk.main()
