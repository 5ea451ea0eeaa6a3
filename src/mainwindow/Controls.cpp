/*
 * Mouse handling and caption fitting for the main window's labels and command buttons. Each
 * control records which mouse button pressed it; only the release of that same button is acted on,
 * as released() when the pointer is still inside the control or releasedOutside() otherwise, and
 * releases of other buttons are swallowed. CommandButton paints its caption in the font
 * fittedCaptionFont() shrinks to the room captionRoom() measures. onLeftRelease() ties a button's
 * left release to an action and then hands the focus back to a focus holder.
 */
#include "mainwindow/Controls.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tansy::mainwindow {

void ReleaseLabel::mousePressEvent(QMouseEvent *event)
{
    // Recording the button lets the release handler ignore a release of a different one, such as a
    // right release while the left is still held.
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
    // Both rect() and the event position are in the label's own coordinates, so this tests whether
    // the pointer is still over it.
    if (rect().contains(event->position().toPoint()))
        emit released(button, event->modifiers());
    else
        emit releasedOutside();
    event->accept();
}

void ReleaseLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Only plain hovering is reported; during a drag the move goes on to QLabel alone.
    if (event->buttons() == Qt::NoButton)
        emit movedOver();
    QLabel::mouseMoveEvent(event);
}

void CommandButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button();
    // Only the left button draws the button sunken; a right press is still recorded so that its
    // release can be reported.
    if (event->button() == Qt::LeftButton)
        setDown(true);
    event->accept();
}

void CommandButton::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    // The sunken look is cleared on every release, even one of another button, so it never stays
    // down.
    setDown(false);
    if (button != m_pressed) {
        event->accept();
        return;
    }
    m_pressed = Qt::NoButton;
    // A disabled button reports releasedOutside() even when the release is over it, so no action
    // runs but the focus can still be returned.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit released(button, event->modifiers());
    else
        emit releasedOutside();
    event->accept();
}

QFont fittedCaptionFont(const QFont &font, const QString &caption, int room, qreal floorPoints)
{
    const QStringList lines = caption.split(QLatin1Char('\n'));
    auto fits = [&](const QFont &f) {
        const QFontMetricsF metrics(f);
        for (const QString &line : lines)
            if (metrics.horizontalAdvance(line) > room)
                return false;
        return true;
    };
    if (fits(font))
        return font;
    QFont smaller = font;
    // A font set in pixels has no point size (pointSizeF() is not positive), so the loop then
    // steps the pixel size instead.
    const bool inPoints = font.pointSizeF() > 0;
    const qreal start = inPoints ? font.pointSizeF() : qreal(font.pixelSize());
    const qreal floor = inPoints ? floorPoints : floorPoints * 4 / 3;   // 6 pt is 8 px at 96 DPI
    // For example, a 9 pt caption that is too wide tries 8.75, 8.5 and so on, stopping at the
    // first size that fits; the last size tried is the last one above the floor.
    for (qreal size = start - 0.25; size > floor; size -= 0.25) {
        if (inPoints)
            smaller.setPointSizeF(size);
        else
            smaller.setPixelSize(int(size));
        if (fits(smaller))
            return smaller;
    }
    // No smaller size fits: the floor is used, or the start size when it is already below the
    // floor, so the font never grows.
    if (inPoints)
        smaller.setPointSizeF(std::min(start, floor));
    else
        smaller.setPixelSize(int(std::min(start, floor)));
    return smaller;
}

int CommandButton::captionRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A small button (an arrow) gives its caption all but a pixel at each side.
    const int room = contents.width() - 4;
    // When the contents area is narrower than two text lines are high, as on a small arrow button,
    // the style's margins would leave almost nothing, so the whole width less one pixel at each
    // side is used instead.
    return room < 2 * fontMetrics().height() ? width() - 2 : room;
}

QFont CommandButton::captionFont() const { return fittedCaptionFont(font(), text(), captionRoom()); }

void CommandButton::paintEvent(QPaintEvent *event)
{
    const QFont caption = captionFont();
    // A caption that fits in the button's own font is painted the normal way.
    if (caption == font()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setFont(caption);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style lays the caption out from the option's font metrics, so they must match the
    // smaller font the painter draws with.
    option.fontMetrics = QFontMetrics(caption);
    painter.drawControl(QStyle::CE_PushButton, option);
}

void onLeftRelease(CommandButton *button, QWidget *focusHolder, std::function<void()> run)
{
    QObject::connect(button, &CommandButton::released, button,
                     [focusHolder, run = std::move(run)](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                         if (mouse == Qt::LeftButton)
                             run();
                         // The focus goes back on every release over the button, left or not.
                         focusHolder->setFocus();
                     });
}

}  // namespace tansy::mainwindow
