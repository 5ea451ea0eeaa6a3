// The text clip editor on a 5 MB text clip: opening it (the data file read, the text into the
// visible box, the dialog shown and laid out) and saving an edited text (the data file and the
// thumbnail written whole, synced).
#include "BenchSupport.h"
#include "storage/ClipFiles.h"
#include "text/TextClipEditor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <benchmark/benchmark.h>

using namespace tansy;

namespace {

constexpr qsizetype FiveMB = 5 * 1024 * 1024;

// A captured 5 MB text clip in the first Clipboard slot: lines of prose, as a long log or a
// book chapter would be.
struct Setup : tansy::bench::BenchDataFolder {
    Setup()
    {
        const QByteArray line = "The quarterly figures were checked twice; every total below matches the ledger.\n";
        QByteArray text;
        text.reserve(FiveMB + line.size());
        while (text.size() < FiveMB)
            text += line;
        storage::writeLayoutA(paths.data, {{1, QString(), text + '\0'}});
        const storage::TextThumbnail t = storage::textThumbnail(QString::fromUtf8(text.left(2000)));
        storage::writeThumbnail(paths.thumbnail, t.body, storage::encodeNameOnly(t.name));
    }
    storage::ClipPaths paths = storage::clipboardClipPaths(0);
};

void BM_OpenFiveMegabyteTextClip(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        text::TextClipEditor editor(setup.paths);
        editor.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.visibleTextBox()->document()->blockCount());
    }
}
BENCHMARK(BM_OpenFiveMegabyteTextClip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEditedFiveMegabyteTextClip(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<text::TextClipEditor>(setup.paths);
        editor->showSaveError = [&](const QString &message) { state.SkipWithError(message.toUtf8().constData()); };
        QTextCursor end(editor->visibleTextBox()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("One more line."));
        state.ResumeTiming();
        editor->save();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveEditedFiveMegabyteTextClip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
