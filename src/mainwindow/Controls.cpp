#include "mainwindow/Controls.h"

#include <QMouseEvent>

namespace tansy::mainwindow {

void ReleaseLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button();
    pressPoint = event->position().toPoint();
    emit pressed(event->button());
    event->accept();
}

void ReleaseLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (button != m_pressed) {
        event->accept();
        return;
    }
    m_pressed = Qt::NoButton;
    if (rect().contains(event->position().toPoint()))
        emit released(button, event->modifiers());
    else
        emit releasedOutside();
    event->accept();
}

void ReleaseLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        emit movedOver();
    QLabel::mouseMoveEvent(event);
}

void CommandButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button();
    if (event->button() == Qt::LeftButton)
        setDown(true);
    event->accept();
}

void CommandButton::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    setDown(false);
    if (button != m_pressed) {
        event->accept();
        return;
    }
    m_pressed = Qt::NoButton;
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit released(button, event->modifiers());
    else
        emit releasedOutside();
    event->accept();
}

void onLeftRelease(CommandButton *button, QWidget *focusHolder, std::function<void()> run)
{
    QObject::connect(button, &CommandButton::released, button,
                     [focusHolder, run = std::move(run)](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                         if (mouse == Qt::LeftButton)
                             run();
                         focusHolder->setFocus();
                     });
}

}  // namespace tansy::mainwindow
