// The find panel: it comes forward over the help panel from "Find Groups", "Find Clips",
// "Find Text" or Space, and looks through every library for a group whose name, or a clip whose
// name or text, holds the find text (through the stored history instead while the history
// panel is open). Each Enter finds the next hit: the walk shows each group it searches in the
// right position, and the mouse pointer lands on the hit, so the viewer shows that clip (a
// text hit selected). After the last hit "Search complete !" and the right position shows
// again what it showed when the panel opened. The search itself is in FindSearch.
#pragma once

#include "capture/ClipboardMonitor.h"
#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/FindSearch.h"
#include "mainwindow/HistoryPanel.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"

#include <QObject>
#include <QPoint>

class QKeyEvent;

namespace tansy::mainwindow {

class Find : public QObject {
    Q_OBJECT
public:
    Find(WindowControls &controls, DisplayState &state, WindowDisplay &display, RowHover &hover, HistoryPanel &history,
         ClipboardPlacement &clipboard, capture::ClipboardMonitor &monitor);

    // Brings the panel forward (or, when it is open, selects its whole text) for `type`, and
    // gives the find text the keyboard focus.
    void open(FindType type);
    // Enter: the next hit for the find text, or "Search complete !".
    void next();
    // "Cancel": the panel goes aside and the right position shows again what it showed when
    // the panel opened.
    void cancel();
    // "Hide", or another application came to the front: the panel goes aside, the right
    // position keeps what it shows. A search under way stops at its next step.
    void hide();

    bool isOpen() const { return m_open; }
    bool searching() const { return m_searching; }
    FindType type() const { return m_type; }
    FindCursor cursor() const { return m_cursor; }
    void setType(FindType type);

    // Keys of the main window: Space opens the panel for clip names; while it is open, Enter
    // searches, Escape cancels and typing goes into the find text (never to the pasting keys).
    // True when the key was used.
    bool handleKey(QKeyEvent *event);

protected:
    // The find text: Enter and Escape, and a click selects the whole text and starts over.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void putAside();
    void searchGroups(const QString &text);
    void searchHistory(const QString &text);
    // No further hit (with the message), or a search stopped by closing the panel: the cursor
    // starts over and the right position shows again its group of the opening.
    void finish(bool searchComplete);
    // Shows a group in the right position (the set saved first: the window shows the saved
    // set). `record`: a group the user went to, kept in the set history and the recent
    // groups; a group the walk passes is not.
    void showRight(int library, int group, bool record);
    void pointAtRow(int column, int row);
    void pointAtHeader(int column);
    void startOver();

    WindowControls &m_controls;
    DisplayState &m_state;
    WindowDisplay &m_display;
    RowHover &m_hover;
    HistoryPanel &m_history;
    ClipboardPlacement &m_clipboard;
    capture::ClipboardMonitor &m_monitor;

    QPoint m_asidePlace;
    bool m_open = false;
    bool m_searching = false;
    bool m_forwarding = false;   // a key is being handed to the find text
    FindType m_type = FindType::ClipNames;
    FindCursor m_cursor;
    int m_historyNext = 0;     // the history clip the next history search begins with
    int m_textChanges = 0;     // a search stops when the text changes under it
    int m_openedLibrary = 0;   // the right position's group when the panel opened
    int m_openedGroup = 2;
};

}  // namespace tansy::mainwindow
