// What pasting a large picture costs before the keystroke: placing a 6000 x 4000 picture clip
// (a 68.7 MiB bitmap) on the clipboard with its JPEG copy and HTML fragment, with the copy
// reduced to 6 inches and without reduction; and the reduction alone.
#include "BenchSupport.h"
#include "capture/MarkClipboard.h"
#include "paste/PasteEngine.h"
#include "paste/Resize.h"
#include "platform/ClipboardMapping.h"
#include "platform/fake/FakePlatform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tansy;

namespace {

using Setup = tansy::bench::BenchDataFolder;

// A photograph-like picture: smooth gradients with some detail, so the JPEG encoder has work.
QImage bigPicture()
{
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x / 24) & 0xFF, (y / 16) & 0xFF, ((x ^ y) >> 3) & 0xFF);
    }
    return picture;
}

void pastePreparation(benchmark::State &state, int reduceUnits)
{
    Setup setup;
    settings().ReduceUnits = int16_t(reduceUnits);
    settings().ReduceWidth = 6;
    const QString file = env().dataFolder + "pic.img";
    storage::writeLayoutA(file, {{8, "", platform::mapping::imageToDib(bigPicture())}});
    for (auto _ : state) {
        const paste::Placed placed = paste::placeClip(file, paste::placeOptionsFromSettings(false));
        if (!placed.pictureSeen)
            state.SkipWithError("no picture copy");
        state.PauseTiming();
        setup.fake.clipboard.entries.clear();   // release the clipboard's copy between runs
        state.ResumeTiming();
    }
}

void BM_PastePicture6000x4000_ReducedTo6Inches(benchmark::State &state) { pastePreparation(state, 0); }
BENCHMARK(BM_PastePicture6000x4000_ReducedTo6Inches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PastePicture6000x4000_NoReduction(benchmark::State &state) { pastePreparation(state, 2); }
BENCHMARK(BM_PastePicture6000x4000_NoReduction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ResampleDown6000x4000To576(benchmark::State &state)
{
    const QImage picture = bigPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(paste::ResampleDown(picture, QSize(576, 384)));
}
BENCHMARK(BM_ResampleDown6000x4000To576)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
