// The data folder dialog, driven offscreen over the real window: moving the data folder and
// back, a backup beside the data in use, a restore, using a folder that holds data, the
// questions before data is replaced, the free-space and write-access refusals, and the font size.
#include "mainwindow/MainWindowTestSupport.h"

#include "mainwindow/DataFolderDialog.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"
#include "storage/BulkSettings.h"
#include "storage/DataFolderTransfer.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

// The window as the dialog's host, as the program wires it.
struct TestHost : DataFolderHost {
    explicit TestHost(Edit &e) : edit(e) {}
    void dataFolderChanged() override
    {
        ++changes;
        showChangedDataFolder(edit);
    }
    int mainWindowWidth() override { return width; }
    Edit &edit;
    int changes = 0;
    int width = 800;
};

}  // namespace

class DataFolderDialogTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        host = std::make_unique<TestHost>(window());
        writeGroupClip(0, 0, 0, "First clip");
        window().Redisplay();
    }
    void TearDown() override
    {
        dialogs.clear();
        host.reset();
        MainWindowTest::TearDown();
    }
    // A dialog whose folder chooser answers `chosen` and whose question answers `replace`.
    DataFolderDialog &dialog(const QString &chosen = {})
    {
        auto d = std::make_unique<DataFolderDialog>(*host, &window());
        d->askForFolder = [this, chosen](QWidget *) { return chosen; };
        d->confirmReplace = [this](const QString &first, const QString &second) {
            questions << first + " / " + second;
            return replace;
        };
        dialogs.push_back(std::move(d));
        return *dialogs.back();
    }
    QString pointer() const { return test::readFile(env().defaultDataFolder + "Data.dir"); }
    QString shownName(int column, int row) { return window().controls.groupRows[column][row]->text(); }
    std::vector<QString> messages()
    {
        std::vector<QString> texts;
        for (const auto &m : fake.dialogs.shown)
            texts.push_back(m.text);
        return texts;
    }

    std::unique_ptr<TestHost> host;
    std::vector<std::unique_ptr<DataFolderDialog>> dialogs;
    QStringList questions;
    bool replace = false;
};

TEST_F(DataFolderDialogTest, TheDataSubfolderOfAChosenFolder)
{
    const std::pair<QString, QString> cases[] = {
        {"/home/u/Work", "/home/u/Work/TansyClips_Data/"},
        {"/home/u/Work/", "/home/u/Work/TansyClips_Data/"},
        {"/home/u/TansyClips_Data", "/home/u/TansyClips_Data/"},
        {"/home/u/tansyclips_data", "/home/u/tansyclips_data/"},
        {"/media/stick/Data", "/media/stick/Data/"},
        {"/home/u/BriskClips_Data", "/home/u/BriskClips_Data/"},
        {"/home/u/QuibClipboard_Data", "/home/u/QuibClipboard_Data/"},
        {"/home/u/MyData", "/home/u/MyData/TansyClips_Data/"},
        {"/", "/TansyClips_Data/"},
    };
    for (const auto &[chosen, folder] : cases)
        EXPECT_EQ(dataFolderFor(chosen), folder) << chosen.toStdString();
}

TEST_F(DataFolderDialogTest, SizeButtonsThatCannotBeChosen)
{
    struct Case {
        SizeButtonRule rule;
        std::array<bool, 5> disabled;
    };
    const Case cases[] = {
        // The current size only, on a screen wide enough for every size.
        {{96, 96, 15, 800, 1920}, {true, false, false, false, false}},
        // 800 px at 96 DPI is 1600 px at 192, too wide for 1500; 1400 at 168 fits.
        {{96, 96, 15, 800, 1500}, {true, false, false, false, true}},
        {{144, 96, 15, 1500, 1920}, {false, false, true, false, true}},
        // Where a pixel is not 15 twips, sizes below the desktop's DPI go too.
        {{144, 120, 12, 600, 4000}, {true, false, true, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(disabledSizeButtons(c.rule), c.disabled) << c.rule.layoutDpi << " " << c.rule.screenWidth;
}

TEST_F(DataFolderDialogTest, OpensOnTheDataFolderWithTheFolderButtonsOff)
{
    DataFolderDialog &d = dialog();
    EXPECT_EQ(d.dataDisplay->text() + "/", env().dataFolder);
    for (QPushButton *b : d.folderButtons)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(d.defaultButton->isEnabled());   // the default folder is in use
    EXPECT_TRUE(d.systemFont->isChecked());
    for (QPushButton *b : d.sizeButtons)
        EXPECT_FALSE(b->isEnabled());
    d.selectFolder();   // cancelled: nothing changes
    EXPECT_EQ(d.shownFolder(), env().dataFolder);
}

// A move to another folder and back: the clips go along and show at once, Data.dir names the
// folder only while it is not the default one, the settings stay where they are.
TEST_F(DataFolderDialogTest, MoveToAnotherFolderAndBack)
{
    const QString defaultFolder = env().defaultDataFolder;
    const QString work = home() + "Work/TansyClips_Data/";
    DataFolderDialog &d = dialog(home() + "Work");
    d.selectFolder();
    EXPECT_EQ(d.shownFolder(), work);
    for (QPushButton *b : d.folderButtons)
        EXPECT_TRUE(b->isEnabled());
    // The bar advances file by file; meanwhile the dialog cannot be closed.
    std::vector<int> bar;
    bool stayedOpen = true;
    d.show();
    QObject::connect(d.progressBar, &QProgressBar::valueChanged, &d, [&](int value) {
        bar.push_back(value);
        if (bar.size() == 2) {
            d.reject();
            stayedOpen = d.isVisible() && d.busy() && d.progressPanel->isVisible() && !d.selectButton->isEnabled();
        }
    });
    d.moveData();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GT(bar.size(), size_t(8));   // a step per file of the copy, the check, the placing, the erasing
    EXPECT_GE(bar.back(), 900);
    EXPECT_FALSE(d.progressPanel->isVisible());
    EXPECT_EQ(messages(), std::vector<QString>{"Move complete..."});
    EXPECT_TRUE(questions.isEmpty());   // an empty folder is not asked about
    EXPECT_EQ(env().dataFolder, work);
    EXPECT_EQ(pointer(), work);
    EXPECT_EQ(host->changes, 1);
    EXPECT_TRUE(QFileInfo::exists(work + "Lib0/Group0.0"));
    EXPECT_FALSE(QFileInfo::exists(defaultFolder + "Lib0"));
    EXPECT_TRUE(QFileInfo::exists(defaultFolder + "ClipQuib.def"));
    EXPECT_EQ(shownName(0, 0), "First clip");
    EXPECT_TRUE(d.selectButton->isEnabled());
    EXPECT_TRUE(d.defaultButton->isEnabled());
    EXPECT_FALSE(d.busy());

    // A clip filed now lands in the new folder.
    writeGroupClip(0, 0, 1, "Second clip");
    EXPECT_TRUE(QFileInfo::exists(work + "Lib0/Group0.1"));

    DataFolderDialog &back = dialog();
    back.chooseDefaultFolder();
    EXPECT_FALSE(back.defaultButton->isEnabled());
    EXPECT_TRUE(back.folderButtons[0]->isEnabled());
    back.moveData();
    EXPECT_EQ(env().dataFolder, defaultFolder);
    EXPECT_FALSE(QFileInfo::exists(defaultFolder + "Data.dir"));
    EXPECT_FALSE(QFileInfo::exists(work));   // emptied and removed
    EXPECT_TRUE(QFileInfo::exists(defaultFolder + "Lib0/Group0.1"));
    EXPECT_EQ(shownName(0, 1), "Second clip");
}

TEST_F(DataFolderDialogTest, MovingOntoDataAsksFirstAndCancelChangesNothing)
{
    const QString work = home() + "Work/TansyClips_Data/";
    QDir().mkpath(work);
    test::writeFile(work + "LibNames.dat", "someone's names");
    const QByteArray liveNames = test::readFile(env().dataFolder + "LibNames.dat");
    ASSERT_FALSE(liveNames.isEmpty());
    DataFolderDialog &d = dialog(home() + "Work");
    d.selectFolder();
    d.moveData();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "The new folder already contains data files ! / If you continue, they will be erased and "
                            "replaced by the files in the current data folder.");
    EXPECT_EQ(test::readFile(work + "LibNames.dat"), "someone's names");
    EXPECT_NE(env().dataFolder, work);
    EXPECT_TRUE(messages().empty());

    replace = true;
    d.moveData();
    EXPECT_EQ(env().dataFolder, work);
    EXPECT_EQ(test::readFile(work + "LibNames.dat"), liveNames);   // the moved data's own
}

// A backup leaves the data in use and Data.dir alone; a second backup into the same folder asks
// first; a restore brings back what the backup held, after its own question.
TEST_F(DataFolderDialogTest, BackupAndRestore)
{
    const QString live = env().dataFolder;
    const QString backup = home() + "Backups/TansyClips_Data/";
    DataFolderDialog &d = dialog(home() + "Backups");
    d.selectFolder();
    d.backUp();
    EXPECT_EQ(messages(), std::vector<QString>{"Backup complete"});
    EXPECT_EQ(env().dataFolder, live);
    EXPECT_FALSE(QFileInfo::exists(live + "Data.dir"));
    EXPECT_EQ(d.shownFolder(), live);
    EXPECT_TRUE(QFileInfo::exists(backup + "Lib0/Group0.0"));

    // The clip is replaced by another in the live data; the backup still has the first.
    writeGroupClip(0, 0, 0, "Replaced clip");
    writeGroupClip(0, 0, 5, "Newer clip");
    DataFolderDialog &again = dialog(home() + "Backups");
    again.selectFolder();
    again.backUp();   // asked, and answered Cancel
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("The backup folder already contains data files !"));
    EXPECT_FALSE(QFileInfo::exists(backup + "Lib0/Group0.5"));

    // The bulk paste spacing changed since the backup; the restore brings the backup's back.
    const storage::BulkSettings backedUp = window().bulkPaste().settings;
    const storage::BulkSettings changed{"{TAB}", "TAB ", 1};
    ASSERT_TRUE(storage::writeBulkSettings(live, changed));
    window().bulkPaste().settings = changed;

    DataFolderDialog &r = dialog(home() + "Backups");
    r.selectFolder();
    replace = true;
    r.restore();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], "The current folder already contains data files ! / If you continue, they will be erased "
                            "and replaced by the files in the backup folder.\"");
    EXPECT_EQ(messages().back(), "Restore complete");
    EXPECT_EQ(env().dataFolder, live);
    EXPECT_EQ(shownName(0, 0), "First clip");
    EXPECT_FALSE(QFileInfo::exists(live + "Lib0/Group0.5"));   // not in the backup
    EXPECT_TRUE(QFileInfo::exists(backup + "Lib0/Group0.0"));  // the backup stays
    EXPECT_EQ(window().bulkPaste().settings, backedUp);
}

TEST_F(DataFolderDialogTest, UsingAFolderThatHoldsABackupShowsItAtOnce)
{
    const QString other = home() + "Other/TansyClips_Data/";
    const QString live = env().dataFolder;
    ASSERT_TRUE(storage::copyDataSet(live, other).ok);
    env().dataFolder = other;
    writeGroupClip(0, 0, 0, "Clip of the other folder");
    const storage::BulkSettings otherSpacing{"{DOWN}", "DOWN ", 0};
    ASSERT_TRUE(storage::writeBulkSettings(other, otherSpacing));
    env().dataFolder = live;
    window().Redisplay();
    EXPECT_EQ(shownName(0, 0), "First clip");

    DataFolderDialog &d = dialog(home() + "Other");
    d.selectFolder();
    d.useFolder();
    EXPECT_EQ(env().dataFolder, other);
    EXPECT_EQ(pointer(), other);
    EXPECT_EQ(shownName(0, 0), "Clip of the other folder");
    EXPECT_EQ(window().bulkPaste().settings, otherSpacing);
    EXPECT_TRUE(QFileInfo::exists(live + "Lib0/Group0.0"));   // nothing copied or erased
    EXPECT_TRUE(messages().empty());
}

// Refusals that change nothing: no room on the disk (or no answer about it), a folder that
// cannot be written, a restore from a folder without data.
TEST_F(DataFolderDialogTest, RefusalsChangeNothing)
{
    const QString live = env().dataFolder;
    struct Case {
        const char *name;
        qint64 freeSpace;
        QString chosen;
        void (DataFolderDialog::*operation)();
        QString message;
    };
    test::writeFile(home() + "plainfile", "not a folder");
    QDir().mkpath(home() + "Empty/TansyClips_Data");
    const Case cases[] = {
        {"full disk, move", 100, home() + "A", &DataFolderDialog::moveData, "Insufficient disk space for move."},
        {"full disk, backup", 100, home() + "A", &DataFolderDialog::backUp, "Insufficient disk space for backup."},
        {"no answer about space", -1, home() + "A", &DataFolderDialog::moveData,
         "Unable to check for required disk space! If you know that there is enough, click Yes to continue."},
        {"under a file", qint64(1) << 30, home() + "plainfile", &DataFolderDialog::moveData,
         "You do not have write access to this folder."},
        {"under a file, use", qint64(1) << 30, home() + "plainfile", &DataFolderDialog::useFolder,
         "You do not have write access to this folder."},
        {"restore from nothing", qint64(1) << 30, home() + "Empty", &DataFolderDialog::restore,
         "The selected folder is empty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.shell.freeSpace = c.freeSpace;
        fake.dialogs.shown.clear();
        fake.dialogs.answers = {platform::Dialogs::AnswerNo};
        DataFolderDialog &d = dialog(c.chosen);
        d.selectFolder();
        (d.*c.operation)();
        EXPECT_EQ(messages(), std::vector<QString>{c.message});
        EXPECT_EQ(env().dataFolder, live);
        EXPECT_FALSE(QFileInfo::exists(env().defaultDataFolder + "Data.dir"));
        EXPECT_FALSE(QFileInfo::exists(home() + "A/TansyClips_Data/Lib0"));
        EXPECT_TRUE(QFileInfo::exists(live + "Lib0/Group0.0"));
        EXPECT_TRUE(d.selectButton->isEnabled());
    }
}

TEST_F(DataFolderDialogTest, FontSizeRestartsOnlyForAnotherSize)
{
    settings().UseSystemDpi = 0;
    writeSettings();
    env().layoutDpi = 96;
    {
        DataFolderDialog &d = dialog();
        EXPECT_FALSE(d.systemFont->isChecked());
        EXPECT_FALSE(d.sizeButtons[0]->isEnabled());   // the size in use
        EXPECT_TRUE(d.sizeButtons[2]->isEnabled());
        d.chooseSize(0);
        EXPECT_EQ(env().restartRequested, 0);
        d.sizeButtons[2]->click();
        EXPECT_EQ(env().restartRequested, 1);
        EXPECT_EQ(settings().ChosenDpi, 144);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        readSettings();
        EXPECT_EQ(settings().ChosenDpi, 144);
    }
    env().restartRequested = 0;
    {
        // Ticking "Use system DPI setting." at the DPI in use needs no restart.
        fake.windows.dpi = 96;
        DataFolderDialog &d = dialog();
        d.systemFont->setChecked(true);
        EXPECT_EQ(settings().UseSystemDpi, 1);
        EXPECT_EQ(env().restartRequested, 0);
        for (QPushButton *b : d.sizeButtons)
            EXPECT_FALSE(b->isEnabled());
        d.systemFont->setChecked(false);
        EXPECT_TRUE(d.sizeButtons[1]->isEnabled());
        fake.windows.dpi = 120;
        d.systemFont->setChecked(true);
        EXPECT_EQ(env().restartRequested, 1);
        EXPECT_EQ(settings().ChosenDpi, 120);
    }
    env().restartRequested = 0;
}
