// The welcome window that greets a new user: where the help is, that the column titles have
// menus, and that the manual's "Getting Started" opens when it closes. It comes at start and
// after leaving the compact display, until the user ticks "Don't show this again" (checked
// when it opens) and closes it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

class QCheckBox;

namespace tansy {
struct Settings;
}

namespace tansy::mainwindow {

// Whether the welcome is wanted with these settings: the compact display is off and the welcome
// has not been turned off.
bool welcomeWanted(const Settings &s);

// The window's picture: the main window in small, its help panel lit, the pointer on a row.
QImage welcomePicture(int width);

class WelcomeWindow : public QDialog {
    Q_OBJECT
public:
    explicit WelcomeWindow(QWidget *parent = nullptr);

    QCheckBox *dontShowAgain = nullptr;

    // Closing, by the close box, Escape or "Close": the choice is saved, then the manual opens
    // at "Getting Started".
    void done(int result) override;
};

// Offers the welcome window; the window is application-modal and topmost but does not hold up
// the caller (the clipboard monitor runs on while it is open).
class Welcome {
public:
    explicit Welcome(QWidget &mainWindow) : m_mainWindow(mainWindow) {}
    // Opens the window when the settings want it and it is not open already. True when open.
    bool offer();
    // The open window, or null.
    WelcomeWindow *window() const { return m_window; }

private:
    QWidget &m_mainWindow;
    QPointer<WelcomeWindow> m_window;
};

}  // namespace tansy::mainwindow
