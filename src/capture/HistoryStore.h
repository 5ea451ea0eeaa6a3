// The Windows Clipboard History: a copy of every captured clip, newest first, up to 300
// entries "Clip<i>.img"/"Clip<i>.tmb" in the history folder. The numbering of the file names
// is the order; no index file is kept. An entry's date is its thumbnail's modification time,
// which renames and the copy keep.
#pragma once

#include <QString>
#include <functional>

namespace tansy::capture {

constexpr int HistoryLimit = 300;

// The index of the oldest entry found in the folder: the number of "*.img" files less one, raised to the highest N of the names
// "Clip<N>.img" when that is larger (a shift cut short leaves a gap), at most 299; -1 when
// the folder holds no entry.
int historyLastFromFolder(const QString &historyFolder);

// Adds the Clipboard column's clip in `slot` as entry 0, renumbering the older entries one up
// and dropping entry 299 when the history is full. The copy is made first ("ClipNew"): when it
// cannot be made, no entry moves. `historyLast` is updated. `letEventsRun`
// is called between entries (default: pending Qt events are processed).
void addToHistory(const QString &clipboardFolder, const QString &historyFolder, int &historyLast, int slot,
                  const std::function<void()> &letEventsRun = {});

// The two halves of addToHistory, for a clip whose copy is made ahead (off the window's thread):
// copyIntoHistory shares or copies a clip's data file and preview (when it has one) to the
// given names in the history folder; false (nothing left behind, the user told once, or the
// failure collected) when it could not. addCopyToHistory then puts that copy in as entry 0,
// renumbering the older entries.
bool copyIntoHistory(const QString &data, const QString &preview, const QString &toData, const QString &toPreview);
void addCopyToHistory(const QString &historyFolder, int &historyLast, const QString &copyData,
                      const QString &copyPreview, const std::function<void()> &letEventsRun = {});

// The same on the program's folders and env().historyLast.
void addToHistory(int slot);

}  // namespace tansy::capture
