// The main button panel behind the viewer: it comes into the viewer while the pointer is over
// the viewer and goes aside again when a row's clip is shown or, checked every 100 ms by its
// watch, once the pointer has left the viewer.
#pragma once

#include "mainwindow/WindowControls.h"

#include <QObject>

class QTimer;

namespace tansy::mainwindow {

class ViewerButtonPanel : public QObject {
    Q_OBJECT
public:
    // `keptAside`: how far below its place, in pixels, the panel waits.
    ViewerButtonPanel(WindowControls &controls, int keptAside);

    // The pointer came over the viewer: the panel comes in and the watch starts, unless a
    // modifier key is held or the graphic editor waits for a clip.
    void enter(bool graphicEditorWaits);
    // A clip comes into the viewer in place of the panel.
    void putAside();
    bool shown() const;
    bool watching() const;

private:
    void watch();

    WindowControls &m_controls;
    int m_keptAside;
    QTimer *m_watch;
};

}  // namespace tansy::mainwindow
