// The column headers and their menus: a left release on a header shows that column alone (or
// the full window again), a right release opens the group column menu or the Clipboard column
// menu, and moving over a group header makes it the position the menu acts on.
#pragma once

#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/Navigation.h"
#include "mainwindow/SingleColumn.h"
#include "mainwindow/WindowControls.h"

class QAction;
class QMenu;

namespace tansy::mainwindow {

class ColumnMenus {
public:
    ColumnMenus(QWidget &window, WindowControls &controls, DisplayState &state, SingleColumn &singleColumn,
                Navigation &navigation, ClipboardPlacement &clipboard);

    void headerReleased(int column, Qt::MouseButton button);

    QMenu *groupMenu = nullptr;       // acts on the position the menu acts on (MenuColumn)
    QMenu *clipboardMenu = nullptr;

private:
    void buildGroupMenu(QWidget &window);
    void buildClipboardMenu(QWidget &window);

    WindowControls &m_controls;
    DisplayState &m_state;
    SingleColumn &m_singleColumn;
    Navigation &m_navigation;
    ClipboardPlacement &m_clipboard;
    QAction *m_showColumn = nullptr, *m_order = nullptr, *m_showClipboardColumn = nullptr;
};

}  // namespace tansy::mainwindow
