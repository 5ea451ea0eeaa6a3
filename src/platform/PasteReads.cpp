/*
 * Holds the desktop's wait in a function-local static; with none installed, waiting returns false
 * at once.
 */
#include "platform/PasteReads.h"

namespace tansy::platform {

namespace {
std::function<bool(int)> &focusedReaderWait()
{
    static std::function<bool(int)> wait;
    return wait;
}
}  // namespace

bool waitForFocusedReader(int ms)
{
    const auto &wait = focusedReaderWait();
    return wait && wait(ms);
}

void installFocusedReaderWait(std::function<bool(int ms)> wait) { focusedReaderWait() = std::move(wait); }

}  // namespace tansy::platform
