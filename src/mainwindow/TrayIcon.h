// The tray icon (tip "Clipboard") while the tray option is set: a left click runs the
// activation toggle, a right click opens the menu "Close" (ends the program at the next monitor
// tick) / "Cancel". Where no tray host runs, the icon is not on show and the window minimises
// to the task bar instead.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QMenu;

namespace tansy::mainwindow {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon &icon);
    ~TrayIcon() override;

    // Start-up and a change of the tray option: the icon is added or removed.
    void applySetting();
    bool shown() const;
    // "Close" was chosen in the menu.
    bool closeChosen() const { return m_closeChosen; }

    QSystemTrayIcon &icon() { return m_icon; }
    // Whether a tray host runs on the desktop (tests stand in for one).
    std::function<bool()> trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    QMenu &menu() { return *m_menu; }

signals:
    void clicked();

private:
    QSystemTrayIcon m_icon;
    std::unique_ptr<QMenu> m_menu;
    bool m_closeChosen = false;
};

// The program's icon: a clipboard drawn in code, in the sizes trays ask for.
QIcon programIcon();

}  // namespace tansy::mainwindow
