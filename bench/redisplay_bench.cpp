// What every change costs the main window: a full Redisplay of a set with 3 groups of 30
// clips and a full Clipboard column (the files read, the rows, headers and order filled), and
// the reading of the files alone.
#include "BenchSupport.h"
#include "capture/MarkClipboard.h"
#include "mainwindow/Edit.h"
#include "mainwindow/SetDisplay.h"
#include "platform/fake/FakePlatform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/Libraries.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tansy;

namespace {

// A full set: three groups of 30 clips and 30 Clipboard clips.
struct Setup : tansy::bench::BenchDataFolder {
    Setup()
    {
        Environment &e = env();
        const QByteArray body(3000, 'j');   // about the size of a text preview
        auto write = [&](const storage::ClipPaths &paths, const QString &name) {
            storage::writeLayoutB(paths.data, name.toUtf8());
            storage::writeThumbnail(paths.thumbnail, body, storage::encodeNameTrailer(name, 0));
        };
        storage::ensureLibraryFolder(e.dataFolder, 0);
        for (int g = 0; g < 3; ++g)
            for (int s = 0; s < 30; ++s)
                write(storage::groupClipPaths(e.dataFolder, 0, g, s), QString("Group %1 clip %2 %3").arg(g).arg(s).arg(char('z' - s % 26)));
        for (int s = 0; s < 30; ++s)
            write(storage::clipboardClipPaths(s), QString("Clipboard clip %1").arg(s));
        storage::writeGroupClipOrder(e.dataFolder, 0, 1, 1);   // one group in A to Z order
    }
};

void BM_RedisplayFullSet(benchmark::State &state)
{
    Setup s;
    mainwindow::Edit edit;
    edit.prepareAtStart();
    for (auto _ : state)
        edit.Redisplay();
    state.counters["rows"] = 120;
}
BENCHMARK(BM_RedisplayFullSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSetContent(benchmark::State &state)
{
    Setup s;
    storage::SessionState session;
    for (auto _ : state)
        benchmark::DoNotOptimize(mainwindow::readSetContent(env().dataFolder, env().clipboardFolder, session));
}
BENCHMARK(BM_ReadSetContent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
