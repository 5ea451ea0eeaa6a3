// The pasting keys: A to Z and 1 to 4 paste the clip at that display position of the column
// the keys act on (KeyColumn), Ctrl with a key pastes its text only; Left and Right move the
// keys to another column. The unit owns the labels " A" to " 4" drawn at the rows' left edges
// of that column, which narrow the rows beside them; a click on a label hides them all.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/Layout.h"
#include "mainwindow/WindowControls.h"

#include <QObject>

class QKeyEvent;

namespace tansy::mainwindow {

class PastingKeys : public QObject {
    Q_OBJECT
public:
    PastingKeys(WindowControls &controls, DisplayState &state, const RowGeometry &rows);

    // Draws the labels on a column (they act there from now on), or removes them from it.
    void draw(int column);
    void remove(int column);
    // Moves the keys to a column; while the labels are hidden only the keys move.
    void moveTo(int column);
    // Shows the hidden labels again on KeyColumn (arrow keys, activation key).
    void showAgain();
    bool drawn() const { return m_drawnOn >= 0; }
    int drawnOn() const { return m_drawnOn; }

    // A pasting key or Left or Right; true when the key was used.
    bool handleKey(QKeyEvent *event);

signals:
    // A pasting key: display position 0 to 29 on KeyColumn's column.
    void pastingKeyPressed(int position, bool textOnly);
    // The rows of a column gave room to the labels or got it back: place them again.
    void rowsChanged(int column);

private:
    void hideByClick();

    WindowControls &m_controls;
    DisplayState &m_state;
    const RowGeometry &m_rows;
    int m_drawnOn = -1;
};

}  // namespace tansy::mainwindow
