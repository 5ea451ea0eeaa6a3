// Where the Clipboard column stands: shown at ClipboardPosition in place of that position's
// group (its panel lies behind the group panels, so hiding the group panel in front of it shows
// it), or hidden. The pasting keys move with it, and the warnings move up while it stands at
// the left of the full display.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/PastingKeys.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowControls.h"

namespace tansy::mainwindow {

class ClipboardPlacement {
public:
    ClipboardPlacement(WindowControls &controls, DisplayState &state, PastingKeys &keys, RowHover &hover);

    void show();
    // Makes `position` the Clipboard column's place (saved) and shows it there.
    void showAt(int position);
    void hide();
    // The warnings twenty pixels up while the Clipboard column stands at the left in the full
    // display, else at their own place.
    void placeWarnings();
    // A column panel's own left edge in pixels.
    static int panelLeft(int column);

private:
    WindowControls &m_controls;
    DisplayState &m_state;
    PastingKeys &m_keys;
    RowHover &m_hover;
};

}  // namespace tansy::mainwindow
