/*
 * Moves the main button panel between its place in the viewer (y 0) and a spot keptAside pixels
 * below it. A timer polls the pointer every 100 ms while the panel is in. enter starts the timer.
 * putAside stops it, and is called from outside or by watch once the pointer is outside the viewer
 * frame. shown reads the panel's y, and watching reads whether the timer runs.
 */
#include "mainwindow/ViewerButtonPanel.h"

#include "platform/Platform.h"

#include <QFrame>
#include <QGuiApplication>
#include <QTimer>

namespace tansy::mainwindow {

ViewerButtonPanel::ViewerButtonPanel(WindowControls &controls, int keptAside)
    : m_controls(controls), m_keptAside(keptAside), m_watch(new QTimer(this))
{
    m_watch->setObjectName("buttonPanelWatch");
    m_watch->setInterval(100);
    connect(m_watch, &QTimer::timeout, this, &ViewerButtonPanel::watch);
}

void ViewerButtonPanel::enter(bool graphicEditorWaits)
{
    if (graphicEditorWaits || (QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    // A second enter while watching does nothing, so the panel is not raised again and the cursor
    // is not reset.
    if (m_watch->isActive())
        return;
    m_controls.mainButtonPanel->move(0, 0);
    m_controls.mainButtonPanel->raise();
    // Lets the viewer frame show the inherited cursor while the buttons are in.
    m_controls.viewerFrame->unsetCursor();
    m_watch->start();
}

void ViewerButtonPanel::putAside()
{
    m_watch->stop();
    m_controls.mainButtonPanel->move(0, m_keptAside);
}

void ViewerButtonPanel::watch()
{
    const QFrame *viewer = m_controls.viewerFrame;
    // Compares the viewer's rectangle in screen coordinates with the platform's cursor position.
    // While the pointer is inside, the panel stays.
    if (QRect(viewer->mapToGlobal(QPoint(0, 0)), viewer->size()).contains(platform::current().windows->cursorPos()))
        return;
    putAside();
}

bool ViewerButtonPanel::shown() const { return m_controls.mainButtonPanel->y() == 0; }

bool ViewerButtonPanel::watching() const { return m_watch->isActive(); }

}  // namespace tansy::mainwindow
