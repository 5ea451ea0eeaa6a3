// A wait that never blocks the window: events keep running until the time is up.
#pragma once

namespace tansy::paste {

// Waits ms milliseconds while letting pending events run. Without an application object
// (command-line tools, fuzz targets) there are no events, and it simply sleeps. Returns false
// when the application is quitting: its event loops no longer run, so the rest of the time is
// slept and a caller that waits for an event should give up.
bool Wait(int ms);

}  // namespace tansy::paste
