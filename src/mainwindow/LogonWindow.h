// The logon window of the main window: "Net" on a logon clip (a release with any button) lists
// the clip's entries in the always-on-top logon window, which types them into the application
// the user last worked in. While it is open the main window is hidden; closing it shows the main
// window again and brings that application forward. Where it stood is remembered while the
// program runs and used the next time it opens.
#pragma once

#include "paste/LogonForm.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <optional>

namespace tansy::mainwindow {

class LogonWindow : public QObject {
    Q_OBJECT
public:
    // `pasteTarget`: the main window's record of the application the user last worked in.
    LogonWindow(QWidget &mainWindow, const platform::WindowId &pasteTarget);
    ~LogonWindow() override;

    // "Net": the entries of the viewer's text; an open logon window closes, and a new one opens
    // when the text holds at least one entry.
    void open(const QString &viewerText);
    bool isOpen() const { return !m_form.isNull(); }
    paste::LogonForm *form() const { return m_form; }

private:
    void place();
    void formClosed();

    QWidget &m_window;
    const platform::WindowId &m_pasteTarget;
    QPointer<paste::LogonForm> m_form;
    std::optional<QPoint> m_place;   // the top left corner it had when it last closed (pixels)
};

// Where the logon window goes: the remembered place while it lies on the screen, else 500 twips
// in from the screen's right edge, centred from top to bottom.
QPoint logonWindowPlace(const std::optional<QPoint> &remembered, QSize screen, QSize window, int rightMargin);

}  // namespace tansy::mainwindow
