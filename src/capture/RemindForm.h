// The full-column reminder: a small modal, topmost window shown once when the Clipboard
// column becomes full.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace tansy::capture {

class RemindForm : public QDialog {
    Q_OBJECT
public:
    // The button that closed the window (exec() returns it; 0 when closed without a button).
    enum Choice { ChoiceOk = 1, ChoiceGoToQuib = 2, ChoiceTurnOff = 3 };

    explicit RemindForm(QWidget *mainWindow, QWidget *parent = nullptr);

    QLabel *Message;
    QPushButton *OKBtn;
    QPushButton *GoBtn;
    QPushButton *OffBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void goToQuib();
    void turnOff();
    QPointer<QWidget> m_main;
};

// Plays the exclamation sound, then shows the reminder modally.
void runReminder(QWidget *mainWindow);

}  // namespace tansy::capture
