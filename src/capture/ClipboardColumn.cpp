/*
 * Keeps the Clipboard column's clips as numbered files in one folder, each slot n being a data
 * file Clip<n>.img with an optional .tmb preview and .Mix drawing. A new clip is first written
 * under new-clip names, then takeInNewClip checks it, asks chooseSlot for a slot and renames the
 * files into it. beginNewClip must come before the writes that storeNewClip later judges.
 * chooseSlot rereads lastClipSlot from the files and shifts the other clips to make room, in the
 * order the LatestClipFirst setting gives. View callbacks are optional: missing ones are skipped,
 * or replaced by the plain reminder.
 */
#include "capture/ClipboardColumn.h"

#include "capture/MarkClipboard.h"
#include "capture/RemindForm.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/ClipFolderRepair.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cerrno>

namespace tansy::capture {

int lastClipSlotFromFiles(const QString &clipboardFolder)
{
    return storage::lastClipIndexFromFiles(clipboardFolder, QStringLiteral("Clip*.img"), ColumnSlots);
}

ClipboardColumn::ClipboardColumn(QString folder) : m_folder(std::move(folder)) {}

ClipboardColumn::~ClipboardColumn() = default;

// An empty folder given at construction means the environment's Clipboard folder, read again on
// each call.
QString ClipboardColumn::folder() const { return m_folder.isEmpty() ? env().clipboardFolder : m_folder; }

QString ClipboardColumn::dataFile(int slot) const
{
    return folder() + QStringLiteral("Clip") + QString::number(slot) + QStringLiteral(".img");
}

QString ClipboardColumn::thumbnailFile(int slot) const
{
    return folder() + QStringLiteral("Clip") + QString::number(slot) + QStringLiteral(".tmb");
}

QString ClipboardColumn::drawingFile(int slot) const
{
    return folder() + QStringLiteral("Clip") + QString::number(slot) + QStringLiteral(".Mix");
}

void ClipboardColumn::refresh() { lastClipSlot = lastClipSlotFromFiles(folder()); }

void ClipboardColumn::clearHover()
{
    if (view.clearHover)
        view.clearHover();
}

void ClipboardColumn::remind()
{
    if (view.remind)
        view.remind();
    else
        runReminder(mainWindow);
}

QString ClipboardColumn::newClipDataFile() const { return storage::newClipFile(folder(), ".img"); }

QString ClipboardColumn::newClipThumbnailFile() const { return storage::newClipFile(folder(), ".tmb"); }

void ClipboardColumn::removeNewClip()
{
    QFile::remove(newClipDataFile());
    QFile::remove(newClipThumbnailFile());
}

void ClipboardColumn::beginNewClip()
{
    removeNewClip();
    // The collector lives until storeNewClip or storeClipWrittenAs; a failure it holds by then
    // means the clip is dropped.
    m_newClipFailures = std::make_unique<storage::WriteFailureCollector>();
}

int ClipboardColumn::storeNewClip()
{
    std::optional<storage::FileError> failure;
    // Without beginNewClip there is no collector, and the clip counts as written unless its data
    // file is missing.
    if (m_newClipFailures)
        failure = m_newClipFailures->failure();
    m_newClipFailures.reset();
    return takeInNewClip(failure);
}

int ClipboardColumn::storeClipWrittenAs(const QString &data, const QString &preview,
                                        const std::optional<storage::FileError> &failure)
{
    m_newClipFailures.reset();
    // Stale new-clip files are cleared first so that, when no preview was written, an older
    // preview does not join this clip.
    removeNewClip();
    if (!failure) {
        // The preview first, as everywhere: a "ClipNew" preview without its data is no clip.
        if (storage::fileExists(preview))
            storage::replaceFile(preview, newClipThumbnailFile());
        storage::replaceFile(data, newClipDataFile());
    }
    QFile::remove(data);
    QFile::remove(preview);
    return takeInNewClip(failure);
}

int ClipboardColumn::takeInNewClip(std::optional<storage::FileError> failure)
{
    // A write that reported nothing but left no data file is treated as a missing file, so the
    // report and the -1 return still happen.
    if (!failure && !storage::fileExists(newClipDataFile()))
        failure = storage::FileError{newClipDataFile(), ENOENT};
    if (failure) {
        removeNewClip();
        storage::reportWriteFailure(
            *failure, failure->diskFull()
                          ? QStringLiteral("The disk is full: the last clip was not stored.")
                          : QStringLiteral("The last clip was not stored: ") + failure->path +
                                QStringLiteral(" could not be written (") + failure->reason() + QStringLiteral(")."));
        return -1;
    }
    const int slot = chooseSlot();
    // The slot is free now; anything still there is a leftover that must not join the clip.
    storage::deleteDataFile(drawingFile(slot));
    storage::replaceFile(newClipDataFile(), dataFile(slot));
    // Without a new preview, the slot's old preview is deleted so that it is not shown for the new
    // data.
    if (storage::fileExists(newClipThumbnailFile()))
        storage::replaceFile(newClipThumbnailFile(), thumbnailFile(slot));
    else
        storage::deleteDataFile(thumbnailFile(slot));
    return slot;
}

void ClipboardColumn::deleteClip(int slot)
{
    // The data file last: until it goes, what is left is still a whole clip to the repair.
    storage::deleteDataFile(drawingFile(slot));
    storage::deleteDataFile(thumbnailFile(slot));
    storage::deleteDataFile(dataFile(slot));
}

void ClipboardColumn::moveClip(int from, int to)
{
    // Clearing the destination first keeps none of its old files next to the moved ones, for
    // example an old drawing when the moved clip has none.
    deleteClip(to);
    // Each rename on its own: a data file that cannot move does not keep the others back.
    // The data file goes first: the start-up repair finds a clip by it.
    if (QFileInfo::exists(dataFile(from)))
        storage::replaceFile(dataFile(from), dataFile(to));
    if (QFileInfo::exists(thumbnailFile(from)))
        storage::replaceFile(thumbnailFile(from), thumbnailFile(to));
    if (QFileInfo::exists(drawingFile(from)))
        storage::replaceFile(drawingFile(from), drawingFile(to));
    if (view.rowMoved)
        view.rowMoved(from, to);
}

int ClipboardColumn::chooseSlot()
{
    // The files are the truth: a column whose display was not refreshed still never loses a clip.
    refresh();
    // The reminder is on when RemindWhenFull is 0.
    const bool remindOn = settings().RemindWhenFull == 0;
    if (settings().LatestClipFirst == 1) {
        clearHover();
        // Example with latest first and lastClipSlot 5: slots 5 down to 0 move to 6 down to 1, the
        // clip gets slot 0 and lastClipSlot becomes 6.
        const int before = lastClipSlot;
        // When full the clip in slot 29 is not moved: slot 28's files replace it.
        for (int i = std::min(lastClipSlot, ColumnSlots - 2); i >= 0; --i)
            moveClip(i, i + 1);
        // The reminder fires when this clip fills the last slot, that is, when ColumnSlots - 1
        // slots were in use before.
        if (before == ColumnSlots - 2 && remindOn)
            remind();
        if (lastClipSlot < ColumnSlots - 1)
            ++lastClipSlot;
        return 0;
    }
    // Oldest first and full: slot 0's clip is dropped, every other moves down one, and the new
    // clip takes the last slot.
    if (lastClipSlot >= ColumnSlots - 1) {
        clearHover();
        deleteClip(0);
        for (int i = 1; i < ColumnSlots; ++i)
            moveClip(i, i - 1);
        lastClipSlot = ColumnSlots - 1;
        return ColumnSlots - 1;
    }
    // Example: lastClipSlot 5 gives slot 6 to the new clip, and nothing moves.
    ++lastClipSlot;
    if (lastClipSlot == ColumnSlots - 1 && remindOn)
        remind();
    return lastClipSlot;
}

void ClipboardColumn::setLatestClipFirst(int value)
{
    Settings &s = settings();
    // The setting is written even when unchanged, but the files are reversed only on a real
    // change, since a second reversal would undo the first.
    const bool changed = s.LatestClipFirst != value;
    s.LatestClipFirst = int16_t(value);
    writeSettings();
    if (!changed)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    reverse();
    if (view.redisplay)
        view.redisplay();
    QGuiApplication::restoreOverrideCursor();
}

void ClipboardColumn::reverse()
{
    refresh();
    const int last = lastClipSlot;
    auto ensureFile = [](const QString &path) {
        if (!QFileInfo::exists(path)) {
            storage::beforeFileChange();
            QFile f(path);
            f.open(QIODevice::WriteOnly);
        }
    };
    auto moveFiles = [this, &ensureFile](int from, int to, bool createMissing) {
        const QString names[3][2] = {{dataFile(from), dataFile(to)},
                                     {thumbnailFile(from), thumbnailFile(to)},
                                     {drawingFile(from), drawingFile(to)}};
        for (int k = 0; k < 3; ++k) {
            const QString &src = names[k][0];
            const QString &dst = names[k][1];
            // In the first pass, missing data and preview files are created empty so that every
            // slot up to last has files to move and keeps its place.
            if (k < 2 && createMissing)
                ensureFile(src);
            if (!QFileInfo::exists(src))
                continue;
            storage::deleteDataFile(dst);
            storage::replaceFile(src, dst);
        }
    };
    // Two passes through numbers from 100 up keep a rename from landing on a slot not yet moved.
    // Example with last 2: slots 2, 1, 0 go to 100, 101, 102, then come back as 0, 1, 2, reversing
    // the order.
    for (int i = last, c = 0; i >= 0; --i, ++c)
        moveFiles(i, c + 100, true);
    for (int c = 0; c <= last; ++c)
        moveFiles(c + 100, c, false);
}

bool ClipboardColumn::toggleCapture()
{
    env().captureOff = !env().captureOff;
    return env().captureOff;
}

QString ClipboardColumn::captureButtonCaption()
{
    return env().captureOff ? QStringLiteral("Turn Capture On") : QStringLiteral("Turn Capture Off");
}

void ClipboardColumn::clearWindowsClipboard()
{
    auto *cb = platform::current().clipboard;
    // Retries until the clipboard both opens and empties, letting events run between tries; it
    // does not return before that.
    for (;;) {
        QCoreApplication::processEvents();
        if (!cb->open())
            continue;
        const bool emptied = cb->empty();
        cb->close();
        if (emptied)
            break;
    }
    markClipboard(0);
}

ClipboardColumn &clipboardColumn()
{
    // Created on first use and shared by every caller; its empty folder means the environment's
    // Clipboard folder.
    static ClipboardColumn column;
    return column;
}

}  // namespace tansy::capture
