// The real desktop backend: creates every part over one X11 connection and installs them as
// the current platform. Call once, after the QApplication exists.
#pragma once

#include <functional>

typedef struct _XDisplay Display;

namespace tansy::platform::x11 {

void installX11Platform();

// The connection the backend shares (opened by installX11Platform); null before, or when no
// X server could be reached.
Display *sharedDisplay();

// Makes the program the desktop's clipboard manager (after installX11Platform), unless another
// one runs; false then. A hand-over whose content `keepOut` says must stay its owner's (a
// password manager's secret) is refused.
bool becomeClipboardManager(std::function<bool()> keepOut = {});

}  // namespace tansy::platform::x11
