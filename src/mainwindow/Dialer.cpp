/*
 * Turns the "Dial" action button into a dialling control and a drag source, with every row of the
 * group columns, the Clipboard column and the history panel as drop targets. One event filter
 * watches the button and all those rows. A press stores its point, and a move past the drag
 * distance runs the drag through runDrag, which is expected to block until the drop. During the
 * drag, rows accept only this process's dial drag and only where a clip is held, and the drop
 * records its row. Once runDrag returns, startDrag dials through dropOnRow and marks the release
 * that ended the drag to be swallowed.
 */
#include "mainwindow/Dialer.h"

#include "mainwindow/RowClips.h"
#include "mainwindow/RowHover.h"
#include "paste/PhoneDialing.h"
#include "paste/PhoneForm.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace tansy::mainwindow {

namespace {

// What a dragged "Dial" button carries: taken only from this program's own process.
const QString DialDragFormat = QStringLiteral("application/x-tansyclips-dial");
// The process id is the drag's content, and drop events compare it, so a drag in the same format
// from another process does not match.
QByteArray ownDragMark() { return QByteArray::number(QCoreApplication::applicationPid()); }

// Converted to pixels in eventFilter, never less than 2 pixels.
constexpr int DragDistanceTwips = 50;

QPixmap dialIcon()
{
    // The icon is a white card 24 by 16 pixels with three lines across it, at y 5, 9 and 13; the
    // drag's hot spot at (12, 10) lies near its centre.
    QPixmap icon(28, 20);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.fillRect(QRect(1, 1, 24, 16), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(QRect(1, 1, 24, 16));
    for (int line = 0; line < 3; ++line)
        p.drawLine(5, 5 + line * 4, 21, 5 + line * 4);
    return icon;
}

}  // namespace

Dialer::Dialer(QWidget &window, WindowControls &controls, RowHover &hover, const RowClips &clips)
    : m_window(window), m_controls(controls), m_hover(hover), m_clips(clips)
{
    // The default seams dial with the user's dialling settings and run a copy-only drag, whose
    // exec() returns only when the drag ends.
    dial = [this](const QString &number) { paste::dialWithSettings(number, &m_window); };
    runDrag = [](QDrag &drag) { drag.exec(Qt::CopyAction, Qt::CopyAction); };
    m_controls.actionButtons[size_t(paste::ActionButton::Dial)]->installEventFilter(this);
    auto target = [this](QWidget *row) {
        row->setAcceptDrops(true);
        row->installEventFilter(this);
    };
    // Every row of columns 0 to 4 becomes a drop target, including the history panel's rows.
    for (int column = LeftColumn; column <= HistoryCode; ++column)
        for (ReleaseLabel *row : m_controls.rows(column))
            target(row);
}

void Dialer::dialReleased(const QString &detectedPhone)
{
    const QString number = paste::dialNumber(detectedPhone);
    // When no number is found on the line, nothing is dialled.
    if (!number.isEmpty())
        dial(number);
}

bool Dialer::dropOnRow(int column, int row)
{
    if (!m_clips.holdsClip(column, row))
        return false;
    // The text of the clip's preview, before its name.
    const QByteArray thumbnail = storage::readWholeFile(m_clips.paths(column, row).thumbnail);
    // A preview no longer than the name trailer has no body text to search for a number.
    if (thumbnail.size() <= storage::NameTrailerSize)
        return false;
    // The row's text and the dragged number go in together. The dragged number is then cleared,
    // whether or not a number was found, so each drag is used only once.
    const auto number = paste::dialDropNumber(storage::fromAnsi(storage::thumbnailBody(thumbnail)), NumberToDial);
    NumberToDial.clear();
    if (!number)
        return false;
    dial(*number);
    return true;
}

bool Dialer::canDrag() const
{
    return settings().CompactDisplay == 0 && settings().UseWindowsDialer == 0;
}

void Dialer::startDrag()
{
    CommandButton *button = m_controls.actionButtons[size_t(paste::ActionButton::Dial)];
    // The number is taken from the hovered clip's detected phone at the moment the drag starts.
    NumberToDial = paste::draggedNumber(m_hover.actionButtons().placement().detected.DetectedPhone);
    m_dragging = true;
    m_dropRow = nullptr;
    auto *drag = new QDrag(button);
    auto *mime = new QMimeData;
    mime->setData(DialDragFormat, ownDragMark());
    drag->setMimeData(mime);
    drag->setPixmap(dialIcon());
    drag->setHotSpot(QPoint(12, 10));
    runDrag(*drag);
    drag->deleteLater();
    // The release that ends the drag reaches the button after this point, and eventFilter swallows
    // it.
    m_dragging = false;
    m_swallowRelease = true;
    // The dialling runs once the drag is over, so its window opens outside it.
    int column = -1, row = -1;
    // m_dropRow is a guarded pointer, so a row destroyed during the drag reads as null and nothing
    // is dialled.
    if (m_dropRow && rowOf(m_dropRow, column, row))
        dropOnRow(column, row);
    m_dropRow = nullptr;
    m_controls.focusHolder->setFocus();
}

bool Dialer::rowOf(QObject *control, int &column, int &row) const
{
    // Searches each column's rows for the control; the index found is the row number.
    auto find = [&](const auto &rows, int code) {
        const auto at = std::find(rows.begin(), rows.end(), control);
        if (at == rows.end())
            return false;
        column = code;
        row = int(at - rows.begin());
        return true;
    };
    for (int code = LeftColumn; code <= HistoryCode; ++code)
        if (find(m_controls.rows(code), code))
            return true;
    return false;
}

bool Dialer::eventFilter(QObject *watched, QEvent *event)
{
    QObject *dialButton = m_controls.actionButtons[size_t(paste::ActionButton::Dial)];
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == dialButton) {
            m_pressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_pressed = true;
            m_swallowRelease = false;
        }
        break;
    case QEvent::MouseMove:
        if (watched == dialButton && m_pressed && !m_dragging) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const int threshold = std::max(2, startup::twipsToPixels(DragDistanceTwips));
            const QPoint moved = m->position().toPoint() - m_pressPoint;
            // Either the left or the right button may be held. Moving the threshold along either
            // axis counts, and canDrag is checked last.
            if ((m->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
                (std::abs(moved.x()) >= threshold || std::abs(moved.y()) >= threshold) && canDrag()) {
                // Cleared before the drag so that moves arriving during it cannot start a second
                // one.
                m_pressed = false;
                startDrag();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == dialButton) {
            m_pressed = false;
            if (m_swallowRelease) {
                // The release that ended a drag dials nothing more.
                m_swallowRelease = false;
                return true;
            }
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        // Falls through to the base filter without consuming the event, so other handlers still
        // receive it.
        if (!m_dragging || e->mimeData()->data(DialDragFormat) != ownDragMark())
            break;   // another drag: the filing part's
        int column = -1, row = -1;
        // Rows without a clip ignore the drag, so they show no drop. Both branches consume the
        // event, so the filing code never sees this drag.
        if (rowOf(watched, column, row) && m_clips.holdsClip(column, row)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            // Enter and move events only accept the drag; only the drop itself records the row.
            if (event->type() == QEvent::Drop)
                m_dropRow = static_cast<QWidget *>(watched);
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tansy::mainwindow
