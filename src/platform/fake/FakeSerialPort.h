// A serial port for tests: devices a test lists, each answering as the test says, and a record
// of every open, write and close.
#pragma once

#include "platform/SerialPort.h"

#include <QHash>
#include <functional>
#include <vector>

namespace tansy::platform::fake {

class FakeSerialPort : public SerialPort {
public:
    QStringList devices() override { return deviceNames; }
    Opened open(const QString &device) override;
    bool isOpen() const override { return !openDevice.isEmpty(); }
    void close() override;
    bool write(const QByteArray &bytes) override;
    QByteArray readAvailable() override;
    void discardInput() override { pending.clear(); }

    QStringList deviceNames;
    QHash<QString, Opened> openResults;   // devices not listed open
    // What a device answers to each write (none: silence).
    std::function<QByteArray(const QString &device, const QByteArray &written)> answer;

    struct Event {
        QString device;
        QByteArray written;   // empty for an open or a close
        enum Kind { Open, Write, Close } kind;
        bool operator==(const Event &) const = default;
    };
    std::vector<Event> events;
    QString openDevice;
    QByteArray pending;
};

}  // namespace tansy::platform::fake
