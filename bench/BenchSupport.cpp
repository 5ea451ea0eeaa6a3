/*
 * Gives each benchmark a throwaway data folder: the constructor installs the fake platform, points
 * the environment's folders into the temporary directory, creates the Clips and History folders,
 * resets settings and registers clip formats; main runs the chosen benchmarks under an offscreen
 * Qt application.
 */
#include "BenchSupport.h"

#include "capture/MarkClipboard.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace tansy::bench {

BenchDataFolder::BenchDataFolder()
{
    fake.install();
    Environment &e = env();
    e.programFolder = dir.path() + "/";
    e.profileFolder = dir.path();
    e.defaultDataFolder = e.dataFolder = dir.path() + "/data/";
    e.clipboardFolder = e.dataFolder + "Clips/";
    e.historyFolder = e.dataFolder + "History/";
    QDir().mkpath(e.clipboardFolder);
    QDir().mkpath(e.historyFolder);
    settings() = Settings();
    capture::registerClipFormats();
}

}  // namespace tansy::bench

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
