/*
 * Tests the session-autostart helpers against a temporary home. It checks where the desktop entry
 * goes for each XDG_CONFIG_HOME value, that switching on writes the entry and switching off
 * deletes it, and how a Hidden key in the main group decides whether an existing entry counts.
 * Failures come back as non-empty messages naming the path. Each test sets or erases
 * XDG_CONFIG_HOME in fake.shell.env before calling, because the entry path changes with it.
 * desktopExecArgument is checked on its own as a pure function over a table of paths.
 */
#include "TestSupport.h"

#include "startup/Autostart.h"

#include <QDir>
#include <QFile>

using namespace tansy;
using namespace tansy::startup;

class AutostartTest : public test::TempHomeTest {
protected:
    // With XDG_CONFIG_HOME unset or ignored, the entry sits under the home's .config folder.
    QString entry() const { return home() + ".config/autostart/tansyclips.desktop"; }
};

TEST_F(AutostartTest, TheEntryLivesInTheConfigFolderOfTheBaseDirectoryRules)
{
    EXPECT_EQ(autostartEntryPath(), entry());
    // An absolute value replaces .config. The path is then this value followed directly by
    // "autostart/tansyclips.desktop".
    fake.shell.env["XDG_CONFIG_HOME"] = home() + "cfg/";
    EXPECT_EQ(autostartEntryPath(), home() + "cfg/autostart/tansyclips.desktop");
    // A relative value is not a valid base directory and is ignored.
    fake.shell.env["XDG_CONFIG_HOME"] = "relative/cfg";
    EXPECT_EQ(autostartEntryPath(), entry());
}

TEST_F(AutostartTest, SwitchingOnWritesAStartingEntryAndOffRemovesIt)
{
    // This value has no trailing slash and the folder is absent, so a separator must be inserted
    // and the missing folders created.
    fake.shell.env["XDG_CONFIG_HOME"] = home() + "fresh/config";   // no such folder yet
    const QString path = home() + "fresh/config/autostart/tansyclips.desktop";
    EXPECT_FALSE(startsWithSession());

    // An empty return string means success. Any other string is the error text.
    EXPECT_EQ(setStartWithSession(true, "/usr/bin/tansyclips"), "");
    EXPECT_TRUE(startsWithSession());
    const QByteArray text = test::readFile(path);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // Each key is matched with a newline on both sides, so it must stand as a whole line rather
    // than inside another line.
    for (const char *line : {"\nType=Application\n", "\nName=Tansy Clips\n", "\nExec=/usr/bin/tansyclips\n",
                             "\nIcon=tansyclips\n"})
        EXPECT_TRUE(text.contains(line)) << line;

    EXPECT_EQ(setStartWithSession(true, "/usr/bin/tansyclips"), "");   // again: still one entry
    EXPECT_EQ(setStartWithSession(false, "/usr/bin/tansyclips"), "");
    // Switching off deletes the file itself rather than marking it Hidden.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(startsWithSession());
    EXPECT_EQ(setStartWithSession(false, "/usr/bin/tansyclips"), "");   // nothing to remove is fine
}

TEST_F(AutostartTest, AnEntrySwitchedOffByTheDesktopCountsAsOff)
{
    QDir().mkpath(home() + ".config/autostart");
    // Spaces around the '=' still count, so this entry reads as switched off.
    test::writeFile(entry(), "[Desktop Entry]\nType=Application\nExec=tansyclips\nHidden = true\n");
    EXPECT_FALSE(startsWithSession());
    // Hidden=true inside a later [Desktop Action x] group does not count; only the main group's
    // key decides.
    test::writeFile(entry(), "[Desktop Entry]\nType=Application\nExec=tansyclips\nHidden=false\n"
                             "[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(startsWithSession());
    // Switching on again replaces the switched-off entry.
    test::writeFile(entry(), "[Desktop Entry]\nHidden=true\n");
    // The switched-off file is overwritten, so the entry counts as on afterwards.
    EXPECT_EQ(setStartWithSession(true, "/opt/tc/tansyclips"), "");
    EXPECT_TRUE(startsWithSession());
}

TEST_F(AutostartTest, FailuresNameTheFileAndWhatFailed)
{
    // A file where the autostart folder should be: the folder cannot be made.
    fake.shell.env["XDG_CONFIG_HOME"] = home() + "cfg";
    QDir().mkpath(home() + "cfg");
    // A regular file at the folder's path makes creating the autostart folder fail.
    test::writeFile(home() + "cfg/autostart", "not a folder");
    const QString notMade = setStartWithSession(true, "/usr/bin/tansyclips");
    EXPECT_TRUE(notMade.contains(home() + "cfg/autostart")) << notMade.toStdString();

    // A folder in the entry's place cannot be removed as a file.
    QFile::remove(home() + "cfg/autostart");
    // The "inside" subfolder makes the entry's path a non-empty directory.
    QDir().mkpath(home() + "cfg/autostart/tansyclips.desktop/inside");
    const QString notRemoved = setStartWithSession(false, "/usr/bin/tansyclips");
    EXPECT_TRUE(notRemoved.contains("tansyclips.desktop")) << notRemoved.toStdString();
    EXPECT_TRUE(notRemoved.contains("could not be removed")) << notRemoved.toStdString();

    // A line break cannot stand in an Exec line: nothing is written.
    fake.shell.env.erase("XDG_CONFIG_HOME");
    EXPECT_FALSE(setStartWithSession(true, "/tmp/odd\nname/tansyclips").isEmpty());
    EXPECT_FALSE(QFile::exists(entry()));
}

// In the file, an argument with a space, quote or shell character is wrapped in double quotes.
// Inside those quotes, each ", $ and ` ends up preceded by two backslashes, and each backslash
// becomes four. '%' is doubled whether quoted or not, and an empty argument becomes "". For
// example, /opt/a"b is written as "/opt/a\\"b".
TEST(DesktopExecArgumentTest, QuotesAndEscapesAsDesktopEntriesRequire)
{
    struct Case {
        QString argument;
        QString written;   // as it stands in the file
    };
    const std::vector<Case> cases = {
        {"/usr/bin/tansyclips", "/usr/bin/tansyclips"},
        {"/home/ann/My Programs/tansyclips", "\"/home/ann/My Programs/tansyclips\""},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"/opt/$HOME`x`", "\"/opt/\\\\$HOME\\\\`x\\\\`\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
        {"/opt/100%/tc", "/opt/100%%/tc"},
        {"/opt/it's", "\"/opt/it's\""},
        {"", "\"\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktopExecArgument(c.argument), c.written) << test::esc(c.argument);
}
