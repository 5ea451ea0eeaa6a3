/*
 * The first copy takes a lock file without waiting, clears any stale socket name and listens on a
 * local server that only its own user can reach. A later copy fails to get the lock and sends a
 * single request line through the socket. The server answers every line with "ok" and runs the
 * stored callback only when the line is the come-forward request. Claiming again on the same
 * object keeps the lock and the server and only swaps the callback.
 */
#include "startup/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace tansy::startup {

namespace {

const QByteArray ComeForward = "come forward\n";

}  // namespace

QString SingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Slashes in DISPLAY are replaced because the name also forms the lock file's name; user 1000
    // on ":0" gives "tansyclips-1000-:0".
    return QStringLiteral("tansyclips-%1-%2").arg(getuid()).arg(display);
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::SingleInstance(const QString &name, const QString &folder)
    : m_name(name), m_lock(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    m_lock.setStaleLockTime(0);   // a lock is stale only when its process has ended
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim(std::function<void()> comeForward)
{
    // Claimed again by the in-process restart: this copy holds the lock already.
    if (m_lock.isLocked()) {
        // The server from the first claim stays in place; only the callback changes.
        m_comeForward = std::move(comeForward);
        return true;
    }
    if (!m_lock.tryLock(0)) {
        askRunningCopy();
        return false;
    }
    m_comeForward = std::move(comeForward);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_name);   // left by a copy that ended without cleaning up
    if (!m_server->listen(m_name))
        qWarning("Tansy Clips: a later start cannot reach this copy: %s", qPrintable(m_server->errorString()));
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                // Reads at most 64 bytes, so only the exact line "come forward\n" counts. Any
                // other line still gets "ok" and the connection is closed.
                const bool asked = socket->readLine(64) == ComeForward;
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                // The callback runs after the reply has been flushed, so the asking process is not
                // kept waiting.
                if (asked && m_comeForward)
                    m_comeForward();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(RequestWaitMs))
        return false;
    socket.write(ComeForward);
    if (!socket.waitForBytesWritten(RequestWaitMs))
        return false;
    // Each of the three waits may take up to RequestWaitMs, about 6 s in all. The result is true
    // only when a reply arrived; claim returns false in either case.
    return socket.waitForReadyRead(RequestWaitMs);
}

}  // namespace tansy::startup
