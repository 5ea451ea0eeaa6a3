// Moving a large data folder: 10,000 files of about 100 KB (about 1 GB) in 100 libraries,
// copied by copyDataSet (copy into the staging folder, read every copy and its source back and
// compare them, flush to disk, rename into place) with the dialog's progress handling (the bar set after
// every file, events let run every 15 ms), against a plain `cp -r` of the same folder, and
// `cp -r` followed by `sync` (what the copy does before it trusts its files). The longest
// time between two progress calls is what the window's responsiveness depends on.
//
// Set TANSY_BENCH_FOLDER to a folder on the disk to measure (default: the system's temporary
// folder); the source is built once per run and left in the page cache.
#include "BenchSupport.h"
#include "storage/DataFolderTransfer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

using namespace tansy;

namespace {

constexpr int LibraryCount = 100;
constexpr int FilesPerLibrary = 100;   // 50 clips: data file and preview
constexpr int FileSize = 100 * 1000;

QString benchRoot()
{
    const QByteArray chosen = qgetenv("TANSY_BENCH_FOLDER");
    return chosen.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(chosen);
}

struct LargeDataFolder {
    LargeDataFolder() : root(benchRoot() + "/tansy-datafolder-bench-XXXXXX")
    {
        if (!root.isValid())
            qFatal("cannot make a folder under %s", qPrintable(benchRoot()));
        source = root.path() + "/TansyClips_Data/";
        QByteArray bytes(FileSize, Qt::Uninitialized);
        quint32 state = 12345;
        for (char &c : bytes) {   // not compressible, not all alike
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        for (int k = 0; k < LibraryCount; ++k) {
            const QString lib = source + "Lib" + QString::number(k) + "/";
            QDir().mkpath(lib);
            for (int i = 0; i < FilesPerLibrary; ++i) {
                const QString name = (i % 2 ? "Thumb" : "Group") + QString::number(i / 60) + "." +
                                     QString::number((i / 2) % 30);
                QFile f(lib + name);
                bytes[0] = char(k);
                bytes[1] = char(i);
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                    qFatal("cannot write %s", qPrintable(f.fileName()));
            }
        }
    }
    QTemporaryDir root;
    QString source;
};

LargeDataFolder &folder()
{
    static LargeDataFolder f;
    return f;
}

void removeFolder(const QString &path) { QDir(path).removeRecursively(); }

void BM_CopyDataSetWithProgress(benchmark::State &state)
{
    const QString target = folder().root.path() + "/Moved/TansyClips_Data/";
    qint64 longestGap = 0;
    // Where the time goes: the end of each step (copy, check, flush and place) and the whole.
    std::array<double, 4> stepSeconds{};
    for (auto _ : state) {
        QElapsedTimer sinceEvents, sinceProgress, whole;
        sinceEvents.start();
        sinceProgress.start();
        whole.start();
        size_t step = 0;
        double stepStart = 0;
        const storage::TransferResult r = storage::copyDataSet(folder().source, target, [&](int done, int total) {
            longestGap = std::max(longestGap, sinceProgress.restart());
            if (done == total && step < 3) {
                const double now = whole.nsecsElapsed() / 1e9;
                stepSeconds[step++] += now - stepStart;
                stepStart = now;
            }
            if (sinceEvents.elapsed() >= 15) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        });
        stepSeconds[3] += whole.nsecsElapsed() / 1e9 - stepStart;   // the final flush to disk
        if (!r.ok)
            state.SkipWithError(qPrintable(r.describe()));
        state.PauseTiming();
        removeFolder(target);
        state.ResumeTiming();
    }
    state.counters["files"] = LibraryCount * FilesPerLibrary;
    state.counters["longest_gap_ms"] = double(longestGap);
    const char *const steps[] = {"copy_s", "check_s", "flush_place_s", "final_flush_s"};
    for (size_t i = 0; i < 4; ++i)
        state.counters[steps[i]] = stepSeconds[i] / double(state.iterations());
}
BENCHMARK(BM_CopyDataSetWithProgress)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void runCopy(benchmark::State &state, bool sync)
{
    const QString target = folder().root.path() + "/cp-copy";
    for (auto _ : state) {
        if (QProcess::execute("cp", {"-r", folder().source, target}) != 0)
            state.SkipWithError("cp -r failed");
        if (sync && QProcess::execute("sync", {"-f", target}) != 0)
            state.SkipWithError("sync failed");
        state.PauseTiming();
        removeFolder(target);
        state.ResumeTiming();
    }
}

void BM_CpR(benchmark::State &state) { runCopy(state, false); }
BENCHMARK(BM_CpR)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_CpRThenSync(benchmark::State &state) { runCopy(state, true); }
BENCHMARK(BM_CpRThenSync)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
