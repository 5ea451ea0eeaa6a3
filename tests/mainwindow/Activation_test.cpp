// The activation key poll, the activation toggle, Escape, the close box and the tray.
#include "mainwindow/MainWindowTestSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMenu>

using namespace tansy;
using namespace tansy::mainwindow;
using Mods = platform::Keyboard::Modifiers;

namespace {
constexpr int VK_F9 = 0x78;
}

class FunctionKeyPollTest : public test::TempHomeTest {};

TEST_F(FunctionKeyPollTest, OnlyTheChosenKeyWithExactlyTheChosenModifiersHits)
{
    struct Case {
        int modifierSetting;
        Mods held;
        bool hit;
    };
    const Mods none, ctrl{true, false, false}, alt{false, true, false}, ctrlAlt{true, true, false},
        ctrlShift{true, false, true};
    const Case cases[] = {
        {1, none, false}, {1, ctrl, true},     {1, ctrlAlt, false}, {1, alt, false}, {1, ctrlShift, true},
        {0, none, true},  {0, ctrl, false},    {2, alt, true},      {2, ctrl, false}, {3, ctrlAlt, true},
        {3, ctrl, false},
    };
    for (const Case &c : cases) {
        for (bool quickTap : {false, true}) {
            platform::fake::FakeKeyboard keyboard;
            if (quickTap) {
                keyboard.tap(VK_F9, c.held);   // over before the poll looks
            } else {
                keyboard.down[VK_F9] = true;
                keyboard.down[0x11] = c.held.ctrl;
                keyboard.down[0x12] = c.held.alt;
                keyboard.down[0x10] = c.held.shift;
            }
            FunctionKeyPoll poll;
            EXPECT_EQ(poll.poll(keyboard, 9, c.modifierSetting), c.hit)
                << "modifier setting " << c.modifierSetting << " ctrl " << c.held.ctrl << " alt " << c.held.alt
                << (quickTap ? " (quick tap)" : " (held)");
        }
    }
}

TEST_F(FunctionKeyPollTest, AHitHoldsOffSoOnePressTogglesOnce)
{
    platform::fake::FakeKeyboard keyboard;
    FunctionKeyPoll poll;
    EXPECT_FALSE(poll.poll(keyboard, 9, 0));   // nothing pressed
    EXPECT_EQ(poll.intervalMs(), 50);
    keyboard.down[VK_F9] = true;
    EXPECT_FALSE(poll.poll(keyboard, 10, 0));   // another key chosen (F10)
    EXPECT_TRUE(poll.poll(keyboard, 9, 0));
    EXPECT_EQ(poll.intervalMs(), 500);
    // Still held at the end of the hold-off: one tick of pause, then it counts again.
    EXPECT_FALSE(poll.poll(keyboard, 9, 0));
    EXPECT_EQ(poll.intervalMs(), 30);
    EXPECT_TRUE(poll.poll(keyboard, 9, 0));
    keyboard.down[VK_F9] = false;
    EXPECT_FALSE(poll.poll(keyboard, 9, 0));
    EXPECT_FALSE(poll.poll(keyboard, 9, 0));
    EXPECT_FALSE(poll.poll(keyboard, 1, 0));   // None
    EXPECT_EQ(activationVirtualKey(2), 0x71);
    EXPECT_EQ(activationVirtualKey(12), 0x7B);
    EXPECT_EQ(activationVirtualKey(13), 0);
}

TEST(ToggleActionTest, MinimisesOnlyAWindowInFront)
{
    const platform::WindowId main = 10, dialog = 11, other = 20, tray = 30;
    struct Case {
        const char *what;
        ToggleSituation s;
        ToggleAction action;
    };
    const Case cases[] = {
        {"minimised", {true, other, main, false, 0, other}, ToggleAction::BringForward},
        {"minimised, itself in front", {true, main, main, true, 0, main}, ToggleAction::BringForward},
        {"in front", {false, main, main, true, 0, main}, ToggleAction::Minimise},
        {"a dialog of ours in front", {false, dialog, main, true, 0, main}, ToggleAction::Nothing},
        {"behind another window", {false, other, main, false, 0, other}, ToggleAction::BringForward},
        {"tray click while in front", {false, tray, main, false, tray, main}, ToggleAction::Minimise},
        {"tray click while behind", {false, tray, main, false, tray, other}, ToggleAction::BringForward},
        {"nothing in front", {false, 0, main, false, 0, other}, ToggleAction::BringForward},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toggleAction(c.s), c.action) << c.what;
}

class ActivationTest : public test::MainWindowTest {
protected:
    static constexpr platform::WindowId Other = 77;
    Edit &chooseCtrlF9()
    {
        settings().FunctionKey = 9;
        settings().FunctionKeyModifier = 1;
        fake.windows.foregroundWindow = Other;
        return window();
    }
    // The user presses the activation key; the toggle runs when the poll asked for it.
    void pressActivationKey(Edit &w, Mods held = {true, false, false})
    {
        fake.keyboard.tap(VK_F9, held);
        w.activation().pollTick();
        if (w.activation().toggleTimer.isActive())
            w.activation().toggle();
        w.activation().pollTick();   // the hold-off's pause
    }
};

TEST_F(ActivationTest, CtrlF9BringsTheWindowForwardAndMinimisesItAgain)
{
    Edit &w = chooseCtrlF9();
    EXPECT_TRUE(w.activation().functionKeyTimer.isActive());
    w.showMinimized();
    ASSERT_TRUE(w.isMinimised());

    pressActivationKey(w, {});   // F9 alone
    EXPECT_TRUE(fake.windows.activated.empty());
    pressActivationKey(w, {true, true, false});   // Ctrl+Alt+F9
    EXPECT_TRUE(fake.windows.activated.empty());
    EXPECT_TRUE(w.isMinimised());

    pressActivationKey(w);
    EXPECT_FALSE(w.isMinimised());
    ASSERT_EQ(fake.windows.activated.size(), 1u);
    EXPECT_EQ(fake.windows.activated[0], w.windowId());
    EXPECT_FALSE(fake.windows.topmost[w.windowId()]);   // topmost only for the switch
    EXPECT_EQ(w.activation().retries(), 0);

    pressActivationKey(w);   // in front now
    EXPECT_TRUE(w.isMinimised());
    EXPECT_EQ(fake.windows.activated.size(), 1u);
    // The window being in front never made it the paste target.
    EXPECT_EQ(w.PasteTarget, 0u);
}

TEST_F(ActivationTest, TheKeyWithHiddenLabelsShowsThemAndLeavesAWindowInFrontThere)
{
    settings().PastingKeysHidden = -1;
    Edit &w = chooseCtrlF9();
    ASSERT_FALSE(w.pastingKeys().drawn());
    fake.windows.foregroundWindow = w.windowId();
    pressActivationKey(w);
    EXPECT_TRUE(w.pastingKeys().drawn());
    EXPECT_EQ(settings().PastingKeysHidden, 0);
    EXPECT_FALSE(w.isMinimised());
    EXPECT_FALSE(w.activation().toggleTimer.isActive());
}

TEST_F(ActivationTest, ARefusedActivationIsRetriedByPressingTheKeyAgainAtMostFiveTimes)
{
    settings().FunctionKey = 9;
    settings().FunctionKeyModifier = 0;
    fake.windows.foregroundWindow = Other;
    Edit &w = window();
    fake.windows.refuseActivations = 100;
    fake.keyboard.tap(VK_F9);
    int toggles = 0;
    for (int tick = 0; tick < 40; ++tick) {
        w.activation().pollTick();
        if (w.activation().toggleTimer.isActive()) {
            ++toggles;
            w.activation().toggle();
        }
    }
    EXPECT_EQ(toggles, 6);   // the user's press and five presses of the retry
    EXPECT_EQ(w.activation().retries(), 6);
    int sentF9 = 0;
    for (const auto &e : fake.keyboard.events)
        sentF9 += e.vk == VK_F9 && !(e.flags & platform::Keyboard::KeyUp);
    EXPECT_EQ(sentF9, 5);

    // Once the window comes forward the count starts again.
    fake.windows.refuseActivations = 0;
    w.activation().toggle();
    EXPECT_EQ(w.activation().retries(), 0);
}

TEST_F(ActivationTest, NoneStopsThePollAndEscapeMinimises)
{
    Edit &w = window();   // FunctionKey 1: None
    EXPECT_FALSE(w.activation().functionKeyTimer.isActive());
    writeClip(storage::clipboardClipPaths(0), "first");
    w.Redisplay();
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.isMinimised());
    key(Qt::Key_A);   // keys do nothing while minimised
    EXPECT_TRUE(pastes.empty());
    w.activation().restore();
    key(Qt::Key_A);
    EXPECT_EQ(pastes.size(), 1u);
}

TEST_F(ActivationTest, WithTheTrayTheCloseBoxAndMinimisingPutTheWindowIntoTheTray)
{
    settings().MinimizeToTray = 1;
    Edit &w = window();
    w.trayIcon().trayAvailable = [] { return true; };
    ASSERT_TRUE(w.trayIcon().shown());
    int closing = 0;
    QObject::connect(&w, &Edit::closing, [&closing] { ++closing; });
    EXPECT_FALSE(w.close());
    EXPECT_EQ(closing, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isHidden());   // in the tray only
    EXPECT_TRUE(w.isMinimised());

    // A click on the tray icon brings it back; a second click while in front puts it away.
    emit w.trayIcon().icon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(w.activation().toggleTimer.isActive());
    w.activation().toggle();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimised());
    EXPECT_EQ(fake.windows.foregroundWindow, w.windowId());
    w.foregroundSeen(w.windowId());
    emit w.trayIcon().icon().activated(QSystemTrayIcon::Trigger);
    w.activation().toggle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isHidden());

    // The menu's Close ends the program at the next tick.
    EXPECT_FALSE(w.closeRequested());
    const QList<QAction *> items = w.trayIcon().menu().actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Close");
    EXPECT_EQ(items[1]->text(), "Cancel");
    items[1]->trigger();
    EXPECT_FALSE(w.closeRequested());
    items[0]->trigger();
    EXPECT_TRUE(w.closeRequested());
}

TEST_F(ActivationTest, WithoutATrayHostOrTheTrayOptionTheCloseBoxEndsAndMinimisingKeepsTheTaskBar)
{
    for (int trayOption : {1, 0}) {
        settings().MinimizeToTray = int16_t(trayOption);
        Edit &w = window();
        w.trayIcon().trayAvailable = [] { return false; };
        w.activation().minimise();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isMinimized());
        EXPECT_FALSE(w.isHidden()) << "tray option " << trayOption;
        w.activation().restore();
        int closing = 0;
        QObject::connect(&w, &Edit::closing, [&closing] { ++closing; });
        EXPECT_TRUE(w.close());
        EXPECT_EQ(closing, 1);
        m_edit.reset();
    }
}

TEST_F(ActivationTest, ATrayHostThatTookTheFocusStaysOutOfThePasteTarget)
{
    settings().MinimizeToTray = 1;
    Edit &w = window();
    constexpr platform::WindowId TrayHost = 55;
    fake.windows.foregroundWindow = Other;
    w.monitor().tick();
    ASSERT_EQ(w.PasteTarget, Other);
    fake.windows.foregroundWindow = TrayHost;   // the click gave the tray's host the focus
    w.activation().trayClicked();
    EXPECT_EQ(w.trayClickWindow(), TrayHost);
    w.monitor().tick();
    EXPECT_EQ(w.PasteTarget, Other);
    // A click that leaves the focus where the monitor saw it keeps that window a paste target.
    fake.windows.foregroundWindow = Other;
    w.monitor().tick();
    w.activation().trayClicked();
    EXPECT_EQ(w.trayClickWindow(), 0u);
}

TEST_F(ActivationTest, TheFirstFocusSetsTheFirstRunFlags)
{
    settings().FirstRunDone = 0;
    settings().StartMinimized = 0;
    Edit &w = window();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w.controls.focusHolder, &in);
    readSettings();
    EXPECT_EQ(settings().FirstRunDone, 1);
    EXPECT_EQ(settings().StartMinimized, 1);
}

// Where the keyboard tells of every key that moves, the poll sleeps after a second without key
// news, and the news of a press wakes it and sees the press at once, also the press after a
// sleep that followed a hit.
TEST_F(ActivationTest, ThePollSleepsBetweenKeysWhereTheKeyboardTellsOfThem)
{
    fake.keyboard.announcesKeys = true;
    Edit &w = chooseCtrlF9();
    Activation &a = w.activation();
    ASSERT_TRUE(fake.keyboard.keyNewsListener);
    const auto quietTicks = [&] {
        for (int tick = 0; tick < FunctionKeyPoll::QuietTicks && a.functionKeyTimer.isActive(); ++tick)
            a.pollTick();
    };
    quietTicks();
    EXPECT_FALSE(a.functionKeyTimer.isActive());

    fake.keyboard.tap(VK_F9, {true, false, false});
    fake.keyboard.keyNewsListener();
    EXPECT_TRUE(a.functionKeyTimer.isActive());
    EXPECT_TRUE(a.toggleTimer.isActive());   // seen with the news, not a tick later
    a.toggle();
    EXPECT_EQ(fake.windows.activated, std::vector<platform::WindowId>{w.windowId()});

    quietTicks();
    EXPECT_FALSE(a.functionKeyTimer.isActive());
    // The next press after the sleep toggles again (the window in front now: minimised).
    fake.windows.foregroundWindow = w.windowId();
    fake.keyboard.tap(VK_F9, {true, false, false});
    fake.keyboard.keyNewsListener();
    ASSERT_TRUE(a.toggleTimer.isActive());
    a.toggle();
    EXPECT_TRUE(w.isMinimised());
    quietTicks();
    EXPECT_FALSE(a.functionKeyTimer.isActive());
    // Keys that are not the activation key wake the poll and find nothing.
    fake.keyboard.tap('A');
    fake.keyboard.keyNewsListener();
    EXPECT_TRUE(a.functionKeyTimer.isActive());
    EXPECT_FALSE(a.toggleTimer.isActive());

    // The activation key set to None keeps it asleep.
    quietTicks();
    settings().FunctionKey = 1;
    a.activationKeyChanged();
    fake.keyboard.keyNewsListener();
    EXPECT_FALSE(a.functionKeyTimer.isActive());
}
