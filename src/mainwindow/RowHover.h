// The pointer over the rows: the hovered row's clip comes into the viewer (text or picture) in
// place of the main button panel, the row is highlighted and the action buttons its text calls
// for appear over it; Ctrl and Alt sweeps select and deselect rows of one column. The unit
// watches the mouse moves of the rows, the pasting-key and date labels and the viewer itself.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/RowActionButtons.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/Selection.h"
#include "mainwindow/Viewer.h"
#include "mainwindow/ViewerButtonPanel.h"
#include "mainwindow/WindowControls.h"

#include <QHash>
#include <QObject>
#include <QPoint>

namespace tansy::mainwindow {

class RowHover : public QObject {
    Q_OBJECT
public:
    // `keptAside`: how far below their place, in pixels, areas not in use wait.
    RowHover(QWidget &window, WindowControls &controls, const RowClips &clips,
             paste::PasteEngine &engine, int keptAside);

    // The hover routine of every row kind: `row` is the slot of a group or the Clipboard
    // column, or the history panel's row. Runs on every mouse movement over a row.
    void hover(int column, int row, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The hover highlight and the selection go (rows repainted from their files).
    void clearHoverAndSelection();
    // The same, and the action buttons go (display switches, Redisplay, drag areas).
    void clearAll();

    HoverHighlight &highlight() { return m_highlight; }
    Selection &selection() { return m_selection; }
    ViewerButtonPanel &buttonPanel() { return m_buttonPanel; }
    RowActionButtons &actionButtons() { return m_actionButtons; }

    // Left by a "Find Text" hit: selected in the viewer at the next hover, then cleared.
    QString pendingFindText;
    // The graphic editor waits for a clip to add: hovering neither selects nor offers buttons.
    bool graphicEditorWaits = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showClip(int column, int row);

    QWidget &m_window;
    WindowControls &m_controls;
    const RowClips &m_clips;
    HoverHighlight m_highlight;
    Selection m_selection;
    ViewerButtonPanel m_buttonPanel;
    RowActionButtons m_actionButtons;
    QHash<QObject *, QPoint> m_rowOf;   // row label -> (column, row)
};

}  // namespace tansy::mainwindow
