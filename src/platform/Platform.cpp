/*
 * The installed backend lives in one global Platform, which install replaces as a whole.
 */
#include "platform/Platform.h"

namespace tansy::platform {

namespace {
Platform g_platform;
}

Platform &current() { return g_platform; }
void install(const Platform &p) { g_platform = p; }

Keyboard::Modifiers Keyboard::modifiersAtPress(int)
{
    // Windows key numbers; the default reads whether each is held now.
    constexpr int Shift = 0x10, Control = 0x11, Menu = 0x12;
    return {(asyncKeyState(Control) & 0x8000) != 0, (asyncKeyState(Menu) & 0x8000) != 0,
            (asyncKeyState(Shift) & 0x8000) != 0};
}

}  // namespace tansy::platform
