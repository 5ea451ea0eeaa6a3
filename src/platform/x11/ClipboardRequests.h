// Counts the requests other programs make for the content this program holds on the CLIPBOARD
// selection (the paste of a target reading what was placed), as they reach Qt's connection.
#pragma once

#include <optional>

namespace tansy::platform::x11 {

// The requests for content so far (lists of targets and timestamps are not counted); the
// counting starts with the first call. nullopt without Qt's X11 connection.
std::optional<unsigned> clipboardContentRequests();

}  // namespace tansy::platform::x11
