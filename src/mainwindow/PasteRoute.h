// The way from a row to the paste engine: a release on a row of a group, the Clipboard column or
// the history panel, or a pasting key, pastes the row's clip into the application the user last
// worked in, when the row holds a clip whose data file exists; a right release asks for the clip
// editors instead. A pasting key with Ctrl pastes the text only; the release's shift state
// chooses the paste keystroke. While rows are selected a release (or key) only clears the
// selection; while a paste runs it is ignored.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/HistoryPanel.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowControls.h"

#include <QObject>

namespace tansy::paste {
class PasteEngine;
}

namespace tansy::mainwindow {

class PasteRoute : public QObject {
    Q_OBJECT
public:
    PasteRoute(WindowControls &controls, const DisplayState &state, const RowClips &clips, RowHover &hover,
               HistoryPanel &history, paste::PasteEngine &engine);

    // A release on a row: `row` is the row label's slot (group and Clipboard columns) or the
    // panel row (history).
    void rowReleased(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A pasting key: display position 0 to 29 on KeyColumn's column.
    void pastingKey(int position, bool textOnly);

    // A paste waiting for the Alt key goes on when it is let go, and is given up when the
    // window loses the focus or closes first.
    void altReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Raised before the paste engine takes the clip of a row.
    void pasteRequested(int column, int row, bool textOnly);
    // A right release on a row of a group (filled or empty), or on a Clipboard or history row
    // that holds a clip: the clip editors open on it.
    void editRequested(int column, int row);

private:
    // A release, or a pasting key as a left release on its row.
    void route(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The one entry to the paste engine: `row` is the slot of a group or the Clipboard column,
    // or the history entry.
    void pasteRow(int column, int row);

    WindowControls &m_controls;
    const DisplayState &m_state;
    const RowClips &m_clips;
    RowHover &m_hover;
    HistoryPanel &m_history;
    paste::PasteEngine &m_engine;
    // How the current paste was asked for: the release's shift state, or a pasting key.
    Qt::KeyboardModifiers m_releaseModifiers;
    bool m_keyPaste = false;
    bool m_keyTextOnly = false;
};

}  // namespace tansy::mainwindow
