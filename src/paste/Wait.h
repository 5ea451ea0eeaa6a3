// A wait that never blocks the window: events keep running until the time is up.
#pragma once

namespace tansy::paste {

// Waits ms milliseconds while letting pending events run. Without an application object
// (command-line tools, fuzz targets) there are no events, and it simply sleeps.
void Wait(int ms);

}  // namespace tansy::paste
