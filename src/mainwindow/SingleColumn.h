// The single-column display: one group position or the Clipboard column alone in a window one
// column wide, at a position remembered while the program runs (first at the right screen edge),
// optionally on top, with the application last used brought back to the front so that a click
// pastes into it at once. Leaving puts the full window back where it was.
#pragma once

#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/PastingKeys.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"
#include "platform/Platform.h"

#include <QPoint>
#include <QRect>

namespace tansy::mainwindow {

class SingleColumn {
public:
    // `pasteTarget`: the window's record of the application last used.
    SingleColumn(QWidget &window, WindowControls &controls, DisplayState &state, PastingKeys &keys,
                 ClipboardPlacement &clipboard, RowHover &hover, WindowDisplay &display,
                 const platform::WindowId &pasteTarget);

    bool active() const { return m_state.singleColumn >= 0; }
    void toggle(int column);
    // Back to the full display (the compact display leaves this one before it enters).
    void leave();
    // Each monitor tick: the window's place while in this display is remembered.
    void keepPosition();
    QPoint rememberedPosition() const { return m_remembered; }

private:
    void enter(int column);
    void onTopClicked(int box, bool on);
    platform::WindowId windowId() const;

    QWidget &m_window;
    WindowControls &m_controls;
    DisplayState &m_state;
    PastingKeys &m_keys;
    ClipboardPlacement &m_clipboard;
    RowHover &m_hover;
    WindowDisplay &m_display;
    const platform::WindowId &m_pasteTarget;
    QRect m_savedGeometry;                // the full window's top, left and width
    QPoint m_remembered{0, 1 << 20};      // starts below the screen
};

}  // namespace tansy::mainwindow
