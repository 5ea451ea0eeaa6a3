// Keystroke strings of any shape: the sender must not crash, must leave no key down (above
// all no modifier), and must leave every lock key as it found it.
//
// Input: the first byte sets the scene (bit 0 Caps Lock on, bit 1 Num Lock on, bit 2 Scroll
// Lock on, bit 3 a desktop that types any character directly); the rest is the string, UTF-8.
#include "paste/Keysend.h"
#include "platform/fake/FakePlatform.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The fake keyboard without the event log, so that long repeat counts stay cheap.
class StateKeyboard : public tansy::platform::fake::FakeKeyboard {
public:
    void keyEvent(uint8_t vk, uint8_t, uint32_t flags) override
    {
        if (flags & KeyUp) {
            down[vk] = false;
        } else {
            if (!down[vk])
                toggled[vk] = !toggled[vk];
            down[vk] = true;
        }
    }
    bool typeCharacter(char32_t) override { return anyCharacter; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 512)
        return 0;
    static StateKeyboard keyboard;
    static tansy::platform::fake::FakePlatform fake;
    fake.install();
    tansy::platform::Platform p = tansy::platform::current();
    p.keyboard = &keyboard;
    tansy::platform::install(p);

    keyboard = StateKeyboard();
    const uint8_t scene = data[0];
    const int locks[3] = {20, 144, 145};
    for (int i = 0; i < 3; ++i)
        keyboard.toggled[locks[i]] = scene & (1 << i);
    keyboard.anyCharacter = scene & 8;

    const QString keys = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    tansy::paste::SendKeyString(keys, 0);

    for (int vk = 0; vk < 256; ++vk)
        if (keyboard.down[vk]) {
            std::fprintf(stderr, "key %d left down\n", vk);
            std::abort();
        }
    for (int i = 0; i < 3; ++i)
        if (keyboard.toggled[locks[i]] != bool(scene & (1 << i))) {
            std::fprintf(stderr, "lock key %d not as before\n", locks[i]);
            std::abort();
        }
    return 0;
}
