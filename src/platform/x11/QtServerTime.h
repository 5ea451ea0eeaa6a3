// Qt claims the clipboard and PRIMARY with the time of the last X event its own connection
// handled. Another program's claim is often newer than that (the backend reads clipboard
// contents on a connection of its own, and the event that would tell Qt may still be queued),
// and the X server ignores a claim older than the current owner's: Qt then only warns "Cannot
// set X11 selection owner" and what the program published never reaches the clipboard.
#pragma once

#include <xcb/xcb.h>

namespace tansy::platform::x11 {

// The atom of a name on an xcb connection; 0 when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name);

// Hands Qt's connection the server's time now: a zero-length property append on the root
// window sends every client that watches it, Qt among them, an event carrying the time. Waits
// at most `ms` (the window keeps answering, user input and timers wait) until Qt has handled
// it; false when it did not come in time or Qt does not run on X11.
bool bringQtServerTimeUpToDate(int ms = 250);

}  // namespace tansy::platform::x11
