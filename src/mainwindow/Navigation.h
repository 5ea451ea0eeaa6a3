// The commands that change which groups and libraries the window shows, run by the control
// panel above each group position, by the set panel and by the group column menu: select a
// group, step through groups, name groups and libraries, favourite sets, Back and Forward, and
// the order of a group's clips. Every command sets the position the menu acts on first.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/HelpPanel.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"

#include <functional>

namespace tansy::mainwindow {

class Navigation {
public:
    Navigation(WindowControls &controls, DisplayState &state, WindowDisplay &display, HelpPanel &help);

    // Alphabetic or static order of the group at a position, written to the group.
    void toggleOrder(int position);

    // Not yet built: each does nothing so far.
    void selectGroup(int position);
    void recentGroups(int position);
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

private:
    WindowControls &m_controls;
    DisplayState &m_state;
    WindowDisplay &m_display;
    HelpPanel &m_help;
};

// A button of the control panel of a group position: a release over it makes that position the
// one the menu acts on, a left release runs `run`, and the focus goes back to the focus holder.
void onControlPanelRelease(CommandButton *button, int position, DisplayState &state, QWidget *focusHolder,
                           std::function<void()> run);

}  // namespace tansy::mainwindow
