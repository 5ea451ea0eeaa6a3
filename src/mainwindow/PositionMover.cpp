/*
 * Lets a group position be moved by dragging its move arrow. An event filter on each arrow records
 * the press, turns a large enough move with a button held into a drag with the drag cursor, and on
 * release asks Navigation to swap the dragged position with the one under the pointer. m_from ties
 * the move and release to the pressed arrow; the filter never consumes an event, so the arrows
 * keep their own handling.
 */
#include "mainwindow/PositionMover.h"

#include "startup/ScaleForm.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <cstdlib>

namespace tansy::mainwindow {

PositionMover::PositionMover(QWidget &window, WindowControls &controls, DisplayState &state, Navigation &navigation)
    : m_window(window), m_controls(controls), m_state(state), m_navigation(navigation)
{
    for (CommandButton *arrow : m_controls.moveArrow)
        arrow->installEventFilter(this);
}

int PositionMover::dropTarget(QPoint globalPos) const
{
    // childAt gives the deepest widget under the point, so a drop on a widget inside a header does
    // not match that header and gives -1.
    const QWidget *w = m_window.childAt(m_window.mapFromGlobal(globalPos));
    for (int p = 0; p < 3; ++p)
        if (w && (w == m_controls.header[size_t(p)] || w == m_controls.moveArrow[size_t(p)]) && w->isVisible())
            return p;
    if (w && w == m_controls.header[ClipboardCode])
        return ClipboardCode;
    return -1;
}

bool PositionMover::eventFilter(QObject *watched, QEvent *event)
{
    const int position = int(std::find(m_controls.moveArrow.begin(), m_controls.moveArrow.end(), watched) -
                             m_controls.moveArrow.begin());
    // An object that is not one of the first three arrows is passed on untouched.
    if (position >= 3)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_state.MenuColumn = position;
        m_from = position;
        m_pressPoint = mouse->globalPosition().toPoint();
        m_dragging = false;
        break;
    case QEvent::MouseMove: {
        if (m_from != position || !(mouse->buttons() & (Qt::LeftButton | Qt::RightButton)) || m_dragging)
            break;
        // 50 twips in either direction start the drag.
        const int threshold = std::max(2, startup::twipsToPixels(50));
        const QPoint moved = mouse->globalPosition().toPoint() - m_pressPoint;
        if (std::abs(moved.x()) >= threshold || std::abs(moved.y()) >= threshold) {
            m_dragging = true;
            QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            QGuiApplication::restoreOverrideCursor();
            m_dragging = false;
            m_from = -1;
            const int target = dropTarget(mouse->globalPosition().toPoint());
            // A drop back on the same position, or outside every target, ends the drag without a
            // swap.
            if (target >= 0 && target != position)
                m_navigation.swapPositions(position, target);
            m_controls.focusHolder->setFocus();
        }
        m_from = -1;
        break;
    default:
        break;
    }
    return false;
}

}  // namespace tansy::mainwindow
