// What the main window shows of the Clipboard column and the history, read from the data
// folder with the window's own readers, for the kill-loop test:
//   shown_clips DATAFOLDER   "column NAME" per shown row in order, then "history NAME" per
//                            entry; "mismatch SLOT" for a row whose data file does not hold
//                            the text its name was made from; "stray FILE" for clip files
//                            outside the shown slots
//   shown_clips --make DATAFOLDER COLUMN HISTORY   text clips "clip NN" in both (newest
//                            first), then older ones "old NN" in the history only
#include "capture/ClipboardColumn.h"
#include "capture/HistoryStore.h"
#include "mainwindow/SetDisplay.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>

using namespace tansy;

namespace {

void makeClip(const storage::ClipPaths &paths, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\0';
    storage::writeLayoutA(paths.data, {{1, QString(), bytes}});
    const storage::TextThumbnail t = storage::textThumbnail(text);
    storage::writeThumbnail(paths.thumbnail, t.body, storage::encodeNameOnly(t.name));
}

void printStrays(const QString &folder, int last, const char *what)
{
    static const QRegularExpression slotFile(QStringLiteral("^Clip(\\d+)\\.(img|tmb|Mix)$"));
    for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = slotFile.match(f);
        if (!m.hasMatch() || m.captured(1).toInt() > last)
            std::printf("stray %s %s\n", what, f.toUtf8().constData());
    }
}

bool matches(const storage::ClipPaths &paths, const QString &name)
{
    const auto text = storage::ReadClipText(paths.data);
    return text && *text == name;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--make")) {
        const QString data = args[2] + QLatin1Char('/');
        QDir().mkpath(data + QStringLiteral("Clips"));
        QDir().mkpath(data + QStringLiteral("History"));
        const int column = args[3].toInt(), history = args[4].toInt();
        for (int i = 0; i < history; ++i) {
            const QString name = i < column ? QStringLiteral("clip %1").arg(i, 2, 10, QLatin1Char('0'))
                                            : QStringLiteral("old %1").arg(i, 3, 10, QLatin1Char('0'));
            if (i < column)
                makeClip(storage::clipboardClipPaths(data + QStringLiteral("Clips/"), i), name);
            makeClip(storage::historyClipPaths(data + QStringLiteral("History/"), i), name);
        }
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: shown_clips DATAFOLDER | --make DATAFOLDER COLUMN HISTORY\n");
        return 2;
    }
    const QString clips = args[1] + QStringLiteral("/Clips/");
    const QString history = args[1] + QStringLiteral("/History/");
    const int lastSlot = capture::lastClipSlotFromFiles(clips);
    const mainwindow::ColumnRows rows = mainwindow::readClipboardRows(clips, lastSlot);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        std::printf("column %s\n", rows[size_t(slot)].name.toUtf8().constData());
        if (!matches(storage::clipboardClipPaths(clips, slot), rows[size_t(slot)].name))
            std::printf("mismatch column %d\n", slot);
    }
    const int lastEntry = capture::historyLastFromFolder(history);
    for (int i = 0; i <= lastEntry; ++i) {
        const auto paths = storage::historyClipPaths(history, i);
        const auto trailer = storage::readNameTrailer(paths.thumbnail);
        const QString name = trailer ? trailer->name : QString();
        std::printf("history %s\n", name.toUtf8().constData());
        if (!matches(paths, name))
            std::printf("mismatch history %d\n", i);
    }
    printStrays(clips, lastSlot, "column");
    printStrays(history, lastEntry, "history");
    return 0;
}
