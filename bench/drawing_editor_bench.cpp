// The drawing editor on a 6000 x 4000 picture clip: opening it (the data file's bitmap read, the
// picture fitted to the canvas as the first item, the window built and shown) and "Save" of a
// changed drawing (flattened, the drawing file with the picture as JPEG, the data file's bitmap
// and the thumbnail written whole and synced).
#include "BenchSupport.h"
#include "graphic/EditPic.h"
#include "platform/ClipboardMapping.h"
#include "platform/Platform.h"
#include "storage/ClipFiles.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace tansy;

namespace {

// A captured photo-sized picture in the first Clipboard slot: a gradient with shapes, so that
// neither the bitmap nor the JPEG is trivially small.
struct Setup : tansy::bench::BenchDataFolder {
    Setup()
    {
        QImage picture(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xFF);
        }
        QPainter(&picture).fillRect(1000, 1000, 2000, 1000, Qt::red);
        storage::writeLayoutA(paths.data, {{platform::CF_DIB, QString(), platform::mapping::imageToDib(picture)}});
        storage::writeThumbnail(paths.thumbnail, storage::thumbnailJpeg(picture, 15), storage::encodeNameOnly("Graphic Clip"));
    }
    storage::ClipPaths paths = storage::clipboardClipPaths(0);
};

struct NoQuestions : graphic::EditPicQuestions {
    benchmark::State *state = nullptr;
    bool saveChanges(QWidget *) override { return false; }
    std::optional<graphic::ExportType> fileType() override { return std::nullopt; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool replaceFile(const QString &) override { return false; }
    QString openPictureFile(const QString &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void warn(const QString &text) override { state->SkipWithError(text.toUtf8().constData()); }
};

std::unique_ptr<graphic::EditPic> editorOn(const storage::ClipPaths &paths, benchmark::State &state)
{
    auto questions = std::make_unique<NoQuestions>();
    questions->state = &state;
    return std::make_unique<graphic::EditPic>(paths, std::move(questions));
}

void BM_OpenSixThousandByFourThousandPictureClip(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        auto editor = editorOn(setup.paths, state);
        editor->show();
        editor->repaint();   // the canvas painted once: the picture scaled to the screen
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor->drawing().liveCount());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSixThousandByFourThousandPictureClip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SaveSixThousandByFourThousandPictureClip(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(setup.paths.drawing);
        auto editor = editorOn(setup.paths, state);
        editor->addText();   // a change to save
        state.ResumeTiming();
        if (!editor->save())
            state.SkipWithError("not saved");
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveSixThousandByFourThousandPictureClip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
