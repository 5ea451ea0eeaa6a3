#include "capture/HistoryStore.h"

#include "startup/Environment.h"
#include "storage/ClipFiles.h"
#include "storage/ClipFiling.h"
#include "storage/ClipFolderRepair.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tansy::capture {

namespace {

QString entryFile(const QString &folder, int i, const char *ext)
{
    return folder + QStringLiteral("Clip") + QString::number(i) + QLatin1String(ext);
}

// Renames `from` over `to` when `from` exists; an existing target is deleted first.
void moveFile(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from))
        return;
    storage::deleteDataFile(to);
    storage::replaceFile(from, to);
}

// Makes `to` the same content as `from` (storage::copyFileWhole: a hard link where the file
// system has them, else a clone or a copy written whole). False (the user told once) when it
// could not be made.
bool shareOrCopyFile(const QString &from, const QString &to)
{
    storage::deleteDataFile(to);
    return storage::copyFileWhole(from, to);
}

}  // namespace

int historyLastFromFolder(const QString &historyFolder)
{
    return storage::lastClipIndexFromFiles(historyFolder, QStringLiteral("*.img"), HistoryLimit);
}

bool copyIntoHistory(const QString &data, const QString &preview, const QString &toData, const QString &toPreview)
{
    // The preview first: a preview without its data file is no entry, and the repair removes it.
    if (QFileInfo::exists(preview) && !shareOrCopyFile(preview, toPreview))
        return false;
    if (!shareOrCopyFile(data, toData)) {
        QFile::remove(toPreview);
        return false;
    }
    return true;
}

void addCopyToHistory(const QString &historyFolder, int &historyLast, const QString &copyData,
                      const QString &copyPreview, const std::function<void()> &letEventsRun)
{
    // A copy made under other names becomes "ClipNew" first (preview, then data), so that a
    // crash at any later moment leaves what the start-up repair puts back in order.
    const QString newData = storage::newClipFile(historyFolder, ".img");
    const QString newPreview = storage::newClipFile(historyFolder, ".tmb");
    if (copyPreview != newPreview) {
        storage::deleteDataFile(newPreview);
        if (QFileInfo::exists(copyPreview))
            storage::replaceFile(copyPreview, newPreview);
    }
    if (copyData != newData && !storage::replaceFile(copyData, newData)) {
        QFile::remove(newPreview);
        return;
    }

    const int n = historyLast + 1;
    const int m = n >= HistoryLimit ? HistoryLimit - 2 : n - 1;
    // The oldest place is always cleared: at 300 entries it drops out, below it can only be a
    // leftover.
    // The data file last: until it goes, the entry is whole to the repair.
    storage::deleteDataFile(entryFile(historyFolder, HistoryLimit - 1, ".tmb"));
    storage::deleteDataFile(entryFile(historyFolder, HistoryLimit - 1, ".img"));

    for (int i = m; i >= 0; --i) {
        // The data file first, then the preview: the order the repair expects.
        moveFile(entryFile(historyFolder, i, ".img"), entryFile(historyFolder, i + 1, ".img"));
        moveFile(entryFile(historyFolder, i, ".tmb"), entryFile(historyFolder, i + 1, ".tmb"));
        if (letEventsRun)
            letEventsRun();
        else
            QCoreApplication::processEvents();
    }

    storage::replaceFile(newData, entryFile(historyFolder, 0, ".img"));
    if (QFileInfo::exists(newPreview))
        storage::replaceFile(newPreview, entryFile(historyFolder, 0, ".tmb"));
    else
        storage::deleteDataFile(entryFile(historyFolder, 0, ".tmb"));

    historyLast = n >= HistoryLimit ? HistoryLimit - 1 : n;
}

void addToHistory(const QString &clipboardFolder, const QString &historyFolder, int &historyLast, int slot,
                  const std::function<void()> &letEventsRun)
{
    // The copy is made first, under the staging names: a copy that fails moves no entry.
    const QString newData = storage::newClipFile(historyFolder, ".img");
    const QString newPreview = storage::newClipFile(historyFolder, ".tmb");
    if (!copyIntoHistory(entryFile(clipboardFolder, slot, ".img"), entryFile(clipboardFolder, slot, ".tmb"), newData,
                         newPreview))
        return;
    addCopyToHistory(historyFolder, historyLast, newData, newPreview, letEventsRun);
}

void addToHistory(int slot)
{
    Environment &e = env();
    addToHistory(e.clipboardFolder, e.historyFolder, e.historyLast, slot);
}

}  // namespace tansy::capture
