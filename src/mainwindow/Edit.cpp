/*
 * Builds the main window. It lays out the controls in twips scaled to the screen, creates the
 * units that share the controls, state and row geometry, and wires their signals and callbacks
 * together. Redisplay reads the set's content from the data and clipboard folders into m_content
 * and paints every row, header and set button from it. Layout sizes the panels and areas around
 * the rows. Every child widget is filtered so the window sees keys first. Edit also answers the
 * monitor's and paste engine's calls: window id, caption, busy pointer.
 */
#include "mainwindow/Edit.h"

#include "capture/ClipboardColumn.h"
#include "mainwindow/DataFolderDialog.h"
#include "mainwindow/SessionStartOption.h"
#include "paste/ContentActions.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace tansy::mainwindow {

Edit::Edit(QWidget *parent) : QWidget(parent)
{
    setObjectName("Edit");
    QFont base = font();
    base.setPointSizeF(8);
    setFont(base);
    // The design size is 11978 by 8490 twips; scaleForm below converts all controls to screen
    // pixels.
    startup::setTwipsGeometry(this, QRect(0, 0, 11978, 8490));
    setBackground(this, QColor(0xEC, 0xE9, 0xD8));
    setWindowIcon(programIcon());
    controls.build(this);

    startup::scaleForm(this, 0);
    const double f = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel);
    // KeptAside twips, scaled and then converted to pixels. This is how far DragDrop's areas wait
    // below their places and are lifted when shown.
    m_aside = int(ref::KeptAside * f / env().twipsPerPixel);
    // Rows take row 0's height and overlap their neighbours' borders by one pixel.
    m_rows = RowGeometry::fromScaled(controls.groupRows[0][0]->geometry(), controls.keyLabels[0]->width());
    // Every column starts in the identity order, so placeRows has a map before any content is
    // read.
    state.OrderMap.fill(identityOrder());
    for (int c = 0; c <= HistoryCode; ++c)
        placeRows(c);
    for (int i = 0; i < RowCount; ++i) {
        QLabel *date = controls.historyDates[i];
        date->setGeometry(date->x(), m_rows.tops[i], date->width(), m_rows.height);
    }
    controls.buildActionButtons(this);

    // The monitor and paste engine are created before createUnits, which passes references to them
    // into the units.
    m_monitor = std::make_unique<capture::ClipboardMonitor>(*this);
    m_paste = std::make_unique<paste::PasteEngine>(*this);
    createUnits();
    wireControls();
    watchEveryControl();
    controls.focusHolder->setFocus();

    setWindowTitle(env().mainCaption);
    auto &column = capture::clipboardColumn();
    column.mainWindow = this;
    // Indices outside 0 to RowCount - 1 are ignored. The clip moves to its new row and the old row
    // is blanked; both rows are repainted.
    column.view.rowMoved = [this](int from, int to) {
        if (from < 0 || from >= RowCount || to < 0 || to >= RowCount)
            return;
        m_content.clipboard[to] = m_content.clipboard[from];
        m_content.clipboard[from] = RowContent();
        setRow(controls.clipboardRows[to], m_content.clipboard[to]);
        setRow(controls.clipboardRows[from], m_content.clipboard[from]);
    };
    column.view.redisplay = [this] { Redisplay(); };
    column.view.clearHover = [this] { m_hover->clearAll(); };   // before the rows shift
    Layout();
}

// The column view is reset because its callbacks capture this window. Without the reset, the
// clipboard column would call into a destroyed window.
Edit::~Edit()
{
    m_monitor->stop();
    capture::clipboardColumn().view = capture::ColumnView();
}

// ---- building and wiring -------------------------------------------------------------------

void Edit::createUnits()
{
    // The order matters: each unit takes references to those made before it. For example, m_hover
    // needs m_rowClips and m_paste, and m_dragDrop needs most of the others.
    m_rowClips = std::make_unique<RowClips>(state, m_content, *controls.historyScroll);
    m_hover = std::make_unique<RowHover>(*this, controls, *m_rowClips, *m_paste, m_aside);
    m_keys = std::make_unique<PastingKeys>(controls, state, m_rows);
    m_clipboard = std::make_unique<ClipboardPlacement>(controls, state, *m_keys, *m_hover);
    m_history = std::make_unique<HistoryPanel>(controls, state, *m_keys, *m_clipboard, *m_hover);
    m_single = std::make_unique<SingleColumn>(*this, controls, state, *m_keys, *m_clipboard, *m_hover, *this, PasteTarget);
    m_help = std::make_unique<HelpPanel>(*this, controls, state, *m_rowClips, *this);
    m_welcome = std::make_unique<Welcome>(*this);
    m_navigation = std::make_unique<Navigation>(NavigationContext{*this, controls, state, *this, *m_help, *m_history,
                                                                  *m_clipboard, *m_hover, *m_single, *m_monitor, PasteTarget});
    m_mover = std::make_unique<PositionMover>(*this, controls, state, *m_navigation);
    m_menus = std::make_unique<ColumnMenus>(*this, controls, state, *m_single, *m_navigation, *m_clipboard);
    m_route = std::make_unique<PasteRoute>(controls, state, *m_rowClips, *m_hover, *m_history, *m_paste);
    m_options = std::make_unique<OptionStrip>(controls);
    m_editing = std::make_unique<ClipEditing>(*this, controls, state, *m_rowClips, *m_history, *m_monitor, *this);
    m_dragDrop = std::make_unique<DragDrop>(DragDropContext{*this, controls, state, *m_rowClips, *m_hover, *m_history,
                                                            *m_clipboard, *m_help, *m_route, *m_paste, *m_monitor, *this, m_aside});
    m_bulkPaste = std::make_unique<BulkPaste>(BulkPasteContext{*this, state, *m_rowClips, *m_paste, *this, *m_monitor});
    m_find = std::make_unique<Find>(controls, state, *this, *m_hover, *m_history, *m_clipboard, *m_monitor);
    m_optionEffects = std::make_unique<OptionEffects>(*this, controls);
    m_tray = std::make_unique<TrayIcon>(windowIcon());
    m_activation = std::make_unique<Activation>(*this, controls, *m_keys, *this);
    m_edge = std::make_unique<EdgeButton>(*m_activation);
    // Passed as a callback, so OptionEffects opens the data folder dialog without knowing this
    // window.
    m_optionEffects->dataFolderDialog = [this] { return openDataFolderDialog(*this); };
    m_dialer = std::make_unique<Dialer>(*this, controls, *m_hover, *m_rowClips);
    m_logon = std::make_unique<LogonWindow>(*this, PasteTarget);
    m_hover->actionButtons().dial = [this](const QString &phoneLine) { m_dialer->dialReleased(phoneLine); };
    m_hover->actionButtons().showLogonItems = [this](const QString &text) { m_logon->open(text); };
    m_editing->setEdgeWatch = [this](bool on) { m_edge->setWatch(on); };
    // While the graphic editor waits for a clip to be picked, the hover unit is told and the help
    // panel shows the waiting message. Otherwise it shows the start message.
    m_editing->setClipPickWaits = [this](bool waiting) {
        m_hover->graphicEditorWaits = waiting;
        m_help->show(waiting ? graphicEditorWaitsMessage() : startMessage());
    };

    // Whenever the pasting keys are drawn or moved, the affected column's rows are placed again.
    connect(m_keys.get(), &PastingKeys::rowsChanged, this, &Edit::placeRows);
    connect(m_keys.get(), &PastingKeys::pastingKeyPressed, m_route.get(), &PasteRoute::pastingKey);
    connect(m_route.get(), &PasteRoute::editRequested, m_editing.get(), &ClipEditing::editRow);
    m_compact = std::make_unique<CompactDisplay>(*this, controls, state, m_rows, *m_keys, *m_clipboard, *m_single, *m_hover,
                                                 *this);
    connect(m_compact.get(), &CompactDisplay::rowsChanged, this, &Edit::placeRows);
    connect(m_compact.get(), &CompactDisplay::fullDisplayRestored, this, [this] { m_welcome->offer(); });
    connect(m_tray.get(), &TrayIcon::clicked, m_activation.get(), &Activation::trayClicked);
    m_optionEffects->activationKeyChanged = [this] { m_activation->activationKeyChanged(); };
    m_optionEffects->trayOptionChanged = [this] {
        m_tray->applySetting();
        m_activation->trayOptionChanged();
    };
    // Drops on bulk paste areas go to BulkPaste, with the drag record and the spacing choice.
    connect(m_dragDrop.get(), &DragDrop::bulkPasteRequested, m_bulkPaste.get(), &BulkPaste::dropped);
}

void Edit::wireControls()
{
    QWidget *focus = controls.focusHolder;
    // A release that began on a control but ended off it only gives the focus back.
    for (ReleaseLabel *label : findChildren<ReleaseLabel *>())
        connect(label, &ReleaseLabel::releasedOutside, focus, qOverload<>(&QWidget::setFocus));
    for (CommandButton *button : findChildren<CommandButton *>())
        connect(button, &CommandButton::releasedOutside, focus, qOverload<>(&QWidget::setFocus));

    onLeftRelease(controls.hideClipboardButton, focus, [this] { m_clipboard->hide(); });
    for (int p = 0; p < 3; ++p) {
        onControlPanelRelease(controls.showClipboardButton[p], p, state, focus, [this, p] { m_clipboard->showAt(p); });
        connect(controls.libraryLabel[p], &ReleaseLabel::released, focus, qOverload<>(&QWidget::setFocus));
    }
    onLeftRelease(controls.captureButton, focus, [this] {
        capture::clipboardColumn().toggleCapture();
        showCaptureState();
    });
    connect(controls.clearClipboardButton, &CommandButton::released, this, [focus] {
        capture::clipboardColumn().clearWindowsClipboard();
        focus->setFocus();
    });
    connect(new SessionStartOption(controls.sessionStartCheck, QCoreApplication::applicationFilePath()),
            &SessionStartOption::changed, focus, qOverload<>(&QWidget::setFocus));
    // The four program buttons start favourite programs 1 to 4, without a paste.
    for (int i = 0; i < 4; ++i)
        connect(controls.programButtons[i], &CommandButton::released, this, [focus, i] {
            paste::StartFavouriteProgram(i + 1);
            focus->setFocus();
        });
}

void Edit::watchEveryControl()
{
    // Only the focus holder and the viewer's text take the focus; the window sees every key first.
    for (QWidget *w : findChildren<QWidget *>()) {
        // Menus and their children are skipped; they keep their own focus and key handling.
        if (qobject_cast<QMenu *>(w) || qobject_cast<QMenu *>(w->parentWidget()))
            continue;
        // The focus holder stays the only control besides the viewer's text that can take the
        // focus, so the window keeps getting the keys.
        if (w != controls.focusHolder && w != controls.viewerText)
            w->setFocusPolicy(Qt::NoFocus);
        w->installEventFilter(this);
    }
}

// ---- start-up ------------------------------------------------------------------------------

void Edit::showCaptureState()
{
    controls.captureButton->setText(capture::ClipboardColumn::captureButtonCaption());
    // The warning icons follow the environment's captureOff flag.
    for (QLabel *icon : controls.captureOffWarning)
        icon->setVisible(env().captureOff);
}

void Edit::prepareAtStart()
{
    Settings &s = settings();
    showCaptureState();
    for (QCheckBox *box : controls.KeepOnTopCheck)
        box->setChecked(s.OnTop != 0);
    // The compact display draws the pasting keys beside the Clipboard column; the full display
    // draws them beside the left column.
    state.KeyColumn = s.CompactDisplay ? int(ClipboardCode) : int(LeftColumn);
    if (s.PastingKeysHidden == 0)
        m_keys->draw(state.KeyColumn);
    // A stored position outside 0 to 2 is reset to 0 before any use.
    if (s.ClipboardPosition < 0 || s.ClipboardPosition > 2)
        s.ClipboardPosition = 0;
    // The full display shows the Clipboard column only when the setting is exactly 1. The compact
    // display leaves it to m_compact.
    if (!s.CompactDisplay && s.ClipboardShown == 1)
        m_clipboard->show();
    else if (!s.CompactDisplay)
        controls.columnPanel[ClipboardCode]->hide();

    m_options->showSettings();
    m_optionEffects->applyAtStart();
    Redisplay();
    Layout();
    m_tray->applySetting();
    m_activation->activationKeyChanged();
    m_compact->applySetting();
}

// ---- display -------------------------------------------------------------------------------

void Edit::placeRows(int column)
{
    // For group columns, a slot's screen position is its index in OrderMap; a slot missing from
    // the map keeps its own position. For example, with an order starting {3, 0, …}, slot 0 is at
    // position 1.
    auto &rows = controls.rows(column);
    // Rows beside the drawn key labels are narrowed to leave room for them.
    const bool narrowed = m_keys && m_keys->drawnOn() == column;
    for (int slot = 0; slot < RowCount; ++slot) {
        int position = slot;
        if (column >= 0 && column < 3) {
            const OrderMapArray &order = state.OrderMap[column];
            position = int(std::find(order.begin(), order.end(), slot) - order.begin());
            if (position == RowCount)
                position = slot;
        }
        const QRect rect = m_rows.atPosition(position);
        rows[slot]->setGeometry(narrowed ? rowBesideKeyLabel(rect, m_rows.keyLabelWidth) : rect);
    }
}

void Edit::setRow(ReleaseLabel *row, const RowContent &content)
{
    row->setText(content.name);
    setBackground(row, fromWindowsColor(content.color));
}

void Edit::Redisplay(bool record)
{
    m_hover->clearAll();
    // Rereads the whole set, so every row's caption and colour comes from the files, not from
    // earlier on-screen state.
    m_content = readSetContent(env().dataFolder, env().clipboardFolder, state.session, record);
    // Kept in step, so the clipboard column and the window agree on the last clip's slot.
    capture::clipboardColumn().lastClipSlot = m_content.lastClipSlot;
    for (int i = 0; i < RowCount; ++i)
        setRow(controls.clipboardRows[i], m_content.clipboard[i]);
    for (int p = 0; p < 3; ++p) {
        const GroupColumnContent &c = m_content.groups[p];
        ReleaseLabel *header = controls.header[p];
        header->setText(c.header);
        QFont hf = header->font();
        hf.setBold(c.headerHighlight.bold);
        hf.setItalic(c.headerHighlight.italic);
        header->setFont(hf);
        setBackground(header, fromWindowsColor(c.headerHighlight.backColor));
        controls.orderButton[p]->setText(c.alphabetic ? tr("Static") : tr("A to Z"));
        ReleaseLabel *library = controls.libraryLabel[p];
        library->setText(c.libraryLabel);
        QFont lf = library->font();
        lf.setBold(c.libraryHighlight.bold);
        lf.setItalic(c.libraryHighlight.italic);
        library->setFont(lf);
        setBackground(library, fromWindowsColor(c.libraryHighlight.backColor));
        for (int s = 0; s < RowCount; ++s)
            setRow(controls.groupRows[p][s], c.rows[s]);
        // State is copied from the content before placeRows, which reads OrderMap.
        state.alphabetic[p] = c.alphabetic;
        state.OrderMap[p] = c.orderMap;
        placeRows(p);
    }
    controls.favouriteSetButton->setText(m_content.favorite ? tr("Remove from Favorite Sets") : tr("Add to Favorite Sets"));
    controls.favouritesButton->setText(m_content.favorite ? QStringLiteral("<>       Favorites") : tr("Favorites"));
    controls.favouritesButton->setEnabled(m_content.anyFavorite);
    controls.backButton->setEnabled(m_content.backEnabled);
    controls.forwardButton->setEnabled(m_content.forwardEnabled);
    if (state.historyOpen)
        controls.favouriteSetButton->setEnabled(false);
}

void Edit::redisplayClipboardColumn()
{
    // Hover and selection are cleared first, because the rows under them may change.
    m_hover->clearHoverAndSelection();   // the rows are repainted from their files
    auto &column = capture::clipboardColumn();
    column.refresh();
    m_content.lastClipSlot = column.lastClipSlot;
    // Only the Clipboard column is reread; the group columns keep what they show.
    m_content.clipboard = readClipboardRows(env().clipboardFolder, column.lastClipSlot);
    for (int i = 0; i < RowCount; ++i)
        setRow(controls.clipboardRows[i], m_content.clipboard[i]);
}

void Edit::setRowCaption(int slot, const QString &name)
{
    // A slot outside 0 to RowCount - 1 is ignored.
    if (slot < 0 || slot >= RowCount)
        return;
    m_content.clipboard[slot] = RowContent{name, storage::White};
    setRow(controls.clipboardRows[slot], m_content.clipboard[slot]);
}

void Edit::Layout()
{
    // Skipped while minimised. m_layingOut stops a nested call while the resizes below are under
    // way.
    if (isMinimized() || m_layingOut)
        return;
    m_layingOut = true;
    WindowControls &c = controls;
    const int R = m_rows.left + m_rows.width;   // the right edge of a row (the Clipboard row 0)
    LayoutInput in;
    in.compact = m_compact && m_compact->active();
    if (in.compact) {
        in.compactViewerRight = m_compact->viewerRight();
        in.compactButtonsBottom = m_compact->buttonsBottom();
    }
    in.singleColumn = state.singleColumn >= 0;
    in.row29Bottom = m_rows.bottom();
    in.hoverButtonHeight = m_rows.height;
    in.clipboardPanelWidth = c.columnPanel[ClipboardCode]->width();
    in.helpRight = c.helpAndFindArea->geometry().right() + 1;
    in.layoutDpi = env().layoutDpi;
    // computeLayout turns the inputs into the window and panel sizes.
    const LayoutResult out = computeLayout(in);
    for (QFrame *panel : c.columnPanel)
        panel->resize(panel->width(), out.panelHeight);
    const int rowsHeight = in.row29Bottom - m_rows.tops[0];
    for (QFrame *copy : c.copyArea)
        copy->setGeometry(copy->x(), copy->y(), copy->width(), rowsHeight);
    c.historyScroll->setGeometry(c.historyScroll->x(), m_rows.tops[0], c.historyScroll->width(), rowsHeight);
    c.helpAndFindArea->resize(c.helpAndFindArea->width(), in.row29Bottom - c.helpAndFindArea->y());
    for (QFrame *area : {c.helpPanel, c.findPanel, c.Trash})
        area->resize(c.helpAndFindArea->size());
    QFrame *bulk = c.singleColumnBulkArea;
    // The single-column bulk area waits m_aside pixels below row 0, reaching to the bottom of the
    // panels, until DragDrop lifts it.
    bulk->setGeometry(bulk->x(), m_rows.tops[0] + m_aside, bulk->width(), out.panelHeight - m_rows.tops[0]);
    // The bottom delete strip is two rows high at the bulk area's foot.
    c.singleColumnTrash[1]->setGeometry(0, bulk->height() - m_rows.height * 2, bulk->width(), m_rows.height * 2);
    // The top strip spans five rows that share their borders. With rows 20 pixels high it is 5 ×
    // 19 = 95 pixels.
    c.singleColumnTrash[0]->setGeometry(0, 0, bulk->width(), 5 * (m_rows.height - 1));
    for (int p = 0; p < 3; ++p) {
        c.nextEmptyGroupButton[p]->resize(c.nextEmptyGroupButton[p]->width(),
                                          c.selectGroupButton[p]->geometry().bottom() + 1 - c.nextEmptyGroupButton[p]->y());
        for (QWidget *w : {static_cast<QWidget *>(c.libraryButton[p]), static_cast<QWidget *>(c.libraryLabel[p]),
                           static_cast<QWidget *>(c.recentGroupsButton[p])})
            w->resize(R - w->x(), w->height());
        c.moveArrow[p]->move(R - c.moveArrow[p]->width(), c.moveArrow[p]->y());
    }
    // Headers reach the row's right edge R, except the history header, which reaches the right
    // edge of its scroll bar.
    for (int col = 0; col < 5; ++col)
        c.header[col]->resize((col == HistoryCode ? c.historyScroll->geometry().right() + 1 : R) - c.header[col]->x(),
                              c.header[col]->height());
    // "On Top" stands at the right end of the single column's header, as wide as its caption
    // needs; the header's name is centred in the rest.
    QCheckBox *onTop = c.KeepOnTopCheck[0];
    onTop->resize(std::max(onTop->width(), onTop->sizeHint().width()), onTop->height());
    onTop->move(R - 1 - onTop->width(), onTop->y());
    for (int col = 0; col < 4; ++col) {
        ReleaseLabel *header = c.header[col];
        const int frame = header->frameWidth();   // the box is drawn around the contents
        // The single column's header gets an extra right margin as wide as the space from the On
        // Top box to R, so its name is centred in what is left.
        header->setContentsMargins(frame, frame, frame + (col == state.singleColumn ? R - onTop->x() : 0), frame);
    }
    setFixedSize(out.width, out.height);
    m_layingOut = false;
}

// ---- keys ----------------------------------------------------------------------------------

bool Edit::handleKey(QKeyEvent *event)
{
    // The first handler that takes the key ends the chain; find comes first, and help comes last.
    return m_find->handleKey(event) || m_activation->handleKey(event) || m_keys->handleKey(event) ||
           m_history->handleKey(event) || m_help->handleKey(event);
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void Edit::keyReleaseEvent(QKeyEvent *event)
{
    // A paste waiting for the Alt key goes on when it is let go.
    if (event->key() == Qt::Key_Alt)
        m_route->altReleased();
    QWidget::keyReleaseEvent(event);
}

bool Edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The window sees every key before its controls do (the viewer's text box included);
        // boxes that take typing (the find text) keep their keys.
        if (watched != this && !qobject_cast<QMenu *>(watched) && !qobject_cast<QLineEdit *>(watched) && handleKey(key))
            return true;
        // The viewer's text box can be scrolled and selected, never changed.
        if (watched == controls.viewerText && !viewerKeyPasses(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- monitor and paste hosts ---------------------------------------------------------------

platform::WindowId Edit::windowId() const { return platform::WindowId(winId()); }

void Edit::endProgram() { QCoreApplication::exit(0); }

bool Edit::isOwnWindow(platform::WindowId window)
{
    // Widgets without a native window have an internalWinId of 0 and are skipped.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() && platform::WindowId(w->internalWinId()) == window)
            return true;
    return false;
}

bool Edit::isMinimised() { return m_activation->minimised(); }

QPoint Edit::windowTopLeftTwips()
{
    const double tpp = env().twipsPerPixel;
    // The position in pixels times twips per pixel, truncated to whole twips.
    return QPoint(int(pos().x() * tpp), int(pos().y() * tpp));
}

QString Edit::caption() { return windowTitle(); }

void Edit::setCaption(const QString &caption) { setWindowTitle(caption); }

void Edit::setBusyPointer(bool on)
{
    // Qt's override cursors stack, so each call with on must be matched by one with off.
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Edit::closeEvent(QCloseEvent *event)
{
    // The monitor stops before closing is emitted and the close is accepted.
    m_monitor->stop();
    emit closing();
    event->accept();
}

}  // namespace tansy::mainwindow
