// The move arrows of the group positions: an arrow dragged onto another position's header (or
// its arrow) swaps the groups of the two positions; dragged onto the Clipboard header it swaps
// with the left position and hides the Clipboard column.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/Navigation.h"
#include "mainwindow/WindowControls.h"

#include <QObject>
#include <QPoint>

namespace tansy::mainwindow {

class PositionMover : public QObject {
    Q_OBJECT
public:
    PositionMover(QWidget &window, WindowControls &controls, DisplayState &state, Navigation &navigation);

    // The position or column a drop at a point of the screen lands on: 0 to 2 for a group
    // header or arrow, 3 for the Clipboard header, -1 for anything else.
    int dropTarget(QPoint globalPos) const;
    bool dragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    WindowControls &m_controls;
    DisplayState &m_state;
    Navigation &m_navigation;
    int m_from = -1;
    QPoint m_pressPoint;
    bool m_dragging = false;
};

}  // namespace tansy::mainwindow
