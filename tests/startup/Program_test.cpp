/*
 * Tests startup::Program end to end against fakes. Main prepares the data folder and settings
 * record, registers clipboard formats, marks the clipboard with its own format, creates the main
 * edit window and calls onStarted. requestRestart unloads and later runs Main again through the
 * event loop. SetUp resets the global env() and settings() so an earlier test's state is not
 * carried over. It also puts plain text on the clipboard, so the tests can check that the marking
 * leaves it in place.
 */
#include "TestSupport.h"

#include "mainwindow/Edit.h"
#include "startup/Environment.h"
#include "startup/Program.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

using namespace tansy;

class ProgramTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        env() = Environment();
        settings() = Settings();
        fake.clipboard.setText("on the clipboard before start");
    }
};

TEST_F(ProgramTest, MainPreparesFoldersSettingsAndMarksTheClipboard)
{
    // The constructor takes the folder holding the binary.
    startup::Program program(home() + "bin");
    int started = 0;
    program.onStarted = [&] { ++started; };
    // A fixed time lets the caption be compared with mainCaption for the same moment.
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    program.Main(now);

    ASSERT_NE(program.edit(), nullptr);
    EXPECT_EQ(program.edit()->caption(), startup::mainCaption(now));
    // 339 bytes is the settings record's size, written with defaults on first start.
    EXPECT_EQ(test::readFile(env().defaultDataFolder + "ClipQuib.def").size(), 339);
    EXPECT_NE(env().ownFormat, 0u);
    EXPECT_NE(env().secondFormat, 0u);
    EXPECT_NE(env().htmlFormat, 0u);
    // The own format is registered as "TansyV6" and holds "ok" next to the existing text. The
    // second format is not put on the clipboard, and the text stays.
    EXPECT_EQ(fake.clipboard.names[env().ownFormat], "TansyV6");
    EXPECT_EQ(fake.clipboard.data(env().ownFormat), QByteArray("ok"));
    EXPECT_FALSE(fake.clipboard.isAvailable(env().secondFormat));
    EXPECT_EQ(fake.clipboard.text(), "on the clipboard before start");
    EXPECT_EQ(started, 1);
}

TEST_F(ProgramTest, SecretOnTheClipboardAtStartIsLeftToItsOwner)
{
    const platform::FormatId hint = fake.clipboard.registerFormat("x-kde-passwordManagerHint");
    // The text carries a password-manager hint. The unchanged changeCount shows Main wrote nothing
    // to the clipboard.
    fake.clipboard.setContent({{platform::CF_TEXT, QByteArray("hunter2\0", 8)}, {hint, "secret"}});
    const int changes = fake.clipboard.changeCount;
    startup::Program program(home() + "bin");
    program.Main();
    EXPECT_EQ(fake.clipboard.changeCount, changes);
    EXPECT_FALSE(fake.clipboard.isAvailable(env().ownFormat));
}

TEST_F(ProgramTest, RestartRunsMainAgainAndKeepsCaptureOff)
{
    startup::Program program(home() + "bin");
    int started = 0, unloaded = 0;
    program.onStarted = [&] { ++started; };
    program.onUnloading = [&] { ++unloaded; };
    program.Main();
    env().captureOff = true;
    env().restartRequested = 1;
    // captureOff must survive the restart, and restartRequested must be cleared by it.
    program.requestRestart();
    QElapsedTimer t;
    t.start();
    // The restart does not happen inside requestRestart. Events are pumped for up to 3 seconds
    // until onStarted runs a second time.
    while (started < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(started, 2);
    // onUnloading runs once, for the teardown between the two runs.
    EXPECT_EQ(unloaded, 1);
    EXPECT_TRUE(env().captureOff);
    EXPECT_EQ(env().restartRequested, 0);
    ASSERT_NE(program.edit(), nullptr);
}

TEST_F(ProgramTest, FindsItsOwnFilesBesideTheBinaryAndShowOverridesStartMinimized)
{
    QDir().mkpath(home() + "prefix/bin");
    QDir().mkpath(home() + "prefix/share/tansyclips");
    for (bool show : {false, true}) {
        startup::resolveFolders(home() + "prefix/bin");
        settings().WelcomeOff = 1;
        settings().StartMinimized = 1;
        // StartMinimized is written to the record before each run, so Main reads it. showAtStart
        // true must override it.
        writeSettings();
        startup::Program program(home() + "prefix/bin");
        program.showAtStart = show;
        program.Main();
        EXPECT_EQ(env().programFolder, home() + "prefix/share/tansyclips/");
        ASSERT_NE(program.edit(), nullptr);
        EXPECT_EQ(program.edit()->isMinimized(), !show) << "show " << show;
    }
}
