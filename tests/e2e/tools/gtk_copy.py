#!/usr/bin/env python3
# End-to-end helper: a GTK program that copies a text and quits 0.2 s later, like a small tool
# that ends right after Ctrl+C. On its way out GTK hands its clipboard to the clipboard
# manager (SAVE_TARGETS). Prints "stored" once GTK is done with it.
#   gtk_copy.py TEXT
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(sys.argv[1], -1)
clipboard.set_can_store(None)
GLib.timeout_add(200, Gtk.main_quit)
Gtk.main()
clipboard.store()
print("stored", flush=True)
