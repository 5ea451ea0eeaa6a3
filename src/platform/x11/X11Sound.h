// Sounds through libcanberra: a wave file (the capture sound) and the desktop theme's
// warning sound. Silent, and harmless, where no sound server runs.
#pragma once

#include "platform/Platform.h"

struct ca_context;

namespace tansy::platform::x11 {

class X11Sound : public Sound {
public:
    X11Sound() = default;
    ~X11Sound() override;
    X11Sound(const X11Sound &) = delete;
    X11Sound &operator=(const X11Sound &) = delete;

    void playFile(const QString &path) override;   // asynchronous; a missing file is silent
    void exclamation() override;

private:
    ca_context *context();
    void played(int result, bool fileExists);
    ca_context *m_context = nullptr;
    bool m_failed = false;   // no sound system: stay silent without trying again
};

}  // namespace tansy::platform::x11
