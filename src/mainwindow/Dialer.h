// The "Dial" action button: a release dials the phone number found in the hovered clip; the
// button pressed and moved 50 twips is dragged (not in the compact display, nor with the
// desktop's telephony chosen) and, dropped on another clip's row whose text holds a number,
// dials that number first, then the dragged one after "Continue Dialling" (a calling card's
// access number, then the destination).
#pragma once

#include "mainwindow/WindowControls.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QDrag;

namespace tansy::mainwindow {

class RowClips;
class RowHover;

class Dialer : public QObject {
    Q_OBJECT
public:
    Dialer(QWidget &window, WindowControls &controls, RowHover &hover, const RowClips &clips);

    // A release on "Dial": the phone line's number dialled.
    void dialReleased(const QString &detectedPhone);
    // The dragged number dropped on a row of `column`: true when that clip held a number and
    // the two were dialled.
    bool dropOnRow(int column, int row);

    // The number a dragged "Dial" button carries.
    QString NumberToDial;

    // Seams: how a number is dialled (the desktop's telephony or the dialling window) and how a
    // drag is run (tests replace both).
    std::function<void(const QString &number)> dial;
    std::function<void(QDrag &drag)> runDrag;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool canDrag() const;
    void startDrag();
    // The column and row of a row control; false for other controls.
    bool rowOf(QObject *control, int &column, int &row) const;

    QWidget &m_window;
    WindowControls &m_controls;
    RowHover &m_hover;
    const RowClips &m_clips;
    QPoint m_pressPoint;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_swallowRelease = false;
    QPointer<QWidget> m_dropRow;
};

}  // namespace tansy::mainwindow
