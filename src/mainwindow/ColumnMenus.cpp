/*
 * Wires each column header's release to headerReleased and builds the group and Clipboard menus
 * once, both owned by the window. Group menu entries act on MenuColumn, read when an entry runs,
 * so one menu serves all three group positions. headerReleased records the column, closes the
 * recent groups list, toggles single-column display on a left release, or retitles the toggle
 * entries and pops a menu up at the cursor on a right release. Focus returns to the focus holder
 * after every header release.
 */
#include "mainwindow/ColumnMenus.h"

#include <QCursor>
#include <QMenu>

namespace tansy::mainwindow {

namespace {
// The callable is moved into the slot, and the menu is the connection's context, so the connection
// ends when the menu is destroyed.
QAction *addEntry(QMenu *menu, const QString &text, std::function<void()> run)
{
    QAction *a = menu->addAction(text);
    QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return a;
}
}  // namespace

ColumnMenus::ColumnMenus(QWidget &window, WindowControls &controls, DisplayState &state, SingleColumn &singleColumn,
                         Navigation &navigation, ClipboardPlacement &clipboard)
    : m_controls(controls), m_state(state), m_singleColumn(singleColumn), m_navigation(navigation), m_clipboard(clipboard)
{
    for (int c = 0; c <= HistoryCode; ++c) {
        ReleaseLabel *header = m_controls.header[c];
        // With the window as context, the connection lasts as long as the window; the modifiers
        // are dropped.
        QObject::connect(header, &ReleaseLabel::released, &window,
                         [this, c](Qt::MouseButton b, Qt::KeyboardModifiers) { headerReleased(c, b); });
        // Only group headers track the mouse, so merely moving over one sets MenuColumn before any
        // click; the Clipboard and history headers do not.
        if (c < 3) {
            header->setMouseTracking(true);
            QObject::connect(header, &ReleaseLabel::movedOver, &window, [this, c] { m_state.MenuColumn = c; });
        }
    }
    buildGroupMenu(window);
    buildClipboardMenu(window);
}

void ColumnMenus::buildGroupMenu(QWidget &window)
{
    QMenu *menu = groupMenu = new QMenu(&window);
    menu->setObjectName("groupMenu");
    // The entries capture this reference, not its value, so each reads MenuColumn when triggered.
    // For example, a right release on header 2 sets MenuColumn to 2, and "Next group in library"
    // then calls advanceGroup(2, true).
    int &column = m_state.MenuColumn;
    Navigation &nav = m_navigation;
    // m_showColumn, m_order and m_showClipboardColumn are kept so headerReleased can change their
    // text before each popup.
    m_showColumn = addEntry(menu, QObject::tr("Show this column only"), [this, &column] { m_singleColumn.toggle(column); });
    menu->addSeparator();
    QMenu *select = menu->addMenu(QObject::tr("Select group"));
    select->setObjectName("selectGroupMenu");
    addEntry(select, QObject::tr("From library"), [&nav, &column] { nav.selectGroup(column); });
    addEntry(select, QObject::tr("From recently used groups"), [&nav, &column] { nav.recentGroups(column); });
    select->addSeparator();
    addEntry(select, QObject::tr("Next group in library"), [&nav, &column] { nav.advanceGroup(column, true); });
    addEntry(select, QObject::tr("Previous group in library"), [&nav, &column] { nav.advanceGroup(column, false); });
    select->addSeparator();
    addEntry(select, QObject::tr("Next unused group in library"), [&nav, &column] { nav.nextEmptyGroup(column); });
    addEntry(menu, QObject::tr("Name or rename group"), [&nav, &column] { nav.renameGroup(column); });
    menu->addSeparator();
    m_order = addEntry(menu, QObject::tr("Show clips in alphabetic order"), [&nav, &column] { nav.toggleOrder(column); });
    menu->addSeparator();
    addEntry(menu, QObject::tr("Select library"), [&nav, &column] { nav.selectLibrary(column); });
    addEntry(menu, QObject::tr("Name or rename library"), [&nav, &column] { nav.renameLibrary(column); });
    menu->addSeparator();
    addEntry(menu, QObject::tr("Show clipboard in this column"), [this, &column] { m_clipboard.showAt(column); });
    menu->addSeparator();
    // Two disabled entries form a note that cannot be chosen.
    menu->addAction(QObject::tr("To copy, move or delete all clips,"))->setEnabled(false);
    menu->addAction(QObject::tr("drag the group name."))->setEnabled(false);
    // Cancel runs nothing; choosing it only closes the menu.
    addEntry(menu, QObject::tr("Cancel"), [] {});
}

void ColumnMenus::buildClipboardMenu(QWidget &window)
{
    QMenu *menu = clipboardMenu = new QMenu(&window);
    menu->setObjectName("clipboardMenu");
    m_showClipboardColumn =
        addEntry(menu, QObject::tr("Show clipboard only as a column"), [this] { m_singleColumn.toggle(ClipboardCode); });
    addEntry(menu, QObject::tr("Show clipboard and viewer only"),
             [this] { emit m_controls.compactDisplayButton->released(Qt::LeftButton, Qt::NoModifier); });
    addEntry(menu, QObject::tr("Hide the clipboard"), [this] { m_clipboard.hide(); });
}

void ColumnMenus::headerReleased(int column, Qt::MouseButton button)
{
    const QString fullWindow = QObject::tr("Show full window");
    if (column < 3) {
        m_state.MenuColumn = column;
        m_navigation.closeRecentGroups();
        if (button == Qt::LeftButton) {
            m_singleColumn.toggle(column);
        } else if (button == Qt::RightButton) {
            // While a single column is shown, the first entry offers the full window instead,
            // since the same toggle serves both.
            m_showColumn->setText(m_singleColumn.active() ? fullWindow : QObject::tr("Show this column only"));
            m_order->setText(m_state.alphabetic[column] ? QObject::tr("Show clips in original positions")
                                                        : QObject::tr("Show clips in alphabetic order"));
            groupMenu->popup(QCursor::pos());
        }
    } else if (column == ClipboardCode && !m_state.historyOpen) {
        if (button == Qt::LeftButton) {
            m_singleColumn.toggle(ClipboardCode);
        } else if (button == Qt::RightButton) {
            m_showClipboardColumn->setText(m_singleColumn.active() ? fullWindow : QObject::tr("Show clipboard only as a column"));
            clipboardMenu->popup(QCursor::pos());
        }
    }
    m_controls.focusHolder->setFocus();
}

}  // namespace tansy::mainwindow
