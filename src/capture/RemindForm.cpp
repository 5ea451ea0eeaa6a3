/*
 * A modal, always-on-top dialog whose three buttons each close it through done() with their own
 * Choice value, so exec() tells the caller which one was pressed. Go to Quib brings the main
 * window back before closing. Turn off stores 1 in RemindWhenFull and writes the settings at once.
 * runReminder sounds the exclamation, then blocks in exec() until a button or the close box ends
 * the dialog.
 */
#include "capture/RemindForm.h"

#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tansy::capture {

// m_main is a QPointer, so goToQuib skips the main window if it has been destroyed meanwhile.
RemindForm::RemindForm(QWidget *mainWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(mainWindow)
{
    setWindowTitle(env().title);
    setModal(true);
    setObjectName(QStringLiteral("RemindForm"));

    Message = new QLabel(QStringLiteral("The multi-cliboard is now full."), this);
    Message->setAlignment(Qt::AlignCenter);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    GoBtn = new QPushButton(QStringLiteral("Go to Quib"), this);
    OffBtn = new QPushButton(QStringLiteral("Turn off this reminder"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(GoBtn);
    buttons->addWidget(OffBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Message);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { done(ChoiceOk); });
    connect(GoBtn, &QPushButton::clicked, this, &RemindForm::goToQuib);
    connect(OffBtn, &QPushButton::clicked, this, &RemindForm::turnOff);
}

void RemindForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        // Centring runs after the base showEvent, so rect() has the dialog's shown size; with no
        // primary screen the position is left as it is.
        move(area.center() - rect().center());
    }
}

void RemindForm::goToQuib()
{
    if (m_main) {
        // A minimized window under the tray setting is only shown again; otherwise it is restored,
        // raised, activated and, where the platform offers it, brought to the foreground by its
        // window id.
        if (settings().MinimizeToTray && m_main->isMinimized()) {
            hide();
            m_main->showNormal();
            m_main->show();
        } else {
            m_main->showNormal();
            m_main->raise();
            m_main->activateWindow();
            if (auto *windows = platform::current().windows)
                windows->bringToForeground(m_main->winId());
        }
    }
    done(ChoiceGoToQuib);
}

void RemindForm::turnOff()
{
    settings().RemindWhenFull = 1;
    writeSettings();
    done(ChoiceTurnOff);
}

void runReminder(QWidget *mainWindow)
{
    if (auto *sound = platform::current().sound)
        sound->exclamation();
    RemindForm form(mainWindow);
    form.exec();
}

}  // namespace tansy::capture
