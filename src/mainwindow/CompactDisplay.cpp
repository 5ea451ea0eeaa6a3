/*
 * Switches the window between the full display and a compact one that shows only the Clipboard
 * column's rows, a small viewer beside them and a row of buttons under them. choose() saves the
 * setting and enters, applySetting() enters when the saved setting asks for it, and leave() clears
 * the setting and restores what enter() saved: the full row geometry, the Clipboard panel width
 * and the viewer's place. compactPlaces computes every compact rectangle from the full row
 * geometry alone. rowsChanged tells listeners which column's row geometry changed.
 */
#include "mainwindow/CompactDisplay.h"

#include "capture/ClipboardColumn.h"
#include "mainwindow/HelpPages.h"
#include "platform/Platform.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/ClipFiling.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace tansy::mainwindow {

namespace {
// Reference measures in twips at 96 DPI.
constexpr int GapTwips = 120;
constexpr int BelowTwips = 30;
constexpr int ButtonHeightTwips = 360;
constexpr int ButtonWidthTwips = 1000;
constexpr int ViewerWidthTwips = 3000;
}  // namespace

// All compact measures are converted from the twip constants above at the current scale.
CompactMeasures scaledCompactMeasures()
{
    return {startup::twipsToPixels(GapTwips), startup::twipsToPixels(BelowTwips),
            startup::twipsToPixels(ButtonHeightTwips), startup::twipsToPixels(ButtonWidthTwips),
            startup::twipsToPixels(ViewerWidthTwips)};
}

CompactPlaces compactPlaces(const RowGeometry &full, const CompactMeasures &m)
{
    CompactPlaces p;
    p.rows = full;
    // Rows are laid in columns of ten: row i takes row (i % 10)'s offset from the first full row
    // and shifts right (i / 10) steps of row width plus gap. For example, row 23 takes row 3's
    // offset and shifts two steps.
    const int step = full.width + m.gap;   // from one column of rows to the next
    for (int i = 0; i < RowCount; ++i) {
        p.rows.tops[size_t(i)] = full.tops[size_t(i % 10)] - full.tops[0];
        p.rows.columnShift[size_t(i)] = (i / 10) * step;
    }
    auto columnLeft = [&](int column) { return full.left + column * step; };
    auto columnRight = [&](int column) { return columnLeft(column) + full.width; };
    // The panel spans three columns of rows, up to the right edge of the third.
    p.panelWidth = columnRight(2);
    // The button row sits `below` pixels under the last row; the buttons inside it are placed
    // relative to it, hence their top of 0.
    p.buttonRow = QRect(0, p.rows.bottom() + m.below, p.panelWidth, m.buttonHeight);
    p.clear = QRect(columnRight(0) - m.buttonWidth, 0, m.buttonWidth, m.buttonHeight);
    p.help = QRect(columnLeft(1), 0, m.buttonWidth, m.buttonHeight);
    p.options = QRect(columnRight(1) - m.buttonWidth, 0, m.buttonWidth, m.buttonHeight);
    p.fullDisplay = QRect(columnLeft(2), 0, full.width, m.buttonHeight);
    // The keep-on-top check fills the space left of Clear, less a gap, and its width never goes
    // below 0.
    p.onTop = QRect(full.left, 0, std::max(0, p.clear.left() - m.gap - full.left), m.buttonHeight);
    // The viewer stands a gap to the right of the panel and reaches down to the bottom of the
    // button row.
    p.viewer = QRect(p.panelWidth + m.gap, 0, m.viewerWidth, p.buttonRow.bottom() + 1);
    return p;
}

CompactDisplay::CompactDisplay(QWidget &window, WindowControls &controls, DisplayState &state, RowGeometry &rows,
                               PastingKeys &keys, ClipboardPlacement &clipboard, SingleColumn &single,
                               RowHover &hover, WindowDisplay &display)
    : m_window(window),
      m_controls(controls),
      m_state(state),
      m_rows(rows),
      m_keys(keys),
      m_clipboard(clipboard),
      m_single(single),
      m_hover(hover),
      m_display(display)
{
    viewer = new QFrame(&window);
    viewer->setObjectName("compactViewer");
    viewer->setFrameShape(QFrame::Box);
    setBackground(viewer, Qt::white);
    viewer->hide();
    buttonRow = new QFrame(&window);
    buttonRow->setObjectName("compactButtonRow");
    buttonRow->hide();
    // The buttons take no focus, so keys stay with the focus holder.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new CommandButton(caption, buttonRow);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    clearButton = button("compactClearButton", tr("Clear"));
    helpButton = button("compactHelpButton", tr("Help"));
    optionsButton = button("compactOptionsButton", tr("Options"));
    fullDisplayButton = button("fullDisplayButton", tr("Full Display"));

    QWidget *focus = m_controls.focusHolder;
    onLeftRelease(clearButton, focus, [this] { clearClipboardColumn(); });
    onLeftRelease(helpButton, focus, [] { openHelpPage(GettingStartedPage); });
    // The same options dialog as the full display's button.
    onLeftRelease(optionsButton, focus,
                  [this] { emit m_controls.optionsButton->released(Qt::LeftButton, Qt::NoModifier); });
    onLeftRelease(fullDisplayButton, focus, [this] { leave(); });
    onLeftRelease(m_controls.compactDisplayButton, focus, [this] { choose(); });
}

void CompactDisplay::choose()
{
    // Does nothing while already compact or while the history is open.
    if (m_active || m_state.historyOpen)
        return;
    settings().CompactDisplay = 1;
    writeSettings();
    enter();
}

void CompactDisplay::applySetting()
{
    // Enters only when the setting is nonzero and the display is not already compact; unlike
    // choose(), it writes nothing.
    if (settings().CompactDisplay && !m_active)
        enter();
}

void CompactDisplay::enter()
{
    WindowControls &c = m_controls;
    m_hover.clearAll();
    // Single-column display ends first, and keys drawn on the Clipboard column are removed before
    // its rows move; moveTo draws them again after the layout.
    if (m_single.active())
        m_single.leave();
    if (m_keys.drawnOn() == ClipboardCode)
        m_keys.remove(ClipboardCode);
    // The capture-off warnings go behind the compact widgets; leave() raises them again.
    for (QLabel *warning : c.captureOffWarning)
        warning->lower();
    // Check 0 belongs to the full display; check 1 is moved into the button row while compact and
    // returned to the window by leave().
    c.KeepOnTopCheck[0]->hide();

    // The full geometry is saved before m_rows is replaced; the m_active guards in choose() and
    // applySetting() keep a second entry from saving compact geometry as full.
    m_fullRows = m_rows;
    m_fullPanelWidth = c.columnPanel[ClipboardCode]->width();
    m_fullViewerPlace = c.viewerText->geometry();
    m_places = compactPlaces(m_fullRows, scaledCompactMeasures());
    m_active = true;

    setFullDisplayShown(false);
    viewer->setGeometry(m_places.viewer);
    // The viewer's widgets fill the compact frame inset by 2 pixels on each side, inside its box
    // border.
    moveViewerInto(viewer, QRect(QPoint(0, 0), m_places.viewer.size()).adjusted(2, 2, -2, -2));
    viewer->show();
    viewer->raise();
    buttonRow->setGeometry(m_places.buttonRow);
    clearButton->setGeometry(m_places.clear);
    helpButton->setGeometry(m_places.help);
    optionsButton->setGeometry(m_places.options);
    fullDisplayButton->setGeometry(m_places.fullDisplay);
    buttonRow->show();
    buttonRow->raise();
    QCheckBox *onTop = c.KeepOnTopCheck[1];
    onTop->setParent(buttonRow);
    onTop->setGeometry(m_places.onTop);
    onTop->show();

    QFrame *panel = c.columnPanel[ClipboardCode];
    panel->move(0, 0);
    // The Clipboard panel moves to the window's left edge and widens to three columns of rows; its
    // height is kept.
    panel->resize(m_places.panelWidth, panel->height());
    panel->show();
    panel->raise();
    // Only the Clipboard column's rows change, so only it is announced; leave() announces every
    // column, since all return.
    m_rows = m_places.rows;
    emit rowsChanged(ClipboardCode);

    m_display.Layout();
    m_keys.moveTo(ClipboardCode);
    // Keep-on-top is applied only when OnTop is set, while leave() always clears it.
    if (settings().OnTop)
        platform::current().windows->setTopmost(platform::WindowId(m_window.winId()), true);
}

void CompactDisplay::leave()
{
    if (!m_active)
        return;
    WindowControls &c = m_controls;
    settings().CompactDisplay = 0;
    writeSettings();
    m_hover.clearAll();
    if (m_keys.drawnOn() == ClipboardCode)
        m_keys.remove(ClipboardCode);
    viewer->hide();
    buttonRow->hide();
    moveViewerInto(c.viewerFrame, m_fullViewerPlace);
    QCheckBox *onTop = c.KeepOnTopCheck[1];
    onTop->hide();
    onTop->setParent(&m_window);
    m_active = false;
    setFullDisplayShown(true);

    c.columnPanel[ClipboardCode]->resize(m_fullPanelWidth, c.columnPanel[ClipboardCode]->height());
    m_rows = m_fullRows;
    for (int column = 0; column <= HistoryCode; ++column)
        emit rowsChanged(column);
    m_display.Layout();
    // The keys return to the Clipboard column, then m_clipboard.show() places its panel and may
    // move them again for its position.
    m_keys.moveTo(ClipboardCode);
    m_clipboard.show();
    for (QLabel *warning : c.captureOffWarning)
        warning->raise();
    auto &windows = *platform::current().windows;
    windows.setTopmost(platform::WindowId(m_window.winId()), false);
    const QSize screen = windows.screenSize();
    // Centres the window: a 1920-pixel-wide screen and an 800-pixel-wide window give x = 560.
    m_window.move((screen.width() - m_window.width()) / 2, (screen.height() - m_window.height()) / 2);
    emit fullDisplayRestored();
}

void CompactDisplay::setFullDisplayShown(bool shown)
{
    WindowControls &c = m_controls;
    // These widgets belong to the full display only and are shown or hidden together.
    for (QWidget *w : {static_cast<QWidget *>(c.hideClipboardButton), static_cast<QWidget *>(c.compactDisplayButton),
                       static_cast<QWidget *>(c.setPanel), static_cast<QWidget *>(c.viewerFrame),
                       static_cast<QWidget *>(c.optionStrip), static_cast<QWidget *>(c.helpAndFindArea),
                       static_cast<QWidget *>(c.header[ClipboardCode])})
        w->setVisible(shown);
    for (int p = 0; p < 3; ++p)
        c.columnPanel[p]->setVisible(shown);
}

void CompactDisplay::moveViewerInto(QFrame *frame, const QRect &place)
{
    for (QWidget *w : {static_cast<QWidget *>(m_controls.viewerText), static_cast<QWidget *>(m_controls.viewerPicture)}) {
        // setParent hides a widget, so each viewer widget's hidden state is read first and
        // restored afterwards.
        const bool hidden = w->isHidden();
        w->setParent(frame);
        w->setGeometry(place);
        w->setVisible(!hidden);
    }
    // The picture is raised above the text, so a shown picture is not covered.
    m_controls.viewerPicture->raise();
}

void CompactDisplay::clearClipboardColumn()
{
    // At once and without asking: the clips stay in the history.
    m_hover.clearAll();
    // Deletes every slot's clip, then refreshes the Clipboard column's record of its clips,
    // empties the viewer and redraws the rows.
    for (int slot = 0; slot < RowCount; ++slot)
        storage::deleteClipboardClip(storage::clipboardClipPaths(slot));
    capture::clipboardColumn().refresh();
    m_controls.viewerText->clear();
    m_controls.viewerPicture->clear();
    m_display.Redisplay();
}

}  // namespace tansy::mainwindow
