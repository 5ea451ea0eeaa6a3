// Control kinds of the main window that act on the mouse release, and only when the release
// happens over the control where the press began; a release elsewhere reports
// releasedOutside() so the window can return the focus to its focus holder.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <functional>

namespace tansy::mainwindow {

// A label (header, row, library name, pasting-key label) with press and release signals.
class ReleaseLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QPoint pressPoint;   // where the last press happened (the drag origin)

signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void releasedOutside();
    void movedOver();   // the pointer moved over the label with no button held

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Qt::MouseButton m_pressed = Qt::NoButton;
};

// The font a caption is drawn in so that each of its lines fits `room` pixels: `font` itself when
// it fits, else the largest size in quarter points that fits, never below `floorPoints` (a
// caption that cannot fit then reaches the edges rather than turning unreadable).
QFont fittedCaptionFont(const QFont &font, const QString &caption, int room, qreal floorPoints = 6.0);

// A command button that reports left and right releases over itself. Its places were measured
// for narrower fonts than most desktops have: a caption wider than the button is drawn smaller.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // The font the caption is drawn in at the button's present size.
    QFont captionFont() const;
    // The pixels the caption may take: the style's contents area less two pixels at each side.
    int captionRoom() const;

signals:
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void releasedOutside();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::MouseButton m_pressed = Qt::NoButton;
};

// Runs `run` when `button` is released over itself with the left mouse button; every release
// over it then gives the keyboard focus back to `focusHolder`.
void onLeftRelease(CommandButton *button, QWidget *focusHolder, std::function<void()> run);

}  // namespace tansy::mainwindow
