// Watches the whole keyboard, whichever application has the focus, on a connection of its own:
// XInput 2 raw key events on the root window tell every press and release, so a poll learns of
// a press that was already over when it looked (with the modifiers held at that moment), and
// reading the state costs no round trip to the server. Without XInput 2 it is not active and
// the keyboard falls back to reading the server's key map.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <map>
#include <vector>

typedef struct _XDisplay Display;

namespace tansy::platform::x11 {

class X11KeyWatch {
public:
    X11KeyWatch();
    ~X11KeyWatch();
    X11KeyWatch(const X11KeyWatch &) = delete;
    X11KeyWatch &operator=(const X11KeyWatch &) = delete;

    bool active() const { return m_display != nullptr; }
    // Bit 0x8000: one of the keysym's keys is down; bit 1: one was pressed since the last read.
    int16_t state(unsigned long keysym, unsigned long otherKeysym = 0);
    Keyboard::Modifiers modifiersAtPress(unsigned long keysym);

    // The watch's own connection: readable when the server sent key news.
    int connectionFd() const;
    // Takes in every event the server sent; true when a key went down or up.
    bool readEvents();

private:
    const std::vector<int> &keycodes(unsigned long keysym);
    bool anyDown(std::initializer_list<unsigned long> keysyms);

    Display *m_display = nullptr;
    int m_opcode = 0;
    std::array<bool, 256> m_down{};
    std::array<bool, 256> m_pressedSinceRead{};
    std::array<Keyboard::Modifiers, 256> m_heldAtPress{};
    std::map<unsigned long, std::vector<int>> m_keycodes;   // of a keysym, until the key map changes
};

}  // namespace tansy::platform::x11
