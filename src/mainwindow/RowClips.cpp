/*
 * Maps a window row to the files of its clip. Group positions 0 to 2 use the displayed session's
 * library and group, and the Clipboard column uses its slot directly. The history panel adds the
 * scroll bar's value to the row. The state, content and scroll bar are held by reference, so they
 * must outlive this object.
 */
#include "mainwindow/RowClips.h"

#include "capture/ClipboardColumn.h"
#include "startup/Environment.h"

#include <QScrollBar>

namespace tansy::mainwindow {

RowClips::RowClips(const DisplayState &state, const SetContent &content, const QScrollBar &historyScroll)
    : m_state(state), m_content(content), m_historyScroll(historyScroll)
{
}

bool RowClips::holdsClip(int column, int row) const
{
    if (row < 0 || row >= RowCount)
        return false;
    if (column >= 0 && column < 3)
        return !m_content.groups[column].rows[row].empty();
    if (column == ClipboardCode)
        return row <= capture::clipboardColumn().lastClipSlot;
    // A history row is filled when its entry is at most the last history entry; for example scroll
    // value 10 and row 4 give entry 14.
    if (column == HistoryCode)
        return historyEntry(row) <= env().historyLast;
    return false;
}

int RowClips::historyEntry(int row) const { return m_historyScroll.value() + row; }

storage::ClipPaths RowClips::paths(int column, int row) const
{
    return slotPaths(column, column == HistoryCode ? historyEntry(row) : row);
}

storage::ClipPaths RowClips::slotPaths(int column, int slotOrEntry) const
{
    if (column >= 0 && column < 3) {
        const auto &set = m_state.session.displayed;
        return storage::groupClipPaths(env().dataFolder, set.library[column], set.group[column], slotOrEntry);
    }
    if (column == ClipboardCode)
        return storage::clipboardClipPaths(slotOrEntry);
    // Any column that is not a group position or the Clipboard column falls through to history
    // paths, so callers pass an entry number here, not a row.
    return storage::historyClipPaths(slotOrEntry);
}

}  // namespace tansy::mainwindow
