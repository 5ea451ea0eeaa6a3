#include "platform/Platform.h"

namespace tansy::platform {

namespace {
Platform g_platform;
}

Platform &current() { return g_platform; }
void install(const Platform &p) { g_platform = p; }

}  // namespace tansy::platform
