// A serial port for talking to a modem: opened by its device name at 9600 baud, no parity,
// 8 data bits, 1 stop bit, raw; text written whole; the bytes that have arrived read without
// waiting. A port another program holds is told apart from one that cannot be opened.
//
// The real port is POSIX termios (TermiosSerialPort); the fake backend has a recording one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tansy::platform {

class SerialPort {
public:
    enum class Opened { Yes, Busy, Failed };
    virtual ~SerialPort() = default;

    // The serial devices present, in the order the port numbers count them: "COM n" of the
    // settings is the n-th of them.
    virtual QStringList devices() = 0;
    // Opens a device (closing the one open before). Busy: another program holds it.
    virtual Opened open(const QString &device) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Writes all the bytes, waiting at most a second for the port to take them.
    virtual bool write(const QByteArray &bytes) = 0;
    // The bytes that have arrived since the last read; none when nothing arrived.
    virtual QByteArray readAvailable() = 0;
    // Throws away what has arrived and not been read.
    virtual void discardInput() = 0;
};

// The devices a modem may sit on: USB modems (/dev/ttyUSB*, /dev/ttyACM*) first, in their
// number order, then the built-in ports /dev/ttyS0 to /dev/ttyS15; only those that exist.
QStringList presentSerialDevices(const QString &deviceFolder = QStringLiteral("/dev"));

class TermiosSerialPort : public SerialPort {
public:
    TermiosSerialPort() = default;
    // A port whose device list is given (tests point it at pseudo-terminals).
    explicit TermiosSerialPort(QStringList devices) : m_devices(std::move(devices)), m_fixedDevices(true) {}
    ~TermiosSerialPort() override { close(); }
    TermiosSerialPort(const TermiosSerialPort &) = delete;
    TermiosSerialPort &operator=(const TermiosSerialPort &) = delete;

    QStringList devices() override;
    Opened open(const QString &device) override;
    bool isOpen() const override { return m_fd >= 0; }
    void close() override;
    bool write(const QByteArray &bytes) override;
    QByteArray readAvailable() override;
    void discardInput() override;

private:
    QStringList m_devices;
    bool m_fixedDevices = false;
    int m_fd = -1;
};

}  // namespace tansy::platform
