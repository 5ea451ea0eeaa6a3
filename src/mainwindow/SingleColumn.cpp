/*
 * Switches the window between the full layout and a single column. enter shows one column panel at
 * the window's origin, saves the geometry, and places the window at the remembered spot or a
 * default near the right edge. leave puts the panels back, restores the position and rebuilds the
 * Clipboard column arrangement. DisplayState.singleColumn holds the shown column, -1 when there is
 * none. The two Keep-on-top boxes mirror each other and write the OnTop setting.
 */
#include "mainwindow/SingleColumn.h"

#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QFrame>

namespace tansy::mainwindow {

SingleColumn::SingleColumn(QWidget &window, WindowControls &controls, DisplayState &state, PastingKeys &keys,
                           ClipboardPlacement &clipboard, RowHover &hover, WindowDisplay &display,
                           const platform::WindowId &pasteTarget)
    : m_window(window),
      m_controls(controls),
      m_state(state),
      m_keys(keys),
      m_clipboard(clipboard),
      m_hover(hover),
      m_display(display),
      m_pasteTarget(pasteTarget)
{
    // Each box's index is captured so a click on one can update the other.
    for (int i = 0; i < 2; ++i)
        QObject::connect(m_controls.KeepOnTopCheck[i], &QCheckBox::clicked, &m_window, [this, i](bool on) { onTopClicked(i, on); });
}

platform::WindowId SingleColumn::windowId() const { return platform::WindowId(m_window.winId()); }

void SingleColumn::onTopClicked(int box, bool on)
{
    settings().OnTop = on ? 1 : 0;
    writeSettings();
    // 1 - box picks the other box; setChecked does not emit clicked, so this does not loop back
    // here.
    m_controls.KeepOnTopCheck[1 - box]->setChecked(on);
    // The compact display keeps the window over the others as the single column does.
    platform::current().windows->setTopmost(windowId(), on && (active() || settings().CompactDisplay != 0));
    m_controls.focusHolder->setFocus();
}

void SingleColumn::toggle(int column)
{
    if (active())
        leave();
    else
        enter(column);
}

void SingleColumn::keepPosition()
{
    // A minimized window's position is not remembered.
    if (active() && !m_window.isMinimized())
        m_remembered = m_window.pos();
}

void SingleColumn::enter(int column)
{
    // The hover and buttons go first, since the row labels are about to move.
    m_hover.clearAll();
    auto &windows = *platform::current().windows;
    auto &panel = m_controls.columnPanel;
    m_state.singleColumn = column;
    m_controls.KeepOnTopCheck[0]->show();
    m_controls.KeepOnTopCheck[0]->raise();
    for (CommandButton *arrow : m_controls.moveArrow)
        arrow->hide();
    m_keys.moveTo(column);
    // The full layout's geometry is kept for leave to restore.
    m_savedGeometry = QRect(m_window.pos(), m_window.size());
    // The Clipboard panel or any group panel except the left one moves to 0,0 and hides the left
    // panel; the left panel already stands at 0,0 and only shows.
    if (column == ClipboardCode) {
        panel[ClipboardCode]->move(0, 0);
        panel[ClipboardCode]->show();
        panel[ClipboardCode]->raise();
        panel[LeftColumn]->hide();
    } else {
        if (column != LeftColumn)
            panel[column]->move(0, 0);
        panel[column]->show();
        panel[column]->raise();
        panel[ClipboardCode]->hide();
        if (column != LeftColumn)
            panel[LeftColumn]->hide();
        m_controls.header[column]->setCursor(Qt::PointingHandCursor);
    }
    // Raised again because the panel raised above may now cover it.
    m_controls.KeepOnTopCheck[0]->raise();
    m_display.Layout();
    const QSize screen = windows.screenSize();
    QPoint place = m_remembered;
    const int width = m_window.width(), height = m_window.height();
    // If the remembered place would cut the window off the screen, it goes 500 twips in from the
    // right edge and is centred vertically. For example, a 1920 by 1080 screen at 15 twips per
    // pixel with a 300 by 600 window gives a margin of 33 and the place (1587, 240).
    if (place.y() + height > screen.height() || place.x() + width > screen.width() || place.x() < 0 || place.y() < 0) {
        const int margin = int(500 / env().twipsPerPixel);
        place = QPoint(screen.width() - margin - width, (screen.height() - height) / 2);
    }
    m_window.move(place);
    m_remembered = place;
    if (settings().OnTop)
        windows.setTopmost(windowId(), true);
    // When a paste target is set, it is brought back to the foreground after the switch.
    if (m_pasteTarget)
        windows.bringToForeground(m_pasteTarget);
}

void SingleColumn::leave()
{
    m_hover.clearAll();
    // The column is read before singleColumn is reset to -1.
    const int column = m_state.singleColumn;
    m_state.singleColumn = -1;
    m_controls.KeepOnTopCheck[0]->hide();
    for (CommandButton *arrow : m_controls.moveArrow)
        arrow->show();
    // Only a group panel moves back to its left edge; the Clipboard panel is handled below.
    if (column >= 0 && column < 3) {
        m_controls.columnPanel[column]->move(ClipboardPlacement::panelLeft(column), 0);
        m_controls.header[column]->unsetCursor();
    }
    m_display.Layout();
    m_window.move(m_savedGeometry.topLeft());
    // Topmost is always cleared on leaving, even with OnTop set, since the full layout is kept on
    // top only by the compact display rule in onTopClicked.
    platform::current().windows->setTopmost(windowId(), false);
    // The Clipboard column takes its place again (its panel lies behind the group panels), or
    // every group panel shows when it is hidden.
    if (column == ClipboardCode || settings().ClipboardShown == 1) {
        m_clipboard.show();
    } else {
        for (int p = 0; p < 3; ++p)
            m_controls.columnPanel[p]->show();
        m_controls.columnPanel[ClipboardCode]->hide();
        m_clipboard.placeWarnings();
    }
}

}  // namespace tansy::mainwindow
