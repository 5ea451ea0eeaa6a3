// What pasting a 200 MB text back costs before the keystroke: its stored clip placed on the
// clipboard the way a paste does it, with the resident memory this adds at its peak. Beside
// it, for comparison, the whole file read and decoded at once (how a clip was read before
// the data file was read in pieces).
#include "BenchSupport.h"
#include "paste/PasteEngine.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace tansy;

namespace {

constexpr qint64 TextBytes = 200LL * 1024 * 1024;

// A line of /proc/self/status in KiB ("VmHWM", the peak resident size; "VmRSS", now).
qint64 statusKiB(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    return 0;
}

// The kernel starts the peak again from the resident size now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A text clip as capture stores it (one text entry), written in pieces.
void writeTextClip(const QString &path)
{
    storage::AtomicFileWriter out(path);
    out.open();
    storage::ByteWriter head;
    head.writeLong(-1);
    head.writeLong(1);
    head.writeLong(1);
    head.writeLong(0);
    head.writeLong(int32_t(TextBytes + 1));
    out.write(head.bytes());
    const QByteArray block = QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(23302).left(1 << 20);
    for (qint64 n = 0; n < TextBytes; n += block.size())
        out.write(block);
    out.write(QByteArray(1, '\0'));
    out.commit();
}

template <typename Paste>
void measure(benchmark::State &state, Paste paste)
{
    bench::BenchDataFolder setup;
    const QString file = env().dataFolder + "Clip0.img";
    writeTextClip(file);
    qint64 peakAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.fake.clipboard.entries.clear();
        resetPeak();
        const qint64 before = statusKiB("VmRSS:");
        state.ResumeTiming();
        paste(file);
        state.PauseTiming();
        peakAdded = std::max(peakAdded, statusKiB("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_added_MiB"] = double(peakAdded) / 1024;
    state.counters["peak_per_text"] = double(peakAdded) * 1024 / double(TextBytes);
    QFile::remove(file);
}

void BM_PasteText200MB(benchmark::State &state)
{
    measure(state, [&state](const QString &file) {
        if (!paste::placeClip(file, paste::placeOptionsFromSettings(false)).read)
            state.SkipWithError("the clip was not placed");
    });
}
BENCHMARK(BM_PasteText200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReadWholeAndDecode200MB(benchmark::State &state)
{
    measure(state, [](const QString &file) {
        const auto clip = storage::decodeLayoutA(storage::readWholeFile(file));
        benchmark::DoNotOptimize(clip);
    });
}
BENCHMARK(BM_ReadWholeAndDecode200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
