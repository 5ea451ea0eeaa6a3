/*
 * Shows the history panel, hides it, and fills its rows from the stored clipboard history. The
 * constructor wires the History button to toggle the panel, the hide button to close it, and the
 * slider to refill it. Open and close flip DisplayState.historyOpen, and every refill checks that
 * flag. Open points the pasting keys at the history, puts the Clipboard column at the left and
 * disables the group commands; close undoes these steps.
 */
#include "mainwindow/HistoryPanel.h"

#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace tansy::mainwindow {

HistoryPanel::HistoryPanel(WindowControls &controls, DisplayState &state, PastingKeys &keys, ClipboardPlacement &clipboard,
                           RowHover &hover)
    : m_controls(controls), m_state(state), m_keys(keys), m_clipboard(clipboard), m_hover(hover)
{
    QWidget *focus = m_controls.focusHolder;
    onLeftRelease(m_controls.historyButton, focus, [this] { isOpen() ? close() : open(); });
    onLeftRelease(m_controls.hideHistoryButton, focus, [this] { close(); });
    // The slider holds the top row. Open and the Up and Down keys both move it, and this handler
    // stores the new value and refills only while the panel is open.
    QObject::connect(m_controls.historyScroll, &QScrollBar::valueChanged, m_controls.historyScroll, [this](int v) {
        m_state.historyTop = v;
        if (m_state.historyOpen)
            fill();
    });
}

void HistoryPanel::setGroupCommandsEnabled(bool enabled)
{
    const WindowControls &c = m_controls;
    for (QWidget *w : {static_cast<QWidget *>(c.hideClipboardButton), static_cast<QWidget *>(c.compactDisplayButton),
                       static_cast<QWidget *>(c.favouriteSetButton), static_cast<QWidget *>(c.findGroupsButton),
                       static_cast<QWidget *>(c.GroupNamesOption), static_cast<QWidget *>(c.findCancelButton)})
        w->setEnabled(enabled);
}

void HistoryPanel::open()
{
    m_hover.clearAll();
    if (m_state.historyOpen)
        return;
    m_keys.moveTo(HistoryCode);
    m_state.historyOpen = true;
    m_controls.columnPanel[HistoryCode]->show();
    m_controls.columnPanel[HistoryCode]->raise();
    m_controls.historyButton->setText(QObject::tr("Hide History"));
    m_state.MenuColumn = LeftColumn;
    // Position 0 puts the Clipboard column at the left. Close reads this value back to decide
    // where the pasting keys return.
    settings().ClipboardPosition = 0;
    m_clipboard.show();
    setGroupCommandsEnabled(false);
    m_controls.historyScroll->setMaximum(historySliderMaximum(env().historyLast));
    m_controls.historyScroll->setValue(0);
    m_state.historyTop = 0;
    fill();
}

void HistoryPanel::close()
{
    m_hover.clearAll();
    if (!m_state.historyOpen)
        return;
    m_state.historyOpen = false;
    m_controls.columnPanel[HistoryCode]->hide();
    // When the Clipboard is shown, the keys go to it. Otherwise they go to the stored position
    // clamped to 0..2, which open left at 0.
    if (settings().ClipboardShown == 1)
        m_keys.moveTo(ClipboardCode);
    else
        m_keys.moveTo(std::clamp<int>(settings().ClipboardPosition, 0, 2));
    m_controls.historyButton->setText(QObject::tr("Windows Clipboard History"));
    setGroupCommandsEnabled(true);
}

void HistoryPanel::fill()
{
    m_hover.clearAll();
    const int top = m_controls.historyScroll->value();
    for (int i = 0; i < RowCount; ++i) {
        const int entry = top + i;
        QString name, date;
        // Entries past historyLast get an empty name and date, so old text is cleared. With top 5
        // and historyLast 7, only the first three rows show entries (5, 6 and 7).
        if (entry <= env().historyLast) {
            const QString thumb = storage::historyClipPaths(entry).thumbnail;
            const QFileInfo info(thumb);
            // A name is read only from a thumbnail larger than the trailer, but any existing file
            // still shows its date.
            if (info.exists() && info.size() > storage::NameTrailerSize) {
                if (auto trailer = storage::readNameTrailer(thumb))
                    name = trailer->name;
            }
            if (info.exists())
                date = historyDateText(info.lastModified());
        }
        m_controls.historyRows[i]->setText(name);
        m_controls.historyDates[i]->setText(date);
    }
}

void HistoryPanel::historyChanged()
{
    m_controls.historyScroll->setMaximum(historySliderMaximum(env().historyLast));
    if (m_state.historyOpen)
        fill();
}

bool HistoryPanel::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || !m_state.historyOpen)
        return false;
    QScrollBar *scroll = m_controls.historyScroll;
    // The scroll bar clamps the value to its range, so Up at row 0 changes nothing. Any real
    // change reaches the valueChanged handler, which refills the rows.
    scroll->setValue(scroll->value() + (key == Qt::Key_Down ? 1 : -1));
    event->accept();
    return true;
}

}  // namespace tansy::mainwindow
