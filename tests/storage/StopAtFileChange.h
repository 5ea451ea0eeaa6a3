// Stopping a file operation at a chosen file change, the way a crash or a power cut stops it:
// the hook before every rename, link and delete throws, and nothing after it runs.
#pragma once

#include "storage/FileIO.h"

#include <functional>

namespace tansy::test {

struct Stopped {};

// Runs `op` stopped at its file change number `stopAt` (counted from 1); false when the
// operation finished first.
inline bool runStoppedAt(int stopAt, const std::function<void()> &op)
{
    int changes = 0;
    storage::setFileChangeHook([&] {
        if (++changes == stopAt)
            throw Stopped{};
    });
    bool stopped = false;
    try {
        op();
    } catch (const Stopped &) {
        stopped = true;
    }
    storage::setFileChangeHook({});
    return stopped;
}

}  // namespace tansy::test
