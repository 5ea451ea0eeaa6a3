/*
 * Finds the devices a modem may sit on and drives one of them through a non-blocking termios
 * descriptor. open() claims the device with an advisory lock and exclusive mode, and sets it raw
 * at 9600 baud, 8N1. m_fd is -1 when closed, and every other call checks it first. write() goes on
 * until all bytes are taken or a second passes; readAvailable() drains what has arrived without
 * waiting.
 */
#include "platform/SerialPort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tansy::platform {

namespace {

constexpr int BuiltInPorts = 16;
constexpr int WriteLimitMs = 1000;

// "ttyUSB10" after "ttyUSB9".
QStringList numbered(const QDir &folder, const QString &prefix)
{
    // Takes the entries that start with the prefix; those whose rest is not a whole number, such
    // as the bare prefix or a suffix with letters, are dropped below.
    QStringList names = folder.entryList({prefix + QStringLiteral("*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &n) {
                                   bool number = false;
                                   n.mid(prefix.size()).toInt(&number);
                                   return !number;
                               }),
                names.end());
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return a.mid(prefix.size()).toInt() < b.mid(prefix.size()).toInt(); });
    for (QString &n : names)
        n = folder.filePath(n);
    return names;
}

}  // namespace

QStringList presentSerialDevices(const QString &deviceFolder)
{
    const QDir folder(deviceFolder);
    QStringList devices = numbered(folder, QStringLiteral("ttyUSB")) + numbered(folder, QStringLiteral("ttyACM"));
    // Built-in ports come last and are probed by exact name, so ttyS16 and above never appear.
    for (int n = 0; n < BuiltInPorts; ++n) {
        const QString path = folder.filePath(QStringLiteral("ttyS%1").arg(n));
        if (QFileInfo::exists(path))
            devices << path;
    }
    return devices;
}

QStringList TermiosSerialPort::devices()
{
    // A port built with a fixed list never rescans the device folder.
    return m_fixedDevices ? m_devices : presentSerialDevices();
}

SerialPort::Opened TermiosSerialPort::open(const QString &device)
{
    // Closing first releases the previous device's lock, even when this open then fails.
    close();
    const QByteArray path = QFile::encodeName(device);
    // O_NONBLOCK keeps open from waiting on the line and makes later reads and writes return at
    // once.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? Opened::Busy : Opened::Failed;
    // Serial devices are not exclusive by themselves: programs that share them (modem managers,
    // terminal programs) take this lock, and so do we.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another program holds the flock; any other failure counts as Failed.
        return error == EWOULDBLOCK ? Opened::Busy : Opened::Failed;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return Opened::Failed;
    }
    ::cfmakeraw(&t);
    t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;   // dropping the line on close hangs up too
    // With VMIN and VTIME at zero, a read returns whatever is buffered, possibly nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B9600) != 0 || ::cfsetospeed(&t, B9600) != 0 || ::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return Opened::Failed;
    }
    ::ioctl(fd, TIOCEXCL);   // no other open while we hold it (root excepted)
    m_fd = fd;
    return Opened::Yes;
}

void TermiosSerialPort::close()
{
    // Closing a closed port does nothing, so the destructor and open can call it freely.
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);   // the lock goes with the descriptor
    m_fd = -1;
}

bool TermiosSerialPort::write(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        // Reached only when the port took nothing: it waits for room for at most what is left of
        // the second, so after 700 ms the poll waits up to 300 ms.
        const qint64 left = WriteLimitMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, int(left));
    }
    return true;
}

QByteArray TermiosSerialPort::readAvailable()
{
    QByteArray out;
    if (m_fd < 0)
        return out;
    char buffer[512];
    for (;;) {
        // Reads 512 bytes at a time until the driver has nothing left, so one call empties the
        // buffer.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;   // nothing more now (EAGAIN), the line dropped, or an error
    }
    return out;
}

void TermiosSerialPort::discardInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

}  // namespace tansy::platform
