// The Windows Clipboard History panel over the centre and right positions: 30 rows of the
// stored history from the slider's value on, each with its date. While it is open the pasting
// keys act on it, the Clipboard column stands at the left, and the commands that work on groups
// or on the find panel are disabled; Up and Down scroll it by one row.
#pragma once

#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/PastingKeys.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowControls.h"

class QKeyEvent;

namespace tansy::mainwindow {

class HistoryPanel {
public:
    HistoryPanel(WindowControls &controls, DisplayState &state, PastingKeys &keys, ClipboardPlacement &clipboard,
                 RowHover &hover);

    void open();
    void close();
    bool isOpen() const { return m_state.historyOpen; }
    // Refills the rows and dates from the slider's value.
    void fill();
    // A clip was added to the history: the slider's range follows, an open panel is refilled.
    void historyChanged();
    // Up and Down while the panel is open; true when the key was used.
    bool handleKey(QKeyEvent *event);

private:
    void setGroupCommandsEnabled(bool enabled);

    WindowControls &m_controls;
    DisplayState &m_state;
    PastingKeys &m_keys;
    ClipboardPlacement &m_clipboard;
    RowHover &m_hover;
};

}  // namespace tansy::mainwindow
