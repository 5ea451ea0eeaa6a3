// Telling when the application a paste went to is done reading the clipboard. A target may ask
// for several formats in a row for one paste, each after the answer to the one before (a GTK
// field asks for "text/plain;charset=utf-8", then for UTF8_STRING); a clip replaced before its
// last request is lost to it. Where the desktop can tell, a bulk paste waits for exactly that;
// elsewhere it waits until the requests have stopped for a while.
#pragma once

#include <functional>

namespace tansy::platform {

// Waits at most `ms` until the window with the focus has had every clipboard request it made so
// far answered and has made every request those answers lead to. True when the desktop could
// tell; false when it cannot (no way installed, a window that does not answer, time up).
bool waitForFocusedReader(int ms);

// Installed by the desktop's platform (none by default, and none in the fake desktop unless a
// test installs one); an empty function removes it.
void installFocusedReaderWait(std::function<bool(int ms)> wait);

}  // namespace tansy::platform
