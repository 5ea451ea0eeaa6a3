// The real desktop backend: creates every part over one X11 connection and installs them as
// the current platform. Call once, after the QApplication exists.
#pragma once

typedef struct _XDisplay Display;

namespace tansy::platform::x11 {

void installX11Platform();

// The connection the backend shares (opened by installX11Platform); null before, or when no
// X server could be reached.
Display *sharedDisplay();

}  // namespace tansy::platform::x11
