// What the units of the main window ask of the window itself: to show the displayed set again
// from the files, and to size the window around its rows.
#pragma once

namespace tansy::mainwindow {

class WindowDisplay {
public:
    virtual ~WindowDisplay() = default;
    // Rebuilds everything that shows the displayed set and the Clipboard column. `record`
    // false after Back and Forward.
    virtual void Redisplay(bool record = true) = 0;
    // Sizes the window and stretches the panels around the rows.
    virtual void Layout() = 0;
};

}  // namespace tansy::mainwindow
