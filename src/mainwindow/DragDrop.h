// Filing by dragging. A row, a selection of rows, a column header or a library name label
// pressed and moved 50 twips starts a drag (the left button moves, the right button copies);
// while it runs the areas it can be dropped on come into view (the delete area, the favourite
// programs, the "Move or copy all clips here" areas, the bulk paste areas), and a drop files
// the clips through Filing: into a group row, onto the Clipboard column, into the delete area,
// or into a favourite program that is started for it; a drop on a bulk paste area is handed on
// (bulkPasteRequested).
//
// The drag itself is Qt's drag and drop; the drop's work runs once the drag has ended, so
// its questions open outside the drag. Tests drive beginDrag() and dropOn() directly.
#pragma once

#include "mainwindow/DeleteConfirm.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/Filing.h"
#include "mainwindow/WindowControls.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <functional>

class QDrag;

namespace tansy::capture {
class ClipboardMonitor;
}
namespace tansy::paste {
class PasteEngine;
}

namespace tansy::mainwindow {

class ClipboardPlacement;
class HelpPanel;
class HistoryPanel;
class PasteRoute;
class RowClips;
class RowHover;
class WindowDisplay;

// What the drag part needs of the rest of the window.
struct DragDropContext {
    QWidget &window;
    WindowControls &controls;
    DisplayState &state;
    const RowClips &clips;
    RowHover &hover;
    HistoryPanel &history;
    ClipboardPlacement &clipboard;
    HelpPanel &help;
    PasteRoute &route;
    paste::PasteEngine &engine;
    capture::ClipboardMonitor &monitor;
    WindowDisplay &display;
    int keptAside;   // how far below their place, in pixels, areas not in use wait
};

class DragDrop : public QObject {
    Q_OBJECT
public:
    explicit DragDrop(const DragDropContext &context);
    ~DragDrop() override;

    // The drag record of the last drag.
    const DragRecord &record() const { return m_drag; }
    // A drag of `column`'s row `row` (the history panel's row), header (`row` -1) or, for
    // LibraryLabelDrag, the library label of position `row`, with `button`. False when that
    // control cannot be dragged now (a row without a clip, an empty Clipboard column).
    bool prepareDrag(int kind, int row, Qt::MouseButton button);
    // The areas for the prepared drag come into view.
    void beginDrag();
    // A drop on `target`, one of the window's drop targets (a row, an area, a button): does
    // what that target does with the drag. False when the target takes no drop of this drag.
    bool dropOn(QWidget *target);
    // The areas go aside again.
    void endDrag();
    bool areasShown() const { return !m_shown.isEmpty(); }

    // The questions asked (tests answer the dialogs).
    DeleteConfirm &questions() { return m_questions; }
    // How a drag is run: Qt's drag and drop by default (tests replace it).
    std::function<void(QDrag &drag)> runDrag;
    // The wait for a started favourite program to come up.
    std::function<void(int ms)> wait;

signals:
    // A drag dropped on a bulk paste area: with `choosingSpacing` the spacing is chosen first.
    void bulkPasteRequested(const tansy::mainwindow::DragRecord &drag, bool choosingSpacing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool acceptsDrop(QWidget *target) const;
    // 0 "Choosing Spacing", 1 "Using Last Spacing", -1 another target.
    int bulkPasteDrop(const QWidget *target) const;
    void startDrag(QWidget *source);
    void showArea(QWidget *area);
    void showAreas();
    void showSingleColumnAreas();
    void finish(const FilingOutcome &outcome);
    void pasteIntoProgram(int index);

    DragDropContext m_c;
    DeleteConfirm m_questions;
    DragRecord m_drag;
    QList<QPointer<QWidget>> m_shown;
    QHash<QObject *, std::pair<int, int>> m_sources;   // control -> (kind, row)
    QPointer<QWidget> m_pressed;   // the control the last press happened on
    QPoint m_pressPoint;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPointer<QWidget> m_dropTarget;
    bool m_dragging = false;
    bool m_swallowRelease = false;
    // The single-column delete area alone: over row 0 or row 25 (-1: not so), and the bulk
    // area's own place to go back to.
    int m_singleTrashAt = -1;
    QRect m_bulkPlace;
};

}  // namespace tansy::mainwindow
