/*
 * Checks start-up steps against the fake platform and a temporary home from TempHomeTest: the
 * caption clock text, the single-instance check, and how the data folder is found, created,
 * redirected by Data.dir, fallen back from and repaired after a restore cut short. Each step is
 * checked through the fields it fills in env(). The data-folder tests need resolveFolders to have
 * run in SetUp before openDataFolder is called.
 */
#include "TestSupport.h"

#include "startup/Environment.h"
#include "startup/StartUp.h"
#include "storage/DataFolderTransfer.h"
#include "storage/FileIO.h"

#include <QDir>

using namespace tansy;
using namespace tansy::startup;

namespace {
// Builds a date-time with zero seconds, so each case names only the fields the clock shows.
QDateTime at(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }
}  // namespace

TEST(ClockText, FormatsAsTheCaptionClock)
{
    // The cases trace the format: day name, two spaces, the day with its ordinal suffix (1st, 2nd,
    // 3rd, 13th, 21st, 22nd, 31st), month and two-digit year, three spaces, then the time.
    // Afternoon hours fold to twelve-hour form (15:05 gives 3:05, 23:59 gives 11:59) and 12:30
    // stays. Midnight shows as 00:00, while 1:07 has no leading zero.
    struct Case {
        QDateTime t;
        const char *text;
    } cases[] = {
        {at(2007, 1, 21, 15, 5), "Sunday  21st Jan 07   3:05"},
        {at(2007, 1, 31, 0, 0), "Wednesday  31st Jan 07   00:00"},
        {at(2007, 1, 1, 12, 30), "Monday  1st Jan 07   12:30"},
        {at(2026, 12, 2, 23, 59), "Wednesday  2nd Dec 26   11:59"},
        {at(2026, 12, 3, 1, 7), "Thursday  3rd Dec 26   1:07"},
        {at(2026, 12, 22, 10, 10), "Tuesday  22nd Dec 26   10:10"},
        {at(2026, 12, 13, 9, 0), "Sunday  13th Dec 26   9:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clockText(c.t).toStdString(), c.text);
}

class SingleInstanceTest : public test::TempHomeTest {};

TEST_F(SingleInstanceTest, ALaterStartEndsAndTheRunningCopyComesForward)
{
    const QDateTime now = at(2026, 12, 13, 10, 0);
    // When another copy is reported, the check ends the process; the fake turns that into a
    // ProcessExit exception so the test can go on.
    fake.process.otherCopyRunning = true;
    EXPECT_THROW(checkSingleInstance(now, [] {}), platform::fake::ProcessExit);

    fake.process.otherCopyRunning = false;
    int forward = 0;
    // When this is the only copy, the check sets the main caption from the same time and gives the
    // platform a come-forward callback, which is run below by hand as a later start would run it.
    EXPECT_NO_THROW(checkSingleInstance(now, [&] { ++forward; }));
    EXPECT_EQ(env().mainCaption, mainCaption(now));
    ASSERT_TRUE(fake.process.comeForward);
    fake.process.comeForward();   // a later start asked
    EXPECT_EQ(forward, 1);
    EXPECT_TRUE(fake.windows.activated.empty()) << "no window is looked for by its caption";
}

class DataFolderTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The program folder is given without a trailing slash; the first test shows it is stored
        // with one.
        resolveFolders(home() + "bin");
    }
    QString defaultFolder() const { return home() + ".local/share/Tansy Software/TansyClips_Data/"; }
};

TEST_F(DataFolderTest, FirstStartCreatesTheDefaultFolders)
{
    // In a bare home the default folder is made with Clips and History and no Data.dir is written.
    // historyLast is -1 because History holds no clip.
    openDataFolder();
    EXPECT_EQ(env().dataFolder, defaultFolder());
    EXPECT_TRUE(QDir(defaultFolder() + "Clips").exists());
    EXPECT_TRUE(QDir(defaultFolder() + "History").exists());
    EXPECT_FALSE(QFile::exists(defaultFolder() + "Data.dir"));
    EXPECT_EQ(env().historyLast, -1);
    EXPECT_EQ(env().programFolder, home() + "bin/");
    EXPECT_EQ(env().profileFolder, dir.path());
}

TEST_F(DataFolderTest, DataDirNamesAnotherFolder)
{
    QDir().mkpath(home() + "elsewhere/History");
    for (int i = 0; i < 3; ++i)
        test::writeFile(home() + "elsewhere/History/Clip" + QString::number(i) + ".img", "x");
    // Data.dir in the default folder holds the path of the folder to use. Its History has Clip0 to
    // Clip2, so historyLast comes out as 2, the highest number, and the missing Clips folder is
    // made there.
    test::writeFile(defaultFolder() + "Data.dir", (home() + "elsewhere/").toUtf8());
    openDataFolder();
    EXPECT_EQ(env().dataFolder, home() + "elsewhere/");
    EXPECT_EQ(env().clipboardFolder, home() + "elsewhere/Clips/");
    EXPECT_TRUE(QDir(home() + "elsewhere/Clips").exists());
    EXPECT_EQ(env().historyLast, 2);
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(DataFolderTest, MissingFolderWarnsOnceAndFallsBack)
{
    test::writeFile(defaultFolder() + "Data.dir", (home() + "gone/").toUtf8());
    // Data.dir names a folder that does not exist: one exclamation dialog appears, the default
    // folder is used and Data.dir is removed, so the second open below has nothing to warn about.
    openDataFolder();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.startsWith("The data folder " + home() + "gone/ is not accessible !\r\n\r\n"));
    EXPECT_EQ(fake.dialogs.shown[0].icon, platform::Dialogs::Exclamation);
    EXPECT_EQ(env().dataFolder, defaultFolder());
    EXPECT_FALSE(QFile::exists(defaultFolder() + "Data.dir"));
    openDataFolder();
    EXPECT_EQ(fake.dialogs.shown.size(), 1u);
}

TEST_F(DataFolderTest, NoApplicationDataFolderFallsBackUnderHome)
{
    // Removes that folder entry from the fake shell and deletes .local, so resolveFolders has no
    // application data folder to start from and must build the same default path under home and
    // create it.
    fake.shell.folders.erase(26);
    QDir(home() + ".local").removeRecursively();
    resolveFolders(home());
    EXPECT_EQ(env().defaultDataFolder, defaultFolder());
    EXPECT_TRUE(QDir(defaultFolder()).exists());
}

// A restore cut short while its files were being put in place (some of the data folder's
// files already the backup's, the rest still the old ones) is finished at start, before the
// clips are counted: the folder holds the backup whole.
TEST_F(DataFolderTest, ARestoreCutShortWhilePlacingIsFinishedAtStart)
{
    const QString backup = home() + "Backup/TansyClips_Data/";
    QDir().mkpath(defaultFolder() + "History");
    QDir().mkpath(backup + "History");
    for (int i = 0; i < 2; ++i)
        test::writeFile(defaultFolder() + "History/Clip" + QString::number(i) + ".img", "old");
    for (int i = 0; i < 5; ++i)
        test::writeFile(backup + "History/Clip" + QString::number(i) + ".img", "restored " + QByteArray::number(i));
    test::writeFile(backup + "LibNames.dat", "restored names");

    int changes = 0;
    // The hook runs on each file change copyDataSet makes; throwing from it stops the copy partway
    // and leaves a data folder that mixes backup and old files.
    storage::setFileChangeHook([&] {
        if (++changes == 3)   // the list written, one clip placed
            throw 0;
    });
    EXPECT_THROW(storage::copyDataSet(backup, defaultFolder()), int);
    storage::setFileChangeHook({});
    // Clip1 still holding the old bytes proves the copy stopped before every clip was placed.
    ASSERT_EQ(test::readFile(defaultFolder() + "History/Clip1.img"), "old");

    // openDataFolder must finish the placing before it counts: historyLast 4 matches the backup's
    // five clips, not the two old ones.
    openDataFolder();
    EXPECT_EQ(env().historyLast, 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(test::readFile(defaultFolder() + "History/Clip" + QString::number(i) + ".img"),
                  "restored " + QByteArray::number(i));
    EXPECT_EQ(test::readFile(defaultFolder() + "LibNames.dat"), "restored names");
    // No hidden .incoming-* staging folder may be left once the restore is finished.
    EXPECT_TRUE(QDir(defaultFolder()).entryList({".incoming-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    EXPECT_TRUE(fake.dialogs.shown.empty());
}
