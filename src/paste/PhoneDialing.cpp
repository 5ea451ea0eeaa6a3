/*
 * Turns a detected phone line into dial strings and dials them, either as a tel: address opened by
 * the desktop shell or as Hayes commands to a serial modem. ModemDialer borrows the port and keeps
 * a buffer of replies not yet read. dialFirst probes ports and leaves the one it picks open, and
 * dialNext and failureReplies then work on that open port. hangUp, which the destructor also runs,
 * closes it. The wait callback is the only point where a probe can be cancelled.
 */
#include "paste/PhoneDialing.h"

#include "paste/DetectContent.h"
#include "platform/Platform.h"

#include <QUrl>

namespace tansy::paste {

namespace {

// Keeps the characters of text that appear in allowed, in their order. For example, "(555) 12-34"
// with the dial set gives "5551234".
QString keepOnly(const QString &text, QStringView allowed)
{
    QString out;
    for (QChar c : text)
        if (allowed.contains(c))
            out += c;
    return out;
}

// Appended by send to every command.
const QByteArray CommandEnd = QByteArrayLiteral("\r\n");

// The result codes that end a dialling attempt, as the modem words them with ATV1.
const QList<QByteArray> FailureCodes = {"NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER", "ERROR"};

}  // namespace

// For example, "*67 555-1234#" gives "*675551234#"; draggedNumber below drops "*" and "#" as well,
// giving "675551234".
QString dialNumber(const QString &detectedPhone) { return keepOnly(detectedPhone, u"1234567890,?*#"); }

QString draggedNumber(const QString &detectedPhone) { return keepOnly(detectedPhone, u"1234567890,?"); }

std::optional<QString> dialDropNumber(const QString &targetText, const QString &dragged)
{
    QString line = DetectContent(targetText).DetectedPhone;
    // keepOnly leaving the line unchanged proves every character is in the allowed set. A line
    // holding "*", "#" or letters therefore gives none.
    if (line.isEmpty() || line.size() > 60 || keepOnly(line, u"1234567890() -,?") != line)
        return std::nullopt;
    // Only one "?" is dropped on each side, so "555-1234?" and "?99" join as "555-1234?99", with
    // exactly one separator.
    if (line.endsWith(u'?'))
        line.chop(1);
    QString second = dragged;
    if (second.startsWith(u'?'))
        second.remove(0, 1);
    return line + u'?' + second;
}

QStringList numberParts(const QString &number) { return number.split(u'?'); }

bool TelephonyDial(const QString &number)
{
    QString error;
    // "#" and "?" are characters of the number, not the address's fragment and query.
    const QString address = QStringLiteral("tel:") + QString::fromLatin1(QUrl::toPercentEncoding(number, ",*"));
    // The check goes through dialNumber, so a number of only blanks and hyphens counts as empty.
    // The address is then built but never opened.
    if (dialNumber(number).isEmpty())
        error = QStringLiteral("The phone number is not valid.");
    else if (!platform::current().shell->openUrl(address))
        error = QStringLiteral("No telephony dialing application is running and none could be started.");
    if (error.isEmpty())
        return true;
    platform::current().dialogs->message(QStringLiteral("Error dialing number : ") + error, platform::Dialogs::Exclamation);
    return false;
}

// ---- the modem ---------------------------------------------------------------------------------

ModemDialer::ModemDialer(platform::SerialPort &port, int modemPort, std::function<bool(int)> wait)
    : m_port(port), m_modemPort(modemPort), m_wait(std::move(wait))
{
}

ModemDialer::~ModemDialer() { hangUp(); }

// A chosen port past the end of the device list gives an empty list, which dialFirst reports as
// NoModem. A value of 0 or below takes up to the first AutoFindPorts devices.
QStringList ModemDialer::portsToTry()
{
    const QStringList devices = m_port.devices();
    if (m_modemPort > 0)
        return m_modemPort <= devices.size() ? QStringList{devices[m_modemPort - 1]} : QStringList{};
    return devices.mid(0, AutoFindPorts);
}

bool ModemDialer::send(const QByteArray &command) { return m_port.write(command + CommandEnd); }

ModemDialer::Found ModemDialer::dialFirst(const QString &number)
{
    const QStringList ports = portsToTry();
    const bool chosen = m_modemPort > 0;
    // Set when any port was busy. It is reported only when no port answered as a modem.
    bool engaged = false;
    bool found = false;
    for (const QString &device : ports) {
        const auto opened = m_port.open(device);
        if (opened != platform::SerialPort::Opened::Yes) {
            engaged = engaged || opened == platform::SerialPort::Opened::Busy;
            continue;
        }
        // Stale input and the previous port's replies are dropped, so an "OK" left over from an
        // earlier port is not counted.
        m_port.discardInput();
        m_replies.clear();
        // A failed write skips the port, even when it is the chosen one.
        if (!send("ATV1Q0Z0")) {
            m_port.close();
            continue;
        }
        // Up to 350 ms for the answer; an "OK" ends the wait early.
        constexpr int Step = 25;
        // At most 350 / 25 = 14 waits of 25 ms each.
        for (int waited = 0; waited < ReplyWaitMs; waited += Step) {
            if (!m_wait(Step)) {
                m_port.close();   // the window closed or the program quits meanwhile
                return Found::Cancelled;
            }
            m_replies += m_port.readAvailable();
            if (m_replies.contains("OK"))
                break;
        }
        // A chosen port is taken even without an "OK"; an auto-found port must have answered.
        if (chosen || m_replies.contains("OK")) {
            found = true;
            break;
        }
        m_port.close();
    }
    if (!found)
        return engaged ? Found::Engaged : Found::NoModem;
    // Drops the probe's answers, so failureReplies reports only what follows the dial. dialNext's
    // result is not checked: Modem is returned even if that write fails.
    m_replies.clear();
    dialNext(number);
    return Found::Modem;
}

bool ModemDialer::dialNext(const QString &number)
{
    if (!m_port.isOpen())
        return false;
    return send("ATDT" + number.toLatin1() + ";");
}

void ModemDialer::hangUp()
{
    if (!m_port.isOpen())
        return;
    // Whether the write succeeded does not matter; the port is closed either way.
    send("ATH");
    m_port.close();
}

QString ModemDialer::failureReplies()
{
    if (m_port.isOpen())
        m_replies += m_port.readAvailable();
    QStringList failures;
    // Only whole lines; a line still arriving stays for the next call.
    const qsizetype lastBreak = m_replies.lastIndexOf('\n');
    if (lastBreak < 0)
        return {};
    const QByteArray whole = m_replies.left(lastBreak + 1);
    m_replies.remove(0, lastBreak + 1);
    for (const QByteArray &raw : whole.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (FailureCodes.contains(line))
            failures << QString::fromLatin1(line);
    }
    return failures.join(u'\n');
}

void ModemDialer::tellNotFound(Found found)
{
    // Modem needs no message, and Cancelled means the window is already closing.
    if (found == Found::Modem || found == Found::Cancelled)
        return;
    platform::current().sound->exclamation();
    platform::current().dialogs->message(found == Found::Engaged ? QStringLiteral(" The modem is engaged! ")
                                                                 : QStringLiteral(" Can't find a modem! "),
                                         platform::Dialogs::Exclamation);
}

}  // namespace tansy::paste
