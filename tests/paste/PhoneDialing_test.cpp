// Dialling: the numbers dialled, the modem exchange against a fake port, and the whole exchange
// through the real termios port against a modem played over a pseudo-terminal pair (socat).
#include "paste/PhoneDialing.h"
#include "paste/PhoneForm.h"
#include "paste/Wait.h"
#include "platform/SerialPort.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tansy::paste {
namespace {

using platform::SerialPort;

// Lets events run until `done` holds, for up to `ms`; whether it holds.
bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        Wait(10);
    // Asks `done` once more after the loop, so a condition that became true during the last Wait
    // still counts even when the time has run out.
    return done();
}
using Event = platform::fake::FakeSerialPort::Event;

// The dialling window over `port` finds no modem: it tells `message` and closes.
void expectToldAndClosed(platform::fake::FakeDialogs &dialogs, SerialPort &port, const QString &message)
{
    // The form starts looking for a modem once it is shown; its failure path shows one message and
    // then hides the window.
    PhoneForm form("5551234", port, 0, nullptr);
    form.show();
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
    // Exactly one dialog must appear: the failure message, with nothing shown before it.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, message);
}

// dialNumber drops brackets, blanks and dashes but keeps "?", "*", "#" and ",". draggedNumber also
// drops "*" and "#": "*72 555,,12#" becomes "72555,,12".
TEST(PhoneNumbers, DialledCharacters)
{
    struct Case {
        const char *phoneLine, *dialled, *dragged;
    } cases[] = {
        {"(555) 123-4567", "5551234567", "5551234567"},
        {"555-1234?5678", "5551234?5678", "5551234?5678"},
        {"*72 555,,12#", "*72555,,12#", "72555,,12"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dialNumber(c.phoneLine), c.dialled) << c.phoneLine;
        EXPECT_EQ(draggedNumber(c.phoneLine), c.dragged) << c.phoneLine;
    }
    // numberParts splits at each "?", so a trailing "?" leaves an empty third part. A number
    // without "?" stays as one part.
    EXPECT_EQ(numberParts("555?1234?"), (QStringList{"555", "1234", ""}));
    EXPECT_EQ(numberParts("5551234"), QStringList{"5551234"});
}

TEST(PhoneNumbers, DroppedNumberFollowsTheTargetsNumber)
{
    struct Case {
        const char *targetText, *dragged;
        // nullopt where the target's text gives no card access number to join the dragged one to.
        std::optional<QString> number;
    } cases[] = {
        // The target's line as written, then the dragged number.
        {"Calling card\r\n1 (800) 555-0100", "5551234", QString("1 (800) 555-0100?5551234")},
        // One "?" each at the join dropped.
        {"0800 123?", "?5551234", QString("0800 123?5551234")},
        // A line with "*" or "#" is a number to dial but not a card access number.
        {"*72 555", "5551234", std::nullopt},
        {"no number here", "5551234", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dialDropNumber(c.targetText, c.dragged), c.number) << c.targetText;
}

// The fixture's `fake` platform records the URLs handed to the desktop shell and every dialog
// shown.
class TelephonyTest : public test::TempHomeTest {};

TEST_F(TelephonyTest, HandsATelAddressToTheDesktopAndTellsFailures)
{
    // In the tel: address "#" becomes %23 and "?" becomes %3F, so both survive as part of the
    // number.
    EXPECT_TRUE(TelephonyDial("555#1?2"));
    ASSERT_EQ(fake.shell.openedUrls.size(), 1u);
    EXPECT_EQ(fake.shell.openedUrls.back(), "tel:555%231%3F2");

    // When the shell refuses the URL, or the number is empty, the call returns false and shows one
    // dialog each. The two messages differ by cause.
    fake.shell.openUrlSucceeds = false;
    EXPECT_FALSE(TelephonyDial("5551234"));
    EXPECT_FALSE(TelephonyDial(""));
    ASSERT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.startsWith("Error dialing number : No telephony dialing application"));
    EXPECT_EQ(fake.dialogs.shown[1].text, "Error dialing number : The phone number is not valid.");
}

// ---- the modem exchange against the fake port --------------------------------------------------

class ModemDialerTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The devices are searched in this order, so the search meets a silent port before the
        // modem and another after it.
        fake.serial.deviceNames = {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1"};
        // Only ttyS0 is a modem.
        fake.serial.answer = [](const QString &device, const QByteArray &) {
            // An empty reply stands for a port that never answers the initialisation command.
            return device == "/dev/ttyS0" ? QByteArray("\r\nOK\r\n") : QByteArray();
        };
    }
    // Handed to ModemDialer as its wait: it returns true at once for any duration, so the fake
    // exchange takes no real time.
    std::function<bool(int)> noWait = [](int) { return true; };
};

TEST_F(ModemDialerTest, AutoFindSkipsPortsThatDoNotAnswerOk)
{
    {
        // The inner block ends the dialer's life before the events are compared, so its hang-up
        // and close are in the record.
        ModemDialer dialer(fake.serial, 0, noWait);
        EXPECT_EQ(dialer.dialFirst("555"), ModemDialer::Found::Modem);
        EXPECT_TRUE(dialer.dialNext("1234"));
    }   // hangs up as it goes
    // ttyUSB0 is opened, gets the init string, stays silent and is closed. ttyS0 answers OK, dials
    // both parts and is hung up with ATH. ttyS1 is never opened. The trailing ";" of a Hayes ATDT
    // command keeps the modem in command mode, which is what lets a second ATDT go out on the same
    // open port.
    const std::vector<Event> expected = {
        {"/dev/ttyUSB0", "", Event::Open},          {"/dev/ttyUSB0", "ATV1Q0Z0\r\n", Event::Write},
        {"/dev/ttyUSB0", "", Event::Close},         {"/dev/ttyS0", "", Event::Open},
        {"/dev/ttyS0", "ATV1Q0Z0\r\n", Event::Write}, {"/dev/ttyS0", "ATDT555;\r\n", Event::Write},
        {"/dev/ttyS0", "ATDT1234;\r\n", Event::Write}, {"/dev/ttyS0", "ATH\r\n", Event::Write},
        {"/dev/ttyS0", "", Event::Close},
    };
    EXPECT_EQ(fake.serial.events, expected);
}

TEST_F(ModemDialerTest, AChosenPortIsUsedWhateverItAnswers)
{
    // A nonzero choice counts devices from 1, and the chosen port is dialled without waiting for
    // an OK.
    ModemDialer dialer(fake.serial, 3, noWait);   // the third device, silent
    EXPECT_EQ(dialer.dialFirst("555"), ModemDialer::Found::Modem);
    EXPECT_EQ(fake.serial.events.back(), (Event{"/dev/ttyS1", "ATDT555;\r\n", Event::Write}));

    ModemDialer beyond(fake.serial, 7, noWait);   // no seventh device
    // Any choice past the last listed device finds nothing.
    EXPECT_EQ(beyond.dialFirst("555"), ModemDialer::Found::NoModem);
}

TEST_F(ModemDialerTest, NoModemOrABusyPortIsToldAndNothingDialled)
{
    // With no answers at all, every port is silent and the search ends with NoModem.
    fake.serial.answer = nullptr;
    ModemDialer silent(fake.serial, 0, noWait);
    EXPECT_EQ(silent.dialFirst("555"), ModemDialer::Found::NoModem);
    // ttyS0 and ttyUSB0 are still silent, but the busy ttyS1 turns the result into Engaged rather
    // than NoModem.
    fake.serial.openResults["/dev/ttyS1"] = SerialPort::Opened::Busy;
    ModemDialer engaged(fake.serial, 0, noWait);
    EXPECT_EQ(engaged.dialFirst("555"), ModemDialer::Found::Engaged);
    // Neither search may have sent a dial command to any port.
    for (const Event &e : fake.serial.events)
        EXPECT_FALSE(e.written.startsWith("ATDT")) << e.written.constData();

    // The dialling window tells it and closes.
    expectToldAndClosed(fake.dialogs, fake.serial, " The modem is engaged! ");
    // The engaged message is accompanied by one exclamation sound.
    EXPECT_EQ(fake.sound.exclamations, 1);
}

TEST_F(ModemDialerTest, ClosingTheWindowWhileTheModemIsSoughtDialsNothing)
{
    fake.serial.answer = nullptr;   // every port takes its whole wait
    // Unlike the ModemDialer tests, this form is not given noWait, so each port takes its real
    // reply wait.
    PhoneForm form("555", fake.serial, 0, nullptr);
    QTimer::singleShot(100, &form, &QDialog::reject);   // closed while the first port is asked
    form.show();
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
    // After the window closes the port must be closed and no message shown.
    EXPECT_FALSE(fake.serial.isOpen());
    EXPECT_TRUE(fake.dialogs.shown.empty());
    // A single open shows the search stopped at the first port instead of going on to the others
    // after the window closed.
    int opens = 0;
    for (const Event &e : fake.serial.events) {
        opens += e.kind == Event::Open;
        EXPECT_FALSE(e.written.startsWith("ATDT")) << e.written.constData();
    }
    EXPECT_EQ(opens, 1);
}

// ---- the real port against a modem on a pseudo-terminal --------------------------------------

// A pseudo-terminal pair joined by socat: the program's side ("modem") and the modem's side,
// where a thread answers each command line as a Hayes modem would and records it.
class PlayedModem {
public:
    // The answer sent back to ATDT lines; every other command gets "OK".
    explicit PlayedModem(QByteArray dialAnswer = "OK") : m_dialAnswer(std::move(dialAnswer)) {}
    ~PlayedModem()
    {
        // The thread is stopped and joined before m_fd is closed, because the thread keeps reading
        // that descriptor until it sees m_stop.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_socat.state() != QProcess::NotRunning) {
            // socat gets 5 s to end after terminate and is killed if it has not.
            m_socat.terminate();
            if (!m_socat.waitForFinished(5000))
                m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

    // Starts socat and the answering thread; false (with the reason) when it could not.
    bool start(bool answers, QString &why)
    {
        // socat's error output goes straight to the test's own error stream, where failures can be
        // seen.
        m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Two raw pseudo-terminals without echo, linked in the temporary folder, so the bytes pass
        // unchanged and commands are not echoed back to the program.
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + programSide(),
                                               QStringLiteral("pty,raw,echo=0,link=") + modemSide()});
        if (!m_socat.waitForStarted(5000)) {
            why = QStringLiteral("socat did not start: ") + m_socat.errorString();
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        // socat creates the links after it starts, so this waits up to 10 s for both to exist.
        while (!(QFileInfo::exists(programSide()) && QFileInfo::exists(modemSide())) && clock.elapsed() < 10000)
            Wait(20);
        // O_NONBLOCK lets the read loop in run end once no byte is waiting. O_NOCTTY keeps the
        // terminal from becoming the test process's controlling terminal.
        m_fd = ::open(QFile::encodeName(modemSide()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0) {
            why = QStringLiteral("the pseudo-terminals did not appear");
            return false;
        }
        // The thread starts only once m_fd is valid.
        m_thread = std::thread([this, answers] { run(answers); });
        return true;
    }
    QString programSide() const { return m_dir.filePath(QStringLiteral("program")); }
    QString modemSide() const { return m_dir.filePath(QStringLiteral("modem")); }
    QStringList commands()
    {
        // Returns a copy taken under the lock, since the thread appends to the list at the same
        // time.
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }

private:
    void run(bool answers)
    {
        QByteArray line;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The 20 ms poll timeout bounds how long the thread takes to notice m_stop.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char c;
            // Reads byte by byte until no byte is left, which the non-blocking descriptor reports
            // as a failed read.
            while (::read(m_fd, &c, 1) == 1) {
                if (c == '\n') {
                    // trimmed() removes the "\r" of "\r\n", so "ATV1Q0Z0\r\n" is recorded as
                    // "ATV1Q0Z0".
                    const QByteArray command = line.trimmed();
                    line.clear();
                    {
                        QMutexLocker lock(&m_mutex);
                        m_commands << QString::fromLatin1(command);
                    }
                    // A played modem that does not answer still records each line but writes
                    // nothing back.
                    if (answers) {
                        const QByteArray reply = command.startsWith("ATDT") ? m_dialAnswer : QByteArray("OK");
                        // The reply is framed with "\r\n" before and after, as a Hayes modem does
                        // in verbose mode.
                        const QByteArray bytes = "\r\n" + reply + "\r\n";
                        [[maybe_unused]] auto n = ::write(m_fd, bytes.constData(), size_t(bytes.size()));
                    }
                } else {
                    line += c;
                }
            }
        }
    }

    QTemporaryDir m_dir;
    QProcess m_socat;
    QByteArray m_dialAnswer;
    // The modem side's descriptor; it stays -1 until start opens it.
    int m_fd = -1;
    std::thread m_thread;
    // Atomic because the destructor sets it while the thread reads it.
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
    QStringList m_commands;
};

class ModemOverPtyTest : public test::TempHomeTest {
protected:
    // Starts the played modem; false (the test failed) when it could not.
    static bool started(PlayedModem &modem, bool answers = true)
    {
        QString why;
        const bool ok = modem.start(answers, why);
        // A failed start fails the test with socat's reason; callers then return at once.
        EXPECT_TRUE(ok) << why.toStdString();
        return ok;
    }
    // Waits up to 10 s until the modem has received `count` command lines.
    static bool receives(PlayedModem &modem, int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (modem.commands().size() < count && clock.elapsed() < 10000)
            Wait(20);
        // Checked once more after the loop so that a last command arriving on time still counts.
        return modem.commands().size() >= count;
    }
};

TEST_F(ModemOverPtyTest, DialsEachPartAfterContinueAndHangsUpOnClose)
{
    PlayedModem modem;
    if (!started(modem))
        return;
    // The first device does not exist, so the search has to move on to the pseudo-terminal.
    platform::TermiosSerialPort port({QStringLiteral("/nonexistent/ttyS0"), modem.programSide()});

    // "555-1234?5678" is dialled as "5551234?5678", which is two parts.
    auto form = std::make_unique<PhoneForm>(dialNumber("555-1234?5678"), port, 0, nullptr);
    form->show();
    ASSERT_TRUE(receives(modem, 2)) << modem.commands().join(' ').toStdString();
    EXPECT_EQ(modem.commands(), (QStringList{"ATV1Q0Z0", "ATDT5551234;"}));
    // After the first part, the window offers Continue and has not started closing.
    EXPECT_EQ(form->progress->text(), "Dialing.....5551234");
    EXPECT_TRUE(form->continueButton->isVisible());
    EXPECT_FALSE(form->closeTimer.isActive());

    // The second part waits for the user.
    Wait(3 * ModemDialer::ReplyWaitMs);
    EXPECT_EQ(modem.commands().size(), 2);

    // Return acts as Continue and sends the second and last part.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(receives(modem, 3));
    EXPECT_EQ(modem.commands().last(), "ATDT5678;");
    EXPECT_EQ(form->progress->text(), "Dialing.....5678");
    EXPECT_FALSE(form->continueButton->isVisible());
    // After the last part, Continue is hidden and the window will close itself after 15 s.
    EXPECT_TRUE(form->closeTimer.isActive());
    EXPECT_EQ(form->closeTimer.interval(), 15000);

    form->closeTimer.setInterval(1);   // the close timer's end, without its 15 s
    form->closeTimer.start();
    EXPECT_TRUE(waitUntil([&] { return !form->isVisible(); }));
    ASSERT_TRUE(receives(modem, 4));
    // Closing hangs up with ATH and closes the port.
    EXPECT_EQ(modem.commands().last(), "ATH");
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemOverPtyTest, ShowsAFailedCall)
{
    PlayedModem modem("NO CARRIER");
    if (!started(modem))
        return;
    platform::TermiosSerialPort port({modem.programSide()});
    // Device 1 is the only listed device, the played modem that answers ATDT with NO CARRIER.
    PhoneForm form("555", port, 1, nullptr);
    form.show();
    EXPECT_TRUE(waitUntil([&] { return form.progress->text().endsWith("NO CARRIER"); }, 10000));
    // The progress text shows the dialled number, then the modem's reply on its own line.
    EXPECT_EQ(form.progress->text(), "Dialing.....555\nNO CARRIER");
    form.reject();
}

TEST_F(ModemOverPtyTest, APortHeldByAnotherProgramIsEngaged)
{
    PlayedModem modem;
    if (!started(modem))
        return;
    // A second open of the same device, held by another port, is what makes this port engaged.
    platform::TermiosSerialPort other({modem.programSide()});
    ASSERT_EQ(other.open(modem.programSide()), SerialPort::Opened::Yes);
    platform::TermiosSerialPort port({modem.programSide()});
    expectToldAndClosed(fake.dialogs, port, " The modem is engaged! ");
    // The engaged port is not written to.
    EXPECT_TRUE(modem.commands().isEmpty());
}

TEST_F(ModemOverPtyTest, ASilentPortIsNoModem)
{
    PlayedModem modem;
    if (!started(modem, false))
        return;
    platform::TermiosSerialPort port({modem.programSide()});
    // Only the init string reaches the silent modem; no dial command follows it.
    expectToldAndClosed(fake.dialogs, port, " Can't find a modem! ");
    EXPECT_EQ(modem.commands(), QStringList{"ATV1Q0Z0"});
}

TEST(SerialDevices, UsbModemsFirstInNumberOrderThenBuiltInPorts)
{
    QTemporaryDir dev;
    // Empty files in a temporary folder stand in for device nodes.
    for (const char *name : {"ttyS1", "ttyUSB10", "ttyACM0", "ttyUSB2", "ttyS0", "ttyUSBx", "ttyS20", "tty0"}) {
        QFile f(dev.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString d = dev.path() + "/";
    // USB ports come in number order (2 before 10), then ttyACM0, then ttyS0 and ttyS1. ttyUSBx,
    // ttyS20 and tty0 exist but are not listed.
    EXPECT_EQ(platform::presentSerialDevices(dev.path()),
              (QStringList{d + "ttyUSB2", d + "ttyUSB10", d + "ttyACM0", d + "ttyS0", d + "ttyS1"}));
}

}  // namespace
}  // namespace tansy::paste
