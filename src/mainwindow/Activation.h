// Calling the main window up and putting it away. The activation key (a function key with a
// chosen modifier state) is watched by a poll of the whole keyboard's state, so it works while
// any other application has the focus; it starts the activation toggle, which minimises the
// window when it is in front and otherwise restores it and brings it forward (a refused
// activation is retried by pressing the key again). The unit also owns the window-level keys
// (Escape minimises; keys do nothing while minimised), minimising into the tray, the close box
// with the tray option, and the first-run flags.
#pragma once

#include "mainwindow/PastingKeys.h"
#include "mainwindow/WindowControls.h"
#include "platform/Platform.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QKeyEvent;

namespace tansy::mainwindow {

// The virtual key of the activation key setting (2 to 12: F2 to F12); 0 for None or a value
// out of range.
int activationVirtualKey(int functionKeySetting);

// Whether the modifiers held are exactly the chosen ones (0 none, 1 Ctrl, 2 Alt, 3 Ctrl + Alt);
// Shift is not looked at.
bool activationModifiersMatch(int modifierSetting, const platform::Keyboard::Modifiers &held);

// The activation key poll: one call per tick of its timer, whose interval it sets.
class FunctionKeyPoll {
public:
    static constexpr int StartIntervalMs = 50;
    static constexpr int HoldOffMs = 500;        // after a hit: one press toggles once
    static constexpr int AfterHoldOffMs = 30;

    // True when the chosen key went down with exactly the chosen modifiers since the last tick.
    bool poll(platform::Keyboard &keyboard, int functionKeySetting, int modifierSetting);
    int intervalMs() const { return m_interval; }

    // Where the keyboard tells of every key that moves, the poll may sleep after a second of
    // ticks without key news (and no hit waiting for its pause); the next news wakes it.
    static constexpr int QuietTicks = 1000 / StartIntervalMs;
    void keyNews() { m_ticksSinceKeyNews = 0; }
    bool maySleep() const { return m_ticksSinceKeyNews >= QuietTicks && !m_sawKey; }

private:
    bool m_sawKey = false;
    int m_interval = StartIntervalMs;
    int m_ticksSinceKeyNews = 0;
};

// What the activation toggle does in a situation.
enum class ToggleAction { Minimise, Nothing, BringForward };
struct ToggleSituation {
    bool minimised = false;
    platform::WindowId foreground = 0;
    platform::WindowId mainWindow = 0;
    bool foregroundIsOwn = false;                 // one of the program's windows
    platform::WindowId trayClickWindow = 0;       // in front when the tray icon was clicked
    platform::WindowId lastForeground = 0;        // as the monitor last saw it
};
ToggleAction toggleAction(const ToggleSituation &s);

// The window as the activation needs it beyond Qt's own calls.
class ActivationHost {
public:
    virtual ~ActivationHost() = default;
    virtual bool isOwnWindow(platform::WindowId window) = 0;
    // A display that may stay topmost when On Top is set (single column, compact).
    virtual bool keepsOnTop() = 0;
    // The tray icon is on show, so a minimised window can live in the tray alone.
    virtual bool trayIconShown() = 0;
};

class Activation : public QObject {
    Q_OBJECT
public:
    static constexpr int ToggleDelayMs = 100;
    static constexpr int MaxRetries = 5;

    Activation(QWidget &window, WindowControls &controls, PastingKeys &keys, ActivationHost &host);
    ~Activation() override;

    // Start-up and a change of the activation key: the poll runs unless the key is None.
    void activationKeyChanged();
    // The tray option changed to the task bar: a tray click is forgotten.
    void trayOptionChanged();

    // The toggle, 100 ms after being asked for (the timer runs once).
    void toggleSoon() { toggleTimer.start(); }
    void toggle();
    // A click on the tray icon: the window in front then stays out of the paste target.
    void trayClicked();

    void minimise();
    // Restores the window to normal and shows it (from the tray too).
    void restore();
    // Restored when minimised, then brought to the front (topmost for the moment of the switch,
    // and after it only in a display that keeps On Top). True when the window is in front.
    bool bringForward();
    // Minimised, or hidden in the tray.
    bool minimised() const;

    // Escape minimises; every key is used up while the window is minimised.
    bool handleKey(QKeyEvent *event);
    // Each monitor tick: the window in front.
    void foregroundSeen(platform::WindowId window)
    {
        if (window != 0)
            m_lastForeground = window;
    }
    platform::WindowId trayClickWindow() const { return m_trayClickWindow; }
    int retries() const { return m_retries; }

    // One tick of the activation key poll, and the keyboard's news that a key moved, which
    // wakes a sleeping poll.
    void pollTick();
    void keyNews();

    QTimer functionKeyTimer;   // the activation key poll
    QTimer toggleTimer;        // runs the toggle once

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::WindowId mainWindow() const;

    QWidget &m_window;
    WindowControls &m_controls;
    PastingKeys &m_keys;
    ActivationHost &m_host;
    FunctionKeyPoll m_poll;
    bool m_wakesOnKeys = false;
    int m_retries = 0;
    platform::WindowId m_trayClickWindow = 0;
    platform::WindowId m_lastForeground = 0;
};

}  // namespace tansy::mainwindow
