/*
 * Connects the control panel and set panel buttons to the navigation commands and carries them out
 * on the shared DisplayState session. Changes are saved through storage and shown again through
 * WindowDisplay. The commands that open a modal dialog hold a MonitorPause for as long as it runs,
 * so the clipboard monitor is off meanwhile. The recent-groups popup is tracked through a
 * QPointer. While it is open, it hides the position's panel and sometimes the Clipboard column,
 * and its close callback shows exactly those widgets again from m_hiddenForRecent.
 */
#include "mainwindow/Navigation.h"

#include "mainwindow/ListDialog.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "storage/Libraries.h"

#include <QFrame>

namespace tansy::mainwindow {

using storage::NameKind;

void onControlPanelRelease(CommandButton *button, int position, DisplayState &state, QWidget *focusHolder,
                           std::function<void()> run)
{
    // The button is the connection's context, so the connection ends with the button. `state` is
    // captured by reference and must outlive it.
    QObject::connect(button, &CommandButton::released, button,
                     [position, &state, focusHolder, run = std::move(run)](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                         state.MenuColumn = position;
                         if (mouse == Qt::LeftButton)
                             run();
                         focusHolder->setFocus();
                     });
}

namespace {
// Only the three group positions 0, 1 and 2 pass; commands given any other value return without
// effect.
bool validPosition(int p) { return p >= 0 && p <= 2; }
}  // namespace

Navigation::Navigation(const NavigationContext &context) : m_c(context)
{
    WindowControls &c = m_c.controls;
    DisplayState &state = m_c.state;
    QWidget *focus = c.focusHolder;
    // Each of the three positions has its own copy of every control panel button. The lambdas
    // capture `this`, so Navigation must outlive these connections.
    for (int p = 0; p < 3; ++p) {
        onControlPanelRelease(c.renameGroupButton[p], p, state, focus, [this, p] { renameGroup(p); });
        onControlPanelRelease(c.orderButton[p], p, state, focus, [this, p] { toggleOrder(p); });
        onControlPanelRelease(c.selectGroupButton[p], p, state, focus, [this, p] { selectGroup(p); });
        onControlPanelRelease(c.nextEmptyGroupButton[p], p, state, focus, [this, p] { nextEmptyGroup(p); });
        onControlPanelRelease(c.recentGroupsButton[p], p, state, focus, [this, p] { recentGroups(p); });
        onControlPanelRelease(c.renameLibraryButton[p], p, state, focus, [this, p] { renameLibrary(p); });
        onControlPanelRelease(c.libraryButton[p], p, state, focus, [this, p] { selectLibrary(p); });
        // Left steps forward, right steps back.
        QObject::connect(c.nextGroupButton[p], &CommandButton::released, c.nextGroupButton[p],
                         [this, p, focus](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                             m_c.state.MenuColumn = p;
                             // Any other mouse button only moves the menu position; the group does
                             // not step.
                             if (mouse == Qt::LeftButton || mouse == Qt::RightButton)
                                 advanceGroup(p, mouse == Qt::LeftButton);
                             focus->setFocus();
                         });
    }
    onLeftRelease(c.favouriteSetButton, focus, [this] { toggleFavouriteSet(); });
    // libraryButton[3] and [4] are single set-panel buttons, not per position; index 3 goes
    // through the list dialog once for all three positions.
    onLeftRelease(c.libraryButton[3], focus, [this] { selectLibrary(3); });
    onLeftRelease(c.backButton, focus, [this] { back(); });
    onLeftRelease(c.forwardButton, focus, [this] { forward(); });
    // The favourites button and libraryButton[4] share one handler and are told apart by pointer;
    // a left release means forward and a right release means back.
    for (CommandButton *b : {c.favouritesButton, c.libraryButton[4]})
        QObject::connect(b, &CommandButton::released, b, [this, b, focus](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
            if (mouse == Qt::LeftButton || mouse == Qt::RightButton) {
                if (b == m_c.controls.favouritesButton)
                    nextFavouriteSet(mouse == Qt::LeftButton);
                else
                    selectLibrary(4, mouse == Qt::LeftButton);
            }
            focus->setFocus();
        });
}

Navigation::~Navigation()
{
    // A recent list that is still open is deleted with Navigation. The QPointer is null once the
    // list was destroyed elsewhere, so it is never deleted twice.
    if (m_recent)
        delete m_recent.data();
}

void Navigation::saveAndRedisplay()
{
    // Saved before the redisplay, so the window shows the set that is stored.
    storage::SaveSession(env().dataFolder, m_c.state.session);
    m_c.display.Redisplay();
}

void Navigation::toggleOrder(int position)
{
    if (!validPosition(position))
        return;
    // The button's caption decides. "A to Z" writes order 1 and shows the alphabetic help; any
    // other caption writes 0 and shows the static help.
    const int16_t order = m_c.controls.orderButton[position]->text() == QObject::tr("A to Z") ? 1 : 0;
    const auto &set = m_c.state.session.displayed;
    // The order is stored for the group of the displayed library, not for the position.
    storage::writeGroupClipOrder(env().dataFolder, set.library[position], set.group[position], order);
    if (order == 0)
        m_c.help.show(QObject::tr("Static"),
                      QObject::tr("Display clips in original positions.") + "\n" + QObject::tr("You can arrange clip positions by dragging."));
    else
        m_c.help.show(QObject::tr("A to Z"), QObject::tr("Display clips in alphabetic order."));
    m_c.display.Redisplay();
}

// ---- the list dialog -------------------------------------------------------------------------

int Navigation::runList(NameKind kind, int library, int current)
{
    // A modal dialog on the stack. The callback redraws the main window whenever an item is moved
    // inside the list, while the list is still open.
    ListDialog list(kind, library, current, m_c.state.session, [this] { m_c.display.Redisplay(); }, &m_c.window);
    // In single column mode the list is kept above other windows.
    if (m_c.singleColumn.active())
        list.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    list.exec();
    return list.result();
}

void Navigation::selectGroup(int position)
{
    if (!validPosition(position))
        return;
    auto &set = m_c.state.session.displayed;
    // The monitor is stopped for this scope and restarted on return only if it was running before.
    MonitorPause pause(m_c.monitor);
    const int chosen = runList(NameKind::Group, set.library[position], set.group[position]);
    // -1 means the list closed without a choice. The window is redrawn anyway, because moves made
    // inside the list may have changed group numbers.
    if (chosen >= 0) {
        set.group[position] = int16_t(chosen);
        storage::SaveSession(env().dataFolder, m_c.state.session);
    }
    m_c.display.Redisplay();
    // In single column mode the last used application is brought forward again after the list.
    if (m_c.singleColumn.active())
        platform::current().windows->bringToForeground(m_c.pasteTarget);
}

void Navigation::showLibraryInAllPositions(int library)
{
    // The library's folder is made before the library is shown. Example: library 7 fills the
    // positions with groups (7, 0), (7, 1) and (7, 2).
    storage::ensureLibraryFolder(env().dataFolder, library);
    auto &set = m_c.state.session.displayed;
    for (int p = 0; p < 3; ++p) {
        set.library[size_t(p)] = int16_t(library);
        set.group[size_t(p)] = int16_t(p);
    }
    if (settings().ClipboardShown == 1)
        m_c.clipboard.hide();
}

void Navigation::selectLibrary(int index, bool forward)
{
    auto &set = m_c.state.session.displayed;
    if (index == 4) {
        // Any setting other than AtoZOrder steps in static order.
        const auto order = settings().LibraryListOrder == storage::AtoZOrder ? storage::AtoZOrder : storage::StaticOrder;
        // Stepping starts from the right position's library, and then all three positions take the
        // result.
        const int from = set.library[2];
        const int next = storage::stepLibraryNumber(env().dataFolder, from, order, forward);
        // An unchanged number leaves the set as it is, with no save and no redraw.
        if (next != from) {
            showLibraryInAllPositions(next);
            saveAndRedisplay();
        }
        return;
    }
    if (index < 0 || index > 3)
        return;
    // Index 3 makes the right column the menu's position and, through `position` 2, offers that
    // position's library as the list's current item.
    if (index == 3)
        m_c.state.MenuColumn = RightColumn;
    if (m_c.history.isOpen())
        m_c.history.close();
    MonitorPause pause(m_c.monitor);
    const int position = index == 3 ? 2 : index;
    const int chosen = runList(NameKind::Library, 0, set.library[size_t(position)]);
    if (chosen >= 0) {
        if (index == 3) {
            showLibraryInAllPositions(chosen);
        } else {
            storage::ensureLibraryFolder(env().dataFolder, chosen);
            set.library[size_t(position)] = int16_t(chosen);
            // A single position takes the group last used at that position in the chosen library.
            // Example: position 1 takes readLastGroups(...)[1].
            set.group[size_t(position)] = storage::readLastGroups(env().dataFolder, chosen)[size_t(position)];
        }
    }
    // Saved and redrawn even after a cancel, so that the MenuColumn change and any moves made in
    // the list are shown.
    saveAndRedisplay();
}

// ---- stepping ------------------------------------------------------------------------------

void Navigation::advanceGroup(int position, bool forward)
{
    if (!validPosition(position))
        return;
    // With no other used group the position keeps its group; the window shows it again anyway.
    storage::StepGroup(env().dataFolder, m_c.state.session, position, forward);
    m_c.display.Redisplay();
}

void Navigation::nextEmptyGroup(int position)
{
    // The redraw happens only when an empty group was found; an invalid position short-circuits
    // before storage is touched.
    if (validPosition(position) && storage::NextEmptyGroup(env().dataFolder, m_c.state.session, position))
        m_c.display.Redisplay();
}

// ---- the recent groups ----------------------------------------------------------------------

void Navigation::recentGroups(int position)
{
    // Only one recent list exists at a time: a click while it is open does nothing, and an empty
    // history opens nothing.
    if (!validPosition(position) || m_recent)
        return;
    const QList<RecentEntry> entries = recentEntries(env().dataFolder);
    if (entries.isEmpty())
        return;
    m_c.hover.clearAll();
    WindowControls &c = m_c.controls;
    QFrame *panel = c.columnPanel[size_t(position)];
    // The list's top left corner is the panel's left edge at the top of the window's client area,
    // in screen coordinates.
    const QPoint topLeft = m_c.window.mapToGlobal(QPoint(panel->x(), 0));
    auto *list = new RecentGroupsList(
        entries,
        [this, position](storage::GroupRef ref) {
            auto &set = m_c.state.session.displayed;
            set.library[size_t(position)] = ref.library;
            set.group[size_t(position)] = ref.group;
            saveAndRedisplay();
        },
        [this] {
            // The close callback shows exactly the widgets hidden below, then forgets them.
            for (QWidget *w : m_hiddenForRecent)
                w->show();
            m_hiddenForRecent.clear();
        });
    m_recent = list;
    list->setListWidth(panel->width());
    list->move(topLeft);
    // keepArea is the list's own rectangle, grown upward by the height of header 0, so it also
    // covers the header row above the panel.
    list->keepArea = QRect(topLeft, list->size()).adjusted(0, -c.header[0]->height(), 0, 0);
    // While it is open the position's panel, and the Clipboard column standing there, step aside.
    m_hiddenForRecent.clear();
    for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(c.columnPanel[ClipboardCode])})
        if (w->isVisible() && (w == panel || settings().ClipboardPosition == position)) {
            w->hide();
            m_hiddenForRecent.append(w);
        }
    list->show();
}

void Navigation::closeRecentGroups()
{
    if (m_recent)
        m_recent->closeList();
}

// ---- names and highlights --------------------------------------------------------------------

NameAndHighlight Navigation::runNameDialog(const NameAndHighlight &given, QPoint topLeft)
{
    MonitorPause pause(m_c.monitor);
    return editNameAndHighlight(&m_c.window, given, topLeft, m_c.singleColumn.active());
}

void Navigation::renameGroup(int position)
{
    if (!validPosition(position))
        return;
    WindowControls &c = m_c.controls;
    const int library = m_c.state.session.displayed.library[size_t(position)];
    const int group = m_c.state.session.displayed.group[size_t(position)];
    const storage::GroupRecord record = storage::readGroupRecord(env().dataFolder, library, group);
    // The name offered is the header's shown text, while the highlight comes from the stored group
    // record.
    const NameAndHighlight given{c.header[size_t(position)]->text(), record.highlight};
    // 60 twips right of the position's panel, at the top of the window's client area.
    const QPoint at = m_c.window.mapToGlobal(QPoint(c.columnPanel[size_t(position)]->x() + startup::twipsToPixels(60), 0));
    const NameAndHighlight chosen = runNameDialog(given, at);
    // The folder is made before the write, and the record is written even if the dialog returns
    // its input unchanged.
    storage::ensureLibraryFolder(env().dataFolder, library);
    // A blank name is stored in its untitled form for this group's number.
    storage::writeGroupRecord(env().dataFolder, library, group, nameOrUntitled(NameKind::Group, chosen.name, group),
                              chosen.highlight);
    m_c.display.Redisplay();
}

void Navigation::renameLibrary(int position)
{
    if (!validPosition(position))
        return;
    WindowControls &c = m_c.controls;
    const int library = m_c.state.session.displayed.library[size_t(position)];
    const storage::LibraryRecord record = storage::readLibraryRecord(env().dataFolder, library);
    const NameAndHighlight given{c.libraryLabel[size_t(position)]->text(), record.highlight};
    // The dialog opens at the show-clipboard button's x inside the position's panel, level with
    // the rename-library button's top edge.
    const QPoint at = m_c.window.mapToGlobal(QPoint(c.columnPanel[size_t(position)]->x() + c.showClipboardButton[size_t(position)]->x(),
                                                    c.renameLibraryButton[size_t(position)]->mapTo(&m_c.window, QPoint(0, 0)).y()));
    const NameAndHighlight chosen = runNameDialog(given, at);
    storage::writeLibraryRecord(env().dataFolder, library, nameOrUntitled(NameKind::Library, chosen.name, library),
                                chosen.highlight);
    m_c.display.Redisplay();
}

// ---- favourite sets and the set history -----------------------------------------------------------

void Navigation::leaveHistoryAndClipboard()
{
    if (m_c.history.isOpen())
        m_c.history.close();
    if (settings().ClipboardShown == 1)
        m_c.clipboard.hide();
}

void Navigation::toggleFavouriteSet()
{
    // A caption starting with 'A' adds the displayed set to the favourites; any other caption
    // removes it.
    if (m_c.controls.favouriteSetButton->text().startsWith(QLatin1Char('A')))
        storage::addFavorite(env().dataFolder, m_c.state.session);
    else
        storage::removeFavorite(env().dataFolder, m_c.state.session);
    m_c.display.Redisplay();
}

void Navigation::nextFavouriteSet(bool forward)
{
    m_c.hover.clearAll();
    leaveHistoryAndClipboard();
    // With no favourites, the hover, history panel and Clipboard column are already cleared, but
    // the set stays and nothing is redrawn.
    if (storage::favoriteCount(env().dataFolder) == 0)
        return;
    // Showing a favourite, the arrows step; otherwise the last used favourite comes back.
    const bool stepping = m_c.controls.favouritesButton->text().startsWith(QLatin1String("<>"));
    // The step passed is 1 or -1 when stepping, and 0 to bring back the last used favourite.
    storage::showFavorite(env().dataFolder, m_c.state.session, stepping ? (forward ? 1 : -1) : 0);
    m_c.display.Redisplay();
}

void Navigation::back()
{
    leaveHistoryAndClipboard();
    storage::historyStep(env().dataFolder, m_c.state.session, -1);
    // The history steps are the only commands here that pass false to Redisplay.
    m_c.display.Redisplay(false);
}

void Navigation::forward()
{
    leaveHistoryAndClipboard();
    storage::historyStep(env().dataFolder, m_c.state.session, +1);
    m_c.display.Redisplay(false);
}

void Navigation::swapPositions(int position, int with)
{
    // `with` may range from 0 to ClipboardCode; equal positions return at once.
    if (!validPosition(position) || with == position || with < 0 || with > ClipboardCode)
        return;
    auto &set = m_c.state.session.displayed;
    if (with == ClipboardCode) {
        // The Clipboard header maps to the left column. Example: position LeftColumn with
        // ClipboardCode swaps nothing, but the Clipboard still hides and the set is saved.
        with = LeftColumn;
        if (settings().ClipboardShown == 1)
            m_c.clipboard.hide();
    }
    if (with != position) {
        std::swap(set.library[size_t(position)], set.library[size_t(with)]);
        std::swap(set.group[size_t(position)], set.group[size_t(with)]);
    }
    saveAndRedisplay();
}

}  // namespace tansy::mainwindow
