// The Clipboard column: the 30 most recent captured clips in slots 0 to 29 of the clipboard
// folder. Decides where a new clip goes and moves the older ones, reverses the column when
// the "Latest clip first" order changes, and carries the capture on/off and "Clear Windows
// Clipboard" commands. The window's part (row captions, hover, redisplay) comes in through
// ColumnView so the logic runs without a window.
#pragma once

#include "storage/FileIO.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tansy::capture {

constexpr int ColumnSlots = 30;

// The last occupied slot according to the files: the number of "Clip*.img" files less one,
// raised to the highest N of the names "Clip<N>.img" when larger, at most 29; -1 when empty.
int lastClipSlotFromFiles(const QString &clipboardFolder);

// What the main window does when clips move. Every member may be left empty.
struct ColumnView {
    std::function<void()> clearHover;               // hide hover buttons and highlight
    std::function<void(int from, int to)> rowMoved;  // row `to` takes row `from`'s caption and
                                                     // colour (and hover marker); `from` turns white
    std::function<void()> remind;                    // full-column reminder; default runReminder
    std::function<void()> redisplay;                 // after the order reversal
};

class ClipboardColumn {
public:
    // An empty folder means env().clipboardFolder at the time of each call.
    explicit ClipboardColumn(QString folder = {});
    ~ClipboardColumn();

    QString folder() const;
    QString dataFile(int slot) const;
    QString thumbnailFile(int slot) const;
    QString drawingFile(int slot) const;

    // Recomputes lastClipSlot from the files (done at every redisplay).
    void refresh();

    // Makes room for a new clip and returns its slot, following "Latest clip first": newest
    // in slot 0 (the others move down, slot 29 drops out when full) or after the others (when
    // full, slot 0 drops out and the others move up). Shows the reminder when the column
    // becomes full and the reminder is on. lastClipSlot is taken from the files first.
    int chooseSlot();

    // A new clip is stored in two steps, so that a capture that cannot be stored moves no
    // clip: its files are written completely under the staging names newClipDataFile() and
    // newClipThumbnailFile() (beginNewClip() clears what an earlier attempt left there and
    // starts collecting write failures), then storeNewClip() makes room by the slot rule
    // (chooseSlot) and renames the clip into its slot.
    void beginNewClip();
    QString newClipDataFile() const;
    QString newClipThumbnailFile() const;
    // The new clip's slot; -1 when any of its files was not written completely: then no clip
    // moved, the staging files are removed and the user is told once per incident ("The
    // disk is full: the last clip was not stored.").
    int storeNewClip();
    // The same for a clip written ahead (off the window's thread) under other names in the
    // folder, `data` and `preview`, with the first failure of its writes: renamed to the
    // staging names, then stored as storeNewClip does (or removed, and the failure told).
    int storeClipWrittenAs(const QString &data, const QString &preview,
                           const std::optional<storage::FileError> &failure);

    // Moves the files of slot `from` to slot `to`, replacing what `to` held. The data file
    // goes first, then the preview and the drawing (the start-up repair relies on it).
    void moveClip(int from, int to);

    // "Latest clip first" check box released with `value`: stores it, and when it changed
    // reverses the column so the newest clip stays first in the new order.
    void setLatestClipFirst(int value);

    // "Turn Capture Off"/"Turn Capture On": toggles env().captureOff; returns the new value.
    bool toggleCapture();
    static QString captureButtonCaption();   // text the capture button shows now

    // "Clear Windows Clipboard": empties the clipboard (retrying, events run between tries)
    // and marks it, so the monitor ignores it. The program's clips are not touched.
    void clearWindowsClipboard();

    int lastClipSlot = -1;
    ColumnView view;
    QPointer<QWidget> mainWindow;   // for the reminder's "Go to Quib"

private:
    void clearHover();
    void remind();
    void reverse();
    void deleteClip(int slot);
    void removeNewClip();
    int takeInNewClip(std::optional<storage::FileError> failure);
    QString m_folder;
    std::unique_ptr<storage::WriteFailureCollector> m_newClipFailures;
};

// The program's Clipboard column.
ClipboardColumn &clipboardColumn();

}  // namespace tansy::capture
