#include "capture/HistoryStore.h"

#include "startup/Environment.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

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
    QFile::rename(from, to);
}

// Copies a file in blocks through a temporary file beside the target, so a crash leaves no
// half entry, keeping the source's modification time (the entry's date).
void copyKeepingDate(const QString &from, const QString &to)
{
    storage::deleteDataFile(to);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return;
    {
        QSaveFile out(to);
        if (!out.open(QIODevice::WriteOnly))
            return;
        QByteArray block;
        while (!in.atEnd()) {
            block = in.read(1 << 20);
            if (block.isEmpty() || out.write(block) != block.size()) {
                out.cancelWriting();
                return;
            }
        }
        if (!out.commit())
            return;
    }
    QFile f(to);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
}

}  // namespace

int historyLastFromFolder(const QString &historyFolder)
{
    return storage::lastClipIndexFromFiles(historyFolder, QStringLiteral("*.img"), HistoryLimit);
}

void addToHistory(const QString &clipboardFolder, const QString &historyFolder, int &historyLast, int slot,
                  const std::function<void()> &letEventsRun)
{
    const int n = historyLast + 1;
    int m;
    if (n >= HistoryLimit) {
        m = HistoryLimit - 2;
    } else {
        m = n - 1;
    }
    // The oldest place is always cleared: at 300 entries it drops out, below it can only be a
    // leftover.
    storage::deleteDataFile(entryFile(historyFolder, HistoryLimit - 1, ".img"));
    storage::deleteDataFile(entryFile(historyFolder, HistoryLimit - 1, ".tmb"));

    for (int i = m; i >= 0; --i) {
        moveFile(entryFile(historyFolder, i, ".img"), entryFile(historyFolder, i + 1, ".img"));
        moveFile(entryFile(historyFolder, i, ".tmb"), entryFile(historyFolder, i + 1, ".tmb"));
        if (letEventsRun)
            letEventsRun();
        else
            QCoreApplication::processEvents();
    }

    copyKeepingDate(entryFile(clipboardFolder, slot, ".img"), entryFile(historyFolder, 0, ".img"));
    copyKeepingDate(entryFile(clipboardFolder, slot, ".tmb"), entryFile(historyFolder, 0, ".tmb"));

    historyLast = n >= HistoryLimit ? HistoryLimit - 1 : n;
}

void addToHistory(int slot)
{
    Environment &e = env();
    addToHistory(e.clipboardFolder, e.historyFolder, e.historyLast, slot);
}

}  // namespace tansy::capture
