// The dialling window: shows which part of the number is being dialled, offers "Continue
// Dialling" while parts remain (a "?" in the number splits it), closes itself 15 seconds after
// the last part was dialled, and hangs up whenever it closes. It dials through a modem on a
// serial port (ModemDialer); when no modem is found it says so and closes.
#pragma once

#include "paste/PhoneDialing.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tansy::paste {

class PhoneForm : public QDialog {
    Q_OBJECT
public:
    // `number`: the parts to dial, separated by "?". `modemPort` as in ModemDialer.
    PhoneForm(const QString &number, platform::SerialPort &port, int modemPort, QWidget *parent = nullptr);

    QLabel *progress = nullptr;          // "Dialing....." and the part
    QPushButton *continueButton = nullptr;   // "Continue Dialling"
    QTimer closeTimer;                   // 15 s after the last part, closes the window
    static constexpr int CloseAfterMs = 15000;

    // The next part, as "Continue Dialling", Enter or Space do while parts remain.
    void continueDialling();
    // The index of the part dialled last; -1 before the first.
    int partDialled() const { return m_index; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dialFirstPart();
    void showPart();
    void showFailures();

    bool m_closed = false;   // declared before the dialer, whose wait reads it
    ModemDialer m_dialer;
    QString m_number;
    QStringList m_parts;
    int m_index = -1;
    bool m_started = false;
    QTimer m_replyWatch;   // shows the modem's failure answers while the window is open
};

// The "Dial" action: through the desktop's telephony when the settings say so, else the
// dialling window, modally.
void dialWithSettings(const QString &number, QWidget *parent);

}  // namespace tansy::paste
