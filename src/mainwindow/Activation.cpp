#include "mainwindow/Activation.h"

#include "paste/Keysend.h"
#include "startup/Settings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tansy::mainwindow {

namespace {
constexpr int VirtualKeyF1 = 0x70;

// Minimising puts the window into the tray: the option is on and a tray icon is on show.
bool minimisesIntoTray(ActivationHost &host) { return settings().MinimizeToTray != 0 && host.trayIconShown(); }
}

int activationVirtualKey(int functionKeySetting)
{
    if (functionKeySetting < 2 || functionKeySetting > 12)
        return 0;
    return VirtualKeyF1 + functionKeySetting - 1;
}

bool activationModifiersMatch(int modifierSetting, const platform::Keyboard::Modifiers &held)
{
    const bool wantCtrl = modifierSetting == 1 || modifierSetting == 3;
    const bool wantAlt = modifierSetting == 2 || modifierSetting == 3;
    return held.ctrl == wantCtrl && held.alt == wantAlt;
}

bool FunctionKeyPoll::poll(platform::Keyboard &keyboard, int functionKeySetting, int modifierSetting)
{
    ++m_ticksSinceKeyNews;
    // A tick of pause between two hits.
    if (m_sawKey) {
        m_sawKey = false;
        m_interval = AfterHoldOffMs;
        return false;
    }
    const int vk = activationVirtualKey(functionKeySetting);
    if (!vk)
        return false;
    m_sawKey = (keyboard.asyncKeyState(vk) & 0x8001) != 0;
    if (!m_sawKey || !activationModifiersMatch(modifierSetting, keyboard.modifiersAtPress(vk)))
        return false;
    m_interval = HoldOffMs;
    return true;
}

ToggleAction toggleAction(const ToggleSituation &s)
{
    if (s.minimised)
        return ToggleAction::BringForward;
    // A tray click while the window was in front took the focus to the tray's host.
    if (s.trayClickWindow != 0 && s.foreground == s.trayClickWindow && s.lastForeground == s.mainWindow)
        return ToggleAction::Minimise;
    if (s.foregroundIsOwn)
        return s.foreground == s.mainWindow ? ToggleAction::Minimise : ToggleAction::Nothing;
    return ToggleAction::BringForward;
}

Activation::Activation(QWidget &window, WindowControls &controls, PastingKeys &keys, ActivationHost &host)
    : m_window(window), m_controls(controls), m_keys(keys), m_host(host)
{
    functionKeyTimer.setInterval(FunctionKeyPoll::StartIntervalMs);
    connect(&functionKeyTimer, &QTimer::timeout, this, &Activation::pollTick);
    m_wakesOnKeys = platform::current().keyboard->notifyKeyNews([this] { keyNews(); });
    toggleTimer.setInterval(ToggleDelayMs);
    toggleTimer.setSingleShot(true);
    connect(&toggleTimer, &QTimer::timeout, this, &Activation::toggle);
    m_window.installEventFilter(this);
    m_controls.focusHolder->installEventFilter(this);
}

Activation::~Activation()
{
    if (m_wakesOnKeys)
        platform::current().keyboard->notifyKeyNews({});
}

platform::WindowId Activation::mainWindow() const { return platform::WindowId(m_window.winId()); }

void Activation::activationKeyChanged()
{
    if (settings().FunctionKey == 1)
        functionKeyTimer.stop();
    else
        functionKeyTimer.start();
}

void Activation::trayOptionChanged()
{
    if (settings().MinimizeToTray == 0)
        m_trayClickWindow = 0;
}

void Activation::pollTick()
{
    const Settings &s = settings();
    const bool hit = m_poll.poll(*platform::current().keyboard, s.FunctionKey, s.FunctionKeyModifier);
    functionKeyTimer.setInterval(m_poll.intervalMs());
    if (m_wakesOnKeys && m_poll.maySleep())
        functionKeyTimer.stop();
    if (!hit)
        return;
    if (s.PastingKeysHidden != 0) {
        // The key brings the labels back; a window already in front stays there.
        m_keys.showAgain();
        if (platform::current().windows->foreground() == mainWindow() && !minimised())
            return;
    }
    toggleSoon();
}

void Activation::keyNews()
{
    if (settings().FunctionKey == 1)
        return;
    m_poll.keyNews();
    if (!functionKeyTimer.isActive()) {
        functionKeyTimer.start();
        pollTick();   // a press is seen now, not a tick later
    }
}

void Activation::trayClicked()
{
    // A tray host that took the focus with the click must not become the paste target.
    const platform::WindowId front = platform::current().windows->foreground();
    m_trayClickWindow = front != m_lastForeground && !m_host.isOwnWindow(front) ? front : 0;
    toggleSoon();
}

void Activation::toggle()
{
    toggleTimer.stop();
    auto &windows = *platform::current().windows;
    const platform::WindowId main = mainWindow();
    ToggleSituation now;
    now.minimised = minimised();
    now.foreground = windows.foreground();
    now.mainWindow = main;
    now.foregroundIsOwn = now.foreground != 0 && m_host.isOwnWindow(now.foreground);
    now.trayClickWindow = m_trayClickWindow;
    now.lastForeground = m_lastForeground;
    switch (toggleAction(now)) {
    case ToggleAction::Minimise:
        minimise();
        return;
    case ToggleAction::Nothing:
        return;
    case ToggleAction::BringForward:
        break;
    }
    if (bringForward())
        return;
    // The desktop refused: the activation key pressed again runs the toggle again.
    const int key = settings().FunctionKey;
    if (++m_retries <= MaxRetries && activationVirtualKey(key))
        paste::SendKeyString(QStringLiteral("{F%1}").arg(key), 0);
}

bool Activation::bringForward()
{
    auto &windows = *platform::current().windows;
    const platform::WindowId main = mainWindow();
    if (minimised())
        restore();
    windows.setTopmost(main, true);
    windows.bringToForeground(main);
    if (!(m_host.keepsOnTop() && settings().OnTop != 0))
        windows.setTopmost(main, false);

    const platform::WindowId front = windows.foreground();
    if (front == 0 || !m_host.isOwnWindow(front))
        return false;
    m_retries = 0;
    if (front == main)
        m_lastForeground = main;
    return true;
}

void Activation::minimise()
{
    if (!m_window.isVisible())
        return;
    if (minimisesIntoTray(m_host)) {
        // Straight into the tray: a window iconified first and then withdrawn can receive the
        // window manager's late iconic state after it is shown again, and vanish once more.
        m_window.hide();
        return;
    }
    m_window.showMinimized();
}

void Activation::restore()
{
    m_window.showNormal();
    m_window.raise();
}

bool Activation::minimised() const { return m_window.isMinimized() || !m_window.isVisible(); }

bool Activation::handleKey(QKeyEvent *event)
{
    if (minimised()) {
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        minimise();
        event->accept();
        return true;
    }
    return false;
}

bool Activation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::WindowStateChange && m_window.isMinimized() && minimisesIntoTray(m_host)) {
            // Minimised into the tray: the window leaves the task bar.
            QTimer::singleShot(0, &m_window, [this] {
                if (m_window.isMinimized())
                    m_window.hide();
            });
        } else if (event->type() == QEvent::Close && settings().MinimizeToTray != 0 && m_host.trayIconShown()) {
            // With the tray option the close box puts the window away; the tray menu ends the program.
            event->ignore();
            minimise();
            return true;
        }
    } else if (watched == m_controls.focusHolder && event->type() == QEvent::FocusIn && settings().FirstRunDone == 0) {
        Settings &s = settings();
        s.FirstRunDone = 1;
        s.StartMinimized = 1;
        writeSettings();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tansy::mainwindow
