// The commands that change which groups and libraries the window shows, run by the control
// panel above each group position, by the set panel and by the group column menu: select a
// group from the list or the recent groups, step through groups, the next unused group, name
// groups and libraries, choose libraries, favourite sets, Back and Forward, and the order of a
// group's clips. Every command sets the position the menu acts on first, and every change of
// the set is saved before the window shows it again.
#pragma once

#include "capture/ClipboardMonitor.h"
#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/HelpPanel.h"
#include "mainwindow/HighlightsDialog.h"
#include "mainwindow/HistoryPanel.h"
#include "mainwindow/RecentGroups.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/SingleColumn.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"
#include "platform/Platform.h"

#include <QPointer>
#include <functional>

namespace tansy::mainwindow {

class ListDialog;

// What the commands need of the rest of the window.
struct NavigationContext {
    QWidget &window;
    WindowControls &controls;
    DisplayState &state;
    WindowDisplay &display;
    HelpPanel &help;
    HistoryPanel &history;
    ClipboardPlacement &clipboard;
    RowHover &hover;
    SingleColumn &singleColumn;
    capture::ClipboardMonitor &monitor;
    const platform::WindowId &pasteTarget;   // the application last used
};

class Navigation {
public:
    explicit Navigation(const NavigationContext &context);
    ~Navigation();

    // Alphabetic or static order of the group at a position, written to the group.
    void toggleOrder(int position);

    // A group of the position's library chosen in the list.
    void selectGroup(int position);
    // The recent-groups list over the position; closeRecentGroups() closes it.
    void recentGroups(int position);
    void closeRecentGroups();
    RecentGroupsList *recentGroupsList() const { return m_recent; }
    // The next (forward) or previous used group of the library.
    void advanceGroup(int position, bool forward);
    void nextEmptyGroup(int position);
    void renameGroup(int position);
    // `index` 0 to 2: the library of a position; 3: one library for all three; 4: the next
    // (or previous) library in all three.
    void selectLibrary(int index, bool forward = true);
    void renameLibrary(int position);
    void toggleFavouriteSet();
    void nextFavouriteSet(bool forward);
    void back();
    void forward();
    // The groups of two positions change places; `with` 3 (the Clipboard header) swaps with the
    // left position and hides the Clipboard column.
    void swapPositions(int position, int with);

private:
    // The list dialog over the window (the caller pauses the monitor); the chosen record or -1.
    int runList(storage::NameKind kind, int library, int current);
    NameAndHighlight runNameDialog(const NameAndHighlight &given, QPoint topLeft);
    void saveAndRedisplay();
    // The set panel's commands first close the history panel and hide the Clipboard column.
    void leaveHistoryAndClipboard();
    void showLibraryInAllPositions(int library);

    NavigationContext m_c;
    QPointer<RecentGroupsList> m_recent;
    QList<QWidget *> m_hiddenForRecent;
};

// A button of the control panel of a group position: a release over it makes that position the
// one the menu acts on, a left release runs `run`, and the focus goes back to the focus holder.
void onControlPanelRelease(CommandButton *button, int position, DisplayState &state, QWidget *focusHolder,
                           std::function<void()> run);

// The monitor stays off while a dialog of the commands is open, and runs again afterwards when
// it ran before.
class MonitorPause {
public:
    explicit MonitorPause(capture::ClipboardMonitor &monitor) : m_monitor(monitor), m_wasRunning(monitor.running())
    {
        m_monitor.stop();
    }
    ~MonitorPause()
    {
        if (m_wasRunning)
            m_monitor.start();
    }
    MonitorPause(const MonitorPause &) = delete;
    MonitorPause &operator=(const MonitorPause &) = delete;

private:
    capture::ClipboardMonitor &m_monitor;
    bool m_wasRunning;
};

}  // namespace tansy::mainwindow
