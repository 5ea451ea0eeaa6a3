// Dialling the phone number found in a clip: which characters of the detected line are dialled,
// how a number dragged onto another clip joins that clip's number, the parts a "?" splits a
// number into, and the two ways of dialling: the desktop's telephony (a "tel:" address handed to
// the desktop) or Hayes commands straight to a modem on a serial port.
//
// The modem exchange: each port to try is opened at 9600 8N1, sent "ATV1Q0Z0" and given 350 ms
// to answer "OK"; the first that does is the modem (a port chosen in the settings is used
// whatever it answers). Each part is dialled with "ATDT" + part + ";", the ";" keeping the modem
// in command mode so the next part follows on the same call; "ATH" hangs up.
#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tansy::paste {

// The number a release on "Dial" dials: the characters of the phone line that a dial string
// holds ("1234567890,?*#"); blanks, parentheses and hyphens drop out.
QString dialNumber(const QString &detectedPhone);
// The number a dragged "Dial" button carries: the characters in "1234567890,?".
QString draggedNumber(const QString &detectedPhone);
// A dragged number dropped on a clip whose text holds a phone line (at most 60 characters, all
// in "1234567890() -,?"): that line first, as written, then "?" and the dragged number (one "?"
// at the end of the line and at the start of the dragged number dropped). None when the clip's
// text holds no such line.
std::optional<QString> dialDropNumber(const QString &targetText, const QString &dragged);
// The parts a number is dialled in, split at every "?" (an empty part counts).
QStringList numberParts(const QString &number);

// The desktop's telephony: the number handed to the desktop as a "tel:" address (its "#" and "?"
// percent-encoded). An empty number, or a failure to hand it over, is
// told in a message box ("Error dialing number : ..."); false then.
bool TelephonyDial(const QString &number);

class ModemDialer {
public:
    // Cancelled: the wait for an answer was cut short (`wait` said no); nothing was dialled.
    enum class Found { Modem, NoModem, Engaged, Cancelled };

    // `modemPort`: 0 finds the modem among the first 16 ports, 1 to 7 uses that port alone.
    // `wait` lets events run for the given milliseconds (false: the program is quitting).
    ModemDialer(platform::SerialPort &port, int modemPort, std::function<bool(int ms)> wait);
    ~ModemDialer();
    ModemDialer(const ModemDialer &) = delete;
    ModemDialer &operator=(const ModemDialer &) = delete;

    // Finds the modem, then dials the first part. Nothing is dialled unless a modem was found.
    Found dialFirst(const QString &number);
    // Dials a further part on the open port; false when the modem did not take it.
    bool dialNext(const QString &number);
    // Hangs up and closes the port; errors are ignored. Safe to call when nothing is open.
    void hangUp();
    // The modem's answers that end a dialling attempt ("NO CARRIER", "BUSY", "NO DIALTONE",
    // "NO ANSWER", "ERROR"), read since the last call, one a line; empty when none.
    QString failureReplies();

    // Plays the warning sound and tells why nothing was dialled.
    static void tellNotFound(Found found);

    static constexpr int ReplyWaitMs = 350;
    static constexpr int AutoFindPorts = 16;

private:
    bool send(const QByteArray &command);
    QStringList portsToTry();

    platform::SerialPort &m_port;
    int m_modemPort;
    std::function<bool(int)> m_wait;
    QByteArray m_replies;   // what arrived and was not looked at yet
};

}  // namespace tansy::paste
