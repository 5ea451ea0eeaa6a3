// The start-up sequence `Main` and the hidden form `Icons`, whose timer restarts `Main` within
// the process after the data folder changed.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tansy::mainwindow {
class Edit;
}

namespace tansy::startup {

class Program : public QObject {
    Q_OBJECT
public:
    // `binaryFolder`: the running binary's folder, where the program's own files are looked for.
    explicit Program(const QString &binaryFolder);
    ~Program() override;

    // The whole start-up sequence; `now` drives the caption clock of the single-copy check.
    void Main(const QDateTime &now = QDateTime::currentDateTime());
    // Asks for an in-process restart (the data-folder dialog): 100 ms later `Main` runs again.
    void requestRestart();

    // Asked for on the command line (--show): the window starts shown, even with "Start Minimized".
    bool showAtStart = false;

    mainwindow::Edit *edit() const { return m_edit.get(); }
    // Called once the main window exists, before it is shown; the monitor and later parts hook in.
    std::function<void(mainwindow::Edit *)> onWindowLoaded;
    // Called at the end of `Main`, to switch the monitor on.
    std::function<void()> onStarted;
    // Called before the main window is unloaded for a restart.
    std::function<void()> onUnloading;

private:
    void restart();
    // A later start asked this copy to come forward: the main window shows and takes the front.
    void comeForward();

    QString m_binaryFolder;
    std::unique_ptr<mainwindow::Edit> m_edit;
    QTimer restartTimer;   // runs Main again within the process, normally off
};

}  // namespace tansy::startup
