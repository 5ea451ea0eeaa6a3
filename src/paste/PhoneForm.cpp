/*
 * A modal dialog that runs one dialling session through ModemDialer. Its first show schedules
 * dialFirstPart, which splits the number at "?" and dials the first part. "Continue Dialling",
 * Enter or Space then advance m_index through the parts. A 200 ms timer appends the modem's
 * failure answers to the label, and closeTimer rejects the window after the last part. Every close
 * passes through done, which sets m_closed (read by the dialer's wait to cancel a probe), stops
 * both timers and hangs up.
 */
#include "paste/PhoneForm.h"

#include "paste/Wait.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tansy::paste {

namespace {
const QString Dialing = QStringLiteral("Dialing.....");
constexpr int ReplyWatchMs = 200;
}  // namespace

PhoneForm::PhoneForm(const QString &number, platform::SerialPort &port, int modemPort, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialer(port, modemPort, [this](int ms) { return Wait(ms) && !m_closed; }), m_number(number)
{
    setObjectName(QStringLiteral("PhoneForm"));
    setWindowTitle(env().title);
    setModal(true);
    progress = new QLabel(this);
    progress->setObjectName(QStringLiteral("PhoneProgress"));
    progress->setAlignment(Qt::AlignCenter);
    QFont bold = progress->font();
    bold.setBold(true);
    progress->setFont(bold);
    progress->setMinimumWidth(260);
    continueButton = new QPushButton(QStringLiteral("Continue Dialling"), this);
    continueButton->setObjectName(QStringLiteral("ContinueDialling"));
    // Enter is handled by keyPressEvent rather than by the dialog's default-button mechanism.
    continueButton->setAutoDefault(false);
    continueButton->setFocusPolicy(Qt::NoFocus);   // Enter and Space come to the window
    continueButton->hide();
    connect(continueButton, &QPushButton::clicked, this, &PhoneForm::continueDialling);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(progress);
    layout->addWidget(continueButton, 0, Qt::AlignHCenter);

    closeTimer.setSingleShot(true);
    closeTimer.setInterval(CloseAfterMs);
    // reject goes through done, so the timeout also hangs up.
    connect(&closeTimer, &QTimer::timeout, this, &QDialog::reject);
    m_replyWatch.setInterval(ReplyWatchMs);
    connect(&m_replyWatch, &QTimer::timeout, this, &PhoneForm::showFailures);

    adjustSize();
    // The window is centred on the primary screen; without one it stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void PhoneForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started keeps a second show, such as after a minimise, from dialling again.
    if (!m_started) {
        m_started = true;
        // Once the window is up: its waits let events run, so it paints meanwhile.
        QTimer::singleShot(0, this, &PhoneForm::dialFirstPart);
    }
}

void PhoneForm::showPart()
{
    // value gives an empty string when m_index is out of range.
    progress->setText(Dialing + m_parts.value(m_index));
    // For example, with parts {"555", "12"}, index 0 shows the button, and index 1 hides it and
    // starts the 15 s countdown. With one part the countdown starts before the modem search, and
    // dialFirstPart stops it if none is found.
    if (m_index + 1 < m_parts.size()) {
        continueButton->show();
    } else {
        continueButton->hide();
        closeTimer.start();
    }
}

void PhoneForm::dialFirstPart()
{
    m_parts = numberParts(m_number);
    // The number is needed only as parts from here on.
    m_number.clear();
    m_index = 0;
    showPart();
    // split always returns at least one element, so m_parts[0] exists.
    const auto found = m_dialer.dialFirst(m_parts[0]);
    // done has already run or Wait failed, so there is nothing to reject.
    if (found == ModemDialer::Found::Cancelled)
        return;   // closed while the modem was looked for
    if (found != ModemDialer::Found::Modem) {
        closeTimer.stop();
        ModemDialer::tellNotFound(found);
        reject();
        return;
    }
    m_replyWatch.start();
}

void PhoneForm::continueDialling()
{
    // Guards against a call before dialFirstPart (index -1) and past the last part.
    if (m_index < 0 || m_index + 1 >= m_parts.size())
        return;
    ++m_index;
    showPart();
    // The new part is shown even when the write fails; the note is appended beneath it.
    if (!m_dialer.dialNext(m_parts[m_index]))
        progress->setText(progress->text() + QStringLiteral("\nThe modem did not take the number."));
}

void PhoneForm::showFailures()
{
    const QString failures = m_dialer.failureReplies();
    if (!failures.isEmpty())
        progress->setText(progress->text() + u'\n' + failures);
}

void PhoneForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The key is accepted even when the button is hidden, so it never reaches QDialog.
        if (continueButton->isVisible())
            continueDialling();
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void PhoneForm::done(int result)
{
    // Set first, so a wait still running inside dialFirst's nested event loop returns false at its
    // next step.
    m_closed = true;
    closeTimer.stop();
    m_replyWatch.stop();
    // A no-op when no port is open.
    m_dialer.hangUp();
    QDialog::done(result);
}

void dialWithSettings(const QString &number, QWidget *parent)
{
    // TelephonyDial shows its own error message, so its result is not needed here.
    if (settings().UseWindowsDialer != 0) {
        TelephonyDial(number);
        return;
    }
    platform::SerialPort *port = platform::current().serial;
    // Without a serial port nothing happens, and no message is shown.
    if (!port)
        return;
    // exec blocks until done. The dialer's destructor then calls hangUp again, which finds the
    // port closed.
    PhoneForm form(number, *port, settings().ModemPort, parent);
    form.exec();
}

}  // namespace tansy::paste
