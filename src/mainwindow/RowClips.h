// Which clip a row of the window shows: a slot of the group displayed at a position, a slot of
// the Clipboard column, or the history entry on a row of the history panel (the panel's top
// entry plus the row). Hover, paste and the action buttons ask it.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/SetDisplay.h"
#include "storage/ClipFiles.h"

class QScrollBar;

namespace tansy::mainwindow {

class RowClips {
public:
    RowClips(const DisplayState &state, const SetContent &content, const QScrollBar &historyScroll);

    // Whether the row shows a clip that can be hovered, pasted or selected (its name; for the
    // Clipboard column and the history, a slot or entry that is filled).
    bool holdsClip(int column, int row) const;
    // The history entry on a row of the history panel.
    int historyEntry(int row) const;
    // The files of the clip on a row.
    storage::ClipPaths paths(int column, int row) const;
    // The files of a slot of a group position or the Clipboard column, or of a history entry.
    storage::ClipPaths slotPaths(int column, int slotOrEntry) const;

private:
    const DisplayState &m_state;
    const SetContent &m_content;
    const QScrollBar &m_historyScroll;
};

}  // namespace tansy::mainwindow
