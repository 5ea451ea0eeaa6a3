// Editing clips from the window: a right release on a row of a group, the Clipboard column or
// the history opens the clip editor on that row's clip (the drawing editor for a clip that shows
// a picture, with the window hidden and the monitor stopped while it is open); on an empty group slot "Choose Clip
// Type" first asks what kind of clip to make there. While the editor edits a clip of the
// Clipboard column or the history, the clipboard monitor is stopped, so that no capture moves
// the clip's files under it. A saved clip shows at once on its row. The drawing editor's
// "Graphic From Clip" brings the window back until the user clicks a picture clip or cancels.
#pragma once

#include "mainwindow/HistoryPanel.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WindowDisplay.h"

#include <QDialog>
#include <QObject>
#include <functional>

class QPushButton;

namespace tansy::capture {
class ClipboardMonitor;
}

namespace tansy::mainwindow {

// "Choose Clip Type": what kind of clip to make in an empty group slot.
class ChooseClipTypeDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Closed = -1, Text = 0, Graphic = 1 };
    explicit ChooseClipTypeDialog(QWidget *parent = nullptr);

    QPushButton *textButton = nullptr;
    QPushButton *graphicButton = nullptr;
    Choice choice = Closed;
};

class ClipEditing : public QObject {
    Q_OBJECT
public:
    ClipEditing(QWidget &window, WindowControls &controls, const DisplayState &state, const RowClips &clips,
                HistoryPanel &history, capture::ClipboardMonitor &monitor, WindowDisplay &display);

    // A right release on a row (`row`: the slot of a group or the Clipboard column, the history
    // panel's row). The caller has checked that a Clipboard or history row holds a clip.
    void editRow(int column, int row);

    // Switches the screen-edge watch, which stays off while the drawing editor is open.
    std::function<void(bool on)> setEdgeWatch;
    // Told when the drawing editor starts and stops waiting for the user to click a picture
    // clip in the window (its "Graphic From Clip"): rows then neither paste nor offer buttons.
    std::function<void(bool waiting)> setClipPickWaits;

signals:
    // A clip was saved (its row shows it already).
    void clipSaved(int column, int row);

private:
    // The text clip editor on the clip of a row; true when it saved.
    bool openEditor(int column, int row);
    // The drawing editor on the clip of a row (a graphic clip, or a new one); true when it saved.
    bool openDrawingEditor(int column, int row);
    // The window and the history panel show what an editor left.
    void showEditedRow(int column);
    ChooseClipTypeDialog::Choice chooseClipType(int column, int row);

    QWidget &m_window;
    WindowControls &m_controls;
    const DisplayState &m_state;
    const RowClips &m_clips;
    HistoryPanel &m_history;
    capture::ClipboardMonitor &m_monitor;
    WindowDisplay &m_display;
};

}  // namespace tansy::mainwindow
