// One running copy per user and display: a lock file in the user's runtime folder, and a
// local socket through which a second start asks the first copy to come forward before it
// ends. No window is looked for and no caption changes.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tansy::startup {

class SingleInstance : public QObject {
public:
    // How long a second start waits for the first copy to take its request.
    static constexpr int RequestWaitMs = 2000;

    // `name` tells copies for different users and displays apart; `folder` holds the lock
    // file (the runtime folder by default).
    explicit SingleInstance(const QString &name = defaultName(), const QString &folder = defaultFolder());
    ~SingleInstance() override;

    // True when this is the only copy: the lock is ours and the socket listens, and
    // `comeForward` runs whenever a later start asks. False when another copy holds the lock:
    // it has been asked to come forward (as far as it answered within RequestWaitMs).
    bool claim(std::function<void()> comeForward);

    // The name and folder the program uses: the user and the display in the name, the
    // user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder).
    static QString defaultName();
    static QString defaultFolder();

private:
    bool askRunningCopy();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_comeForward;
};

}  // namespace tansy::startup
