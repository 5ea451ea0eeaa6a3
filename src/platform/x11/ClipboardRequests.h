// Counts the requests other programs make for the content this program holds on the CLIPBOARD
// selection (the paste of a target reading what was placed), as they reach Qt's connection.
#pragma once

#include <optional>

namespace tansy::platform::x11 {

// The requests for content so far (lists of targets and timestamps are not counted); the
// counting starts with the first call. nullopt without Qt's X11 connection.
std::optional<unsigned> clipboardContentRequests();

// The desktop's way to tell that the window with the focus is done reading (see PasteReads.h):
// this program's answers so far reach the server (a round trip on Qt's connection), the window
// answers a ping (so it has read them, and made the requests they lead to), and Qt has taken up
// every request made before that answer; repeated while new requests come.
bool waitForFocusedReader(int ms);

}  // namespace tansy::platform::x11
