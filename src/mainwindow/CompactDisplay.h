// The compact display "Clipboard and Viewer Only": the Clipboard column alone, its 30 rows in
// three columns of ten, a small viewer beside them and a row of buttons below them ("Clear",
// "Help", "Options", "Full Display", and "On Top"). The unit builds its own controls, switches
// the window into the display (from the Clipboard column's button or menu, or at start when the
// setting is on) and back to the full display as it was.
#pragma once

#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/Layout.h"
#include "mainwindow/PastingKeys.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/SingleColumn.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"

#include <QObject>
#include <QRect>

class QFrame;

namespace tansy::mainwindow {

// Sizes of the compact display in pixels.
struct CompactMeasures {
    int gap = 0;            // between the columns of rows, and between the rows and the viewer
    int below = 0;          // between row 29 and the button row
    int buttonHeight = 0;
    int buttonWidth = 0;    // "Clear", "Help" and "Options"
    int viewerWidth = 0;
};
// The reference measures (twips at 96 DPI) scaled for the window.
CompactMeasures scaledCompactMeasures();

// Where the compact display puts things, in pixels. The Clipboard panel stands at the window's
// top-left corner; the rows are placed in it, everything else in the window.
struct CompactPlaces {
    RowGeometry rows;         // the 30 rows as three columns of ten, the first of each at the top
    int panelWidth = 0;       // the Clipboard panel reaches the third column's right edge
    QRect buttonRow;
    QRect clear, help, options, fullDisplay, onTop;   // in the button row
    QRect viewer;
};
// From the full display's rows: rows 0 to 9 keep their left edge, 10 to 19 stand one row width
// plus the gap to the right, 20 to 29 two; the button row is `below` row 29, "Clear" right-aligned
// with the first column, "Help" at the second column's left, "Options" right-aligned with it,
// "Full Display" at the third column's left and width, "On Top" left of "Clear"; the viewer right
// of the third column by the gap, as high as the button row's bottom.
CompactPlaces compactPlaces(const RowGeometry &full, const CompactMeasures &measures);

class CompactDisplay : public QObject {
    Q_OBJECT
public:
    // `rows` is the window's row geometry: the display changes it while it is on.
    CompactDisplay(QWidget &window, WindowControls &controls, DisplayState &state, RowGeometry &rows,
                   PastingKeys &keys, ClipboardPlacement &clipboard, SingleColumn &single, RowHover &hover,
                   WindowDisplay &display);

    bool active() const { return m_active; }
    // "Clipboard and Viewer Only": the setting turned on and saved, the display entered.
    void choose();
    // "Full Display": the setting turned off and saved, the full display restored.
    void leave();
    // Start-up: enters the display when the setting is on.
    void applySetting();

    // For the window's layout while the display is on.
    int viewerRight() const { return m_places.viewer.right() + 1; }
    int buttonsBottom() const { return m_places.buttonRow.bottom() + 1; }

    // Its own controls.
    QFrame *viewer = nullptr;      // the hovered clip's text or picture
    QFrame *buttonRow = nullptr;
    CommandButton *clearButton = nullptr, *helpButton = nullptr, *optionsButton = nullptr,
                  *fullDisplayButton = nullptr;

signals:
    // The rows of a column took new places: place them again.
    void rowsChanged(int column);
    // "Full Display" brought the full display back (the welcome window is offered then).
    void fullDisplayRestored();

private:
    void enter();
    void clearClipboardColumn();
    void setFullDisplayShown(bool shown);
    void moveViewerInto(QFrame *frame, const QRect &place);

    QWidget &m_window;
    WindowControls &m_controls;
    DisplayState &m_state;
    RowGeometry &m_rows;
    PastingKeys &m_keys;
    ClipboardPlacement &m_clipboard;
    SingleColumn &m_single;
    RowHover &m_hover;
    WindowDisplay &m_display;

    bool m_active = false;
    CompactPlaces m_places;
    RowGeometry m_fullRows;       // the full display's rows, back on leaving
    int m_fullPanelWidth = 0;
    QRect m_fullViewerPlace;      // the viewer's text and picture in the full viewer
};

}  // namespace tansy::mainwindow
