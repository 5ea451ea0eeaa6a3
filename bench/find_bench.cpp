// Find through a full data folder: 2,000 used groups of 30 captured text clips (20 libraries of
// 100 groups, 60,000 clips), the only hit in the last slot of the last group. The search alone
// (what Enter costs in files and folding), its parts (the name trailers alone, the data files'
// text alone, the folding alone), and the whole Enter in the real window, whose walk shows the
// groups as it goes.
#include "BenchSupport.h"
#include "mainwindow/Edit.h"
#include "mainwindow/FindSearch.h"
#include "startup/Environment.h"
#include "storage/ClipFiles.h"
#include "storage/Libraries.h"
#include "storage/TextMatch.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace tansy;
using mainwindow::FindType;

namespace {

constexpr int LibraryCount = 20;
constexpr int GroupCount = 100;
constexpr int SlotCount = 30;
const char *const Needle = "grüße";

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The data folder is built once for every benchmark of the run (120,000 files); the files are
// written plainly, without the sync of the program's own writes, to keep the set-up short.
struct FullDataFolder : tansy::bench::BenchDataFolder {
    FullDataFolder()
    {
        const QString folder = env().dataFolder;
        for (int l = 0; l < LibraryCount; ++l) {
            storage::ensureLibraryFolder(folder, l);
            for (int g = 0; g < GroupCount; ++g)
                for (int s = 0; s < SlotCount; ++s) {
                    const bool last = l == LibraryCount - 1 && g == GroupCount - 1 && s == SlotCount - 1;
                    QString text = QString("Meeting notes %1-%2-%3: the quarterly figures were checked twice, every total "
                                           "below matches the ledger; send the summary to the team before Friday.\r\n"
                                           "Room 4, 10:30. Bring the printed report and the signed forms.")
                                       .arg(l).arg(g).arg(s);
                    if (last)
                        text += QString::fromUtf8(" Viele Grüße");
                    const QByteArray utf8 = text.toUtf8() + '\0';
                    QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
                    const storage::ClipPaths paths = storage::groupClipPaths(folder, l, g, s);
                    // A captured text: UTF-8, OEM, Unicode and locale formats, as the capture
                    // stores them.
                    writePlain(paths.data, storage::encodeLayoutA({{1, QString(), utf8},
                                                                  {7, QString(), utf8},
                                                                  {13, QString(), utf16},
                                                                  {16, QString(), QByteArray("\x09\x04\0\0", 4)}}));
                    const storage::TextThumbnail t = storage::textThumbnail(text);
                    QString name = t.name;
                    if (last)
                        name = QString::fromUtf8("Grüße aus Köln");
                    writePlain(paths.thumbnail, t.body + storage::encodeNameOnly(name));
                }
        }
    }
};

FullDataFolder &dataFolder()
{
    static FullDataFolder folder;
    return folder;
}

void expectLastSlot(benchmark::State &state, const mainwindow::LibraryHit &hit)
{
    if (hit.outcome != mainwindow::LibraryHit::Found || !(hit.at == mainwindow::FindCursor{LibraryCount - 1, GroupCount - 1, SlotCount - 1}))
        state.SkipWithError("the hit in the last slot was not found");
}

void BM_FindTextThroughSixtyThousandClips(benchmark::State &state)
{
    dataFolder();
    for (auto _ : state)
        expectLastSlot(state, mainwindow::searchLibraries(env().dataFolder, {}, FindType::Text, QString::fromUtf8(Needle)));
    state.counters["clips"] = LibraryCount * GroupCount * SlotCount;
}
BENCHMARK(BM_FindTextThroughSixtyThousandClips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FindClipNameThroughSixtyThousandClips(benchmark::State &state)
{
    dataFolder();
    for (auto _ : state)
        expectLastSlot(state, mainwindow::searchLibraries(env().dataFolder, {}, FindType::ClipNames, QString::fromUtf8(Needle)));
}
BENCHMARK(BM_FindClipNameThroughSixtyThousandClips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The parts: every data file's text searched (no trailers), and the folding of the texts alone.
void BM_PartClipTextContainsOnly(benchmark::State &state)
{
    dataFolder();
    const QString needle = QString::fromUtf8(Needle);
    for (auto _ : state) {
        int hits = 0;
        for (int l = 0; l < LibraryCount; ++l)
            for (int g = 0; g < GroupCount; ++g)
                for (int s = 0; s < SlotCount; ++s)
                    hits += storage::ClipTextContains(storage::groupClipPaths(env().dataFolder, l, g, s).data, needle);
        if (hits != 1)
            state.SkipWithError("expected one hit");
    }
}
BENCHMARK(BM_PartClipTextContainsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PartFoldingOnly(benchmark::State &state)
{
    const QString text = QString("Meeting notes 19-99-29: the quarterly figures were checked twice, every total "
                                 "below matches the ledger; send the summary to the team before Friday.\r\n"
                                 "Room 4, 10:30. Bring the printed report and the signed forms.");
    const QString needle = QString::fromUtf8(Needle);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < LibraryCount * GroupCount * SlotCount; ++i) {
            storage::FoldedMatcher m(needle);
            hits += m.feed(text);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PartFoldingOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The whole Enter in the real window (offscreen): the walk shows the groups as it goes and
// lets events run after each group; the hit is shown, the pointer put on it and the viewer
// fills. Each run opens the panel afresh, so it starts at the first library.
void BM_FindTextEnterInWindow(benchmark::State &state)
{
    dataFolder();
    mainwindow::Edit edit;
    edit.prepareAtStart();
    edit.show();
    for (auto _ : state) {
        state.PauseTiming();
        edit.find().cancel();
        edit.find().open(FindType::Text);
        edit.controls.findTextBox->setText(QString::fromUtf8(Needle));
        state.ResumeTiming();
        edit.find().next();
        if (edit.state.session.displayed.group[2] != GroupCount - 1)
            state.SkipWithError("the walk did not end on the last group");
    }
}
BENCHMARK(BM_FindTextEnterInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
