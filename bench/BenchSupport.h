// Shared set-up of the benchmarks: a temporary data folder with the fake desktop installed.
#pragma once

#include "platform/fake/FakePlatform.h"

#include <QTemporaryDir>

namespace tansy::bench {

struct BenchDataFolder {
    BenchDataFolder();
    QTemporaryDir dir;
    platform::fake::FakePlatform fake;
};

}  // namespace tansy::bench
