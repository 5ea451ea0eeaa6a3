/*
 * Opening closes any open device first, then succeeds unless openResults says otherwise. Each
 * write goes to the event log and, through answer, into pending, which readAvailable hands over
 * and empties.
 */
#include "platform/fake/FakeSerialPort.h"

namespace tansy::platform::fake {

SerialPort::Opened FakeSerialPort::open(const QString &device)
{
    close();
    const Opened result = openResults.value(device, Opened::Yes);
    if (result == Opened::Yes) {
        openDevice = device;
        events.push_back({device, {}, Event::Open});
    }
    return result;
}

void FakeSerialPort::close()
{
    if (openDevice.isEmpty())
        return;
    events.push_back({openDevice, {}, Event::Close});
    openDevice.clear();
    pending.clear();
}

bool FakeSerialPort::write(const QByteArray &bytes)
{
    if (openDevice.isEmpty())
        return false;
    events.push_back({openDevice, bytes, Event::Write});
    if (answer)
        pending += answer(openDevice, bytes);
    return true;
}

QByteArray FakeSerialPort::readAvailable()
{
    QByteArray out;
    // The swap empties pending in the same step, so each answer is read only once.
    out.swap(pending);
    return out;
}

}  // namespace tansy::platform::fake
