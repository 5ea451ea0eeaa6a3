#include "storage/DataFolderTransfer.h"

#include "SmallDisk.h"
#include "StopAtFileChange.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace tansy;
using namespace tansy::storage;
using tansy::test::readFile;
using tansy::test::runStoppedAt;

namespace {

// Writes a file, making its folders first.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    test::writeFile(path, bytes);
}

// Every file under a folder (links as their own target text), by relative path: the folder
// compared before and after an operation, byte for byte.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString relative = QDir(folder).relativeFilePath(f.filePath());
        if (f.isSymLink())
            files[relative] = "link to " + QFile::encodeName(f.symLinkTarget());
        else if (f.isDir())
            files[relative + "/"] = "folder";
        else
            files[relative] = readFile(f.filePath());
    }
    return files;
}

// Bytes that differ from file to file, so that a file copied to the wrong place shows.
QByteArray content(const QString &name, int size)
{
    QByteArray bytes = name.toUtf8() + ':';
    while (bytes.size() < size)
        bytes += QByteArray::number(bytes.size() * 7919 % 1000003);
    bytes.truncate(std::max(size, 0));
    return bytes;
}

class DataFolderTransferTest : public test::TempHomeTest {
protected:
    // A data folder the way the program leaves it: `libraries` libraries with names, order,
    // a session file and clips with previews and a drawing, the Clipboard column and the
    // history, and the files directly in it. `fileSize` sets the size of each data file.
    void makeDataFolder(const QString &folder, int libraries, int fileSize = 300, const QString &tag = "old")
    {
        for (int k = 0; k < libraries; ++k) {
            const QString lib = folder + "Lib" + QString::number(k) + "/";
            for (const char *name : {"GroupNames.dat", "GroupOrder.dat", "LastGroups.dat"})
                writeFile(lib + name, content(tag + lib + name, 200));
            for (int g = 0; g < 1; ++g)
                for (int n = 0; n < 3; ++n) {
                    const QString suffix = QString::number(g) + "." + QString::number(n);
                    writeFile(lib + "Group" + suffix, content(tag + lib + "Group" + suffix, fileSize));
                    writeFile(lib + "Thumb" + suffix, content(tag + lib + "Thumb" + suffix, 120));
                }
            writeFile(lib + "Mixer0.0", content(tag + lib + "Mixer", 90));
        }
        for (const QString sub : {"Clips/", "History/"})
            for (int i = 0; i < 5; ++i)
                for (const char *ext : {".img", ".tmb"})
                    writeFile(folder + sub + "Clip" + QString::number(i) + ext,
                              content(tag + sub + QString::number(i) + ext, fileSize));
        writeFile(folder + "Clips/Clip0.Mix", content(tag + "mix", 64));
        for (const char *name : {"LibNames.dat", "LastSet.dat", "Recent.dat", "History.dat", "Sets.dat", "Bulk.dat",
                                 "OL7.jpg", "Temp.htm"})
            writeFile(folder + name, content(tag + name, 66));
        writeFile(folder + "Empty.dat", {});   // not the program's name: never copied
    }
};

TEST_F(DataFolderTransferTest, NamesOfTheProgramsFiles)
{
    struct Case {
        DataFolderPlace place;
        const char *name;
        bool kept, owned;
    };
    const Case cases[] = {
        {DataFolderPlace::Top, "LibNames.dat", true, true},
        {DataFolderPlace::Top, "libnames.DAT", true, true},   // folders copied from Windows
        {DataFolderPlace::Top, "LastSet.dat", true, true},
        {DataFolderPlace::Top, "Bulk.dat", true, true},
        {DataFolderPlace::Top, "OL100.jpg", true, true},
        {DataFolderPlace::Top, "Temp.htm", true, true},
        {DataFolderPlace::Top, "Sets.tmp", false, true},
        {DataFolderPlace::Top, ".LastSet.dat.part-a1B2c3", false, true},
        // The settings beside the default data folder are never a data folder's file.
        {DataFolderPlace::Top, "ClipQuib.def", false, false},
        {DataFolderPlace::Top, "Data.dir", false, false},
        {DataFolderPlace::Top, "FavoritePrograms.dat", false, false},
        {DataFolderPlace::Top, "thesis.odt", false, false},
        {DataFolderPlace::Top, "OL1.jpg.bak", false, false},
        {DataFolderPlace::ClipFolder, "Clip29.img", true, true},
        {DataFolderPlace::ClipFolder, "Clip299.tmb", true, true},
        {DataFolderPlace::ClipFolder, "ClipNew.img", true, true},
        {DataFolderPlace::ClipFolder, "Clip0.Mix", true, true},
        {DataFolderPlace::ClipFolder, "temp.img", false, true},
        {DataFolderPlace::ClipFolder, "Clip0.png", false, false},
        {DataFolderPlace::Library, "Group99.29", true, true},
        {DataFolderPlace::Library, "GroupNames.dat", true, true},
        {DataFolderPlace::Library, "Group1.2.txt", false, false},
        {DataFolderPlace::Library, "notes.txt", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isKeptDataFile(c.place, c.name), c.kept) << c.name;
        EXPECT_EQ(isOwnedDataFile(c.place, c.name), c.owned) << c.name;
    }
}

// A move of a full data folder: 100 libraries, every file copied byte for byte, nothing of the
// user's taken along; then the source erased down to the user's own files.
TEST_F(DataFolderTransferTest, MoveCopiesEveryFileAndErasingKeepsTheUsersFiles)
{
    const QString source = path("Data/");   // a folder named "Data" the user also keeps files in
    const QString target = path("Work/TansyClips_Data/");
    makeDataFolder(source, 100);
    writeFile(source + "thesis.odt", "the user's own");
    writeFile(source + "Lib4/notes.txt", "also the user's");
    writeFile(source + "Projects/plan.txt", "a folder of the user's");
    const auto before = snapshot(source);

    std::vector<int> told;
    const DataSet set = listDataSet(source);
    ASSERT_EQ(set.files.size(), size_t(100 * 10 + 21 + 8));
    const TransferResult r = copyDataSet(source, target, [&told](int done, int) { told.push_back(done); });
    ASSERT_TRUE(r.ok) << r.describe().toStdString();
    EXPECT_EQ(snapshot(source), before);   // a copy only reads its source

    const auto copied = snapshot(target);
    for (const DataSetFile &f : set.files) {
        ASSERT_TRUE(copied.count(f.relativePath)) << f.relativePath.toStdString();
        EXPECT_EQ(copied.at(f.relativePath), before.at(f.relativePath)) << f.relativePath.toStdString();
    }
    size_t targetFiles = 0;
    for (const auto &[name, bytes] : copied)
        targetFiles += !name.endsWith('/');
    EXPECT_EQ(targetFiles, set.files.size());   // nothing else: no user file, no staging left
    EXPECT_EQ(std::count(told.begin(), told.end(), int(set.files.size())), 3);   // copy, check, place
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target + "Lib7/Group0.2").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const EraseResult erased = eraseDataSet(source, true);
    EXPECT_EQ(erased.filesDeleted, int(set.files.size()));
    EXPECT_FALSE(erased.folderRemoved);
    std::map<QString, QByteArray> left = snapshot(source);
    const std::map<QString, QByteArray> usersOwn = {{"Empty.dat", ""},
                                                    {"Lib4/", "folder"},
                                                    {"Lib4/notes.txt", "also the user's"},
                                                    {"Projects/", "folder"},
                                                    {"Projects/plan.txt", "a folder of the user's"},
                                                    {"thesis.odt", "the user's own"}};
    EXPECT_EQ(left, usersOwn);
    EXPECT_EQ(erased.leftBehind, QStringList{source + "Lib4/notes.txt"});
}

TEST_F(DataFolderTransferTest, ErasingAFolderOfOnlyTheProgramsFilesRemovesIt)
{
    const QString folder = path("Old/TansyClips_Data/");
    makeDataFolder(folder, 3);
    QFile::remove(folder + "Empty.dat");
    writeFile(folder + "Clips/temp.img", "scratch");
    writeFile(folder + ".Sets.dat.part-Ab12Cd", "unfinished");
    EXPECT_TRUE(eraseDataSet(folder, true).folderRemoved);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(path("Old")).isDir());
}

// Links are never followed: neither a library folder that is a link nor a clip file that is one
// takes the user's files with it, in a copy or in erasing.
TEST_F(DataFolderTransferTest, LinksAreNeverFollowed)
{
    const QString folder = path("Data/");
    makeDataFolder(folder, 1);
    writeFile(path("Elsewhere/Group0.0"), "the user's file behind a link");
    writeFile(path("Elsewhere/Clip9.img"), "another");
    ASSERT_TRUE(QFile::link(path("Elsewhere"), folder + "Lib5"));
    ASSERT_TRUE(QFile::link(path("Elsewhere/Clip9.img"), folder + "Clips/Clip9.img"));
    const auto outside = snapshot(path("Elsewhere"));

    for (const DataSetFile &f : listDataSet(folder).files)
        EXPECT_FALSE(f.relativePath.startsWith("Lib5") || f.relativePath == "Clips/Clip9.img")
            << f.relativePath.toStdString();
    const EraseResult erased = eraseDataSet(folder, true);
    EXPECT_EQ(snapshot(path("Elsewhere")), outside);
    EXPECT_TRUE(erased.leftBehind.contains(folder + "Lib5"));
    EXPECT_TRUE(QFileInfo(folder + "Clips/Clip9.img").isSymLink());
    EXPECT_FALSE(erased.folderRemoved);
}

// A backup over an earlier one: the earlier backup's files are replaced or, where the new data
// has none, deleted; the user's files in that folder stay.
TEST_F(DataFolderTransferTest, ABackupReplacesAnEarlierOne)
{
    const QString live = path("live/");
    const QString backup = path("Backup/TansyClips_Data/");
    makeDataFolder(live, 2, 300, "new");
    makeDataFolder(backup, 4, 500, "old");   // libraries 2 and 3 exist only in the old backup
    writeFile(backup + "Lib3/keep.txt", "the user's");
    writeFile(backup + "Clips/Clip20.img", "an old clip the new data does not have");
    writeFile(backup + "my notes.txt", "the user's");

    const TransferResult r = copyDataSet(live, backup);
    ASSERT_TRUE(r.ok) << r.describe().toStdString();
    auto expected = snapshot(live);
    expected.erase("Empty.dat");
    expected["Lib3/"] = "folder";
    expected["Lib3/keep.txt"] = "the user's";
    expected["my notes.txt"] = "the user's";
    expected["Empty.dat"] = "";   // the old backup's own unknown file stays too
    EXPECT_EQ(snapshot(backup), expected);
}

// Failures midway leave the source byte-identical and the target as it was, with the failing
// file named: a disk that fills up (a small file system), a file that cannot be read, and a
// copy that differs from its source when read back.
TEST_F(DataFolderTransferTest, FailureMidwayLeavesBothFoldersAsTheyWere)
{
    const QString source = path("Data/");
    makeDataFolder(source, 30, 8000);   // about 1 MB of clips
    const auto sourceBefore = snapshot(source);

    // A disk that fills up: the copy onto another file system (made by the program), and the
    // copy with both folders on the small disk (made inside the kernel).
    for (const bool sourceOnSmallDisk : {false, true}) {
        SCOPED_TRACE(sourceOnSmallDisk ? "disk full, one file system" : "disk full, another file system");
        const QString mount = path(sourceOnSmallDisk ? "shared" : "small");
        test::SmallDisk disk(mount, 512);
        if (!disk.mounted()) {
            std::cout << "disk-full case skipped: " << disk.skipReason << "\n";
            continue;
        }
        const QString from = sourceOnSmallDisk ? mount + "/Data/" : source;
        if (sourceOnSmallDisk)
            makeDataFolder(from, 3, 6000);
        const QString target = mount + "/Backup/TansyClips_Data/";
        makeDataFolder(target, 1, 100, "earlier backup");
        const auto diskBefore = snapshot(mount);
        const TransferResult r = copyDataSet(from, target);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.diskFull()) << r.describe().toStdString();
        EXPECT_TRUE(r.error.path.startsWith(target)) << r.describe().toStdString();
        EXPECT_EQ(snapshot(mount), diskBefore);
        EXPECT_EQ(snapshot(source), sourceBefore);
    }
    {
        SCOPED_TRACE("copy differs from its source");
        const QString target = path("Corrupted/TansyClips_Data/");
        // The last copy is changed on the disk once written, before the check reads it back.
        const TransferResult r = copyDataSet(source, target, [&](int done, int total) {
            static bool changed = false;
            if (done != total || changed)
                return;
            changed = true;
            QDirIterator it(target, {"Bulk.dat"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            ASSERT_TRUE(it.hasNext());
            writeFile(it.next(), "damaged");
        });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "the copy differs from its source");
        EXPECT_TRUE(r.error.path.endsWith("/Bulk.dat"));
        EXPECT_FALSE(QFileInfo::exists(path("Corrupted/TansyClips_Data")));   // made for the copy, removed again
        EXPECT_EQ(snapshot(source), sourceBefore);
    }
    {
        SCOPED_TRACE("unreadable file");
        if (::geteuid() == 0) {
            std::cout << "unreadable-file case skipped: root reads every file\n";
        } else {
            const QString target = path("Work/TansyClips_Data/");
            makeDataFolder(target, 1, 100, "earlier");
            const auto targetBefore = snapshot(target);
            ASSERT_EQ(::chmod(QFile::encodeName(source + "Lib12/Group0.1").constData(), 0), 0);
            const TransferResult r = copyDataSet(source, target);
            ::chmod(QFile::encodeName(source + "Lib12/Group0.1").constData(), 0600);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.describe(), source + "Lib12/Group0.1: permission denied");
            EXPECT_EQ(snapshot(target), targetBefore);
            EXPECT_EQ(snapshot(source), sourceBefore);
        }
    }
}

// A copy onto another file system, where the kernel cannot copy between the two, is made by
// the program block by block, and is as whole.
TEST_F(DataFolderTransferTest, ACopyOntoAnotherFileSystemIsWhole)
{
    test::SmallDisk disk(path("stick"), 4096);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason;
    const QString source = path("Data/");
    makeDataFolder(source, 2, 20000);
    writeFile(source + "Clips/Clip7.img", content("large", (1 << 20) + 4097));   // more than one block of the copy
    const QString target = path("stick/TansyClips_Data/");
    ASSERT_TRUE(copyDataSet(source, target).ok);
    auto expected = snapshot(source);
    expected.erase("Empty.dat");
    EXPECT_EQ(snapshot(target), expected);
}

// What a copy cut short leaves (its staging folder) is removed by the next copy into that folder;
// a folder of the user's with a like name, or a link, stays.
TEST_F(DataFolderTransferTest, AnUnfinishedCopyIsRemovedByTheNextOne)
{
    const QString source = path("Data/");
    const QString target = path("Backup/TansyClips_Data/");
    makeDataFolder(source, 1);
    writeFile(target + ".incoming-a1B2c3/Lib0/Group0.0", "half of an earlier copy");
    writeFile(target + ".incoming-keep/notes.txt", "the user's");
    writeFile(path("Elsewhere/x.txt"), "the user's");
    ASSERT_TRUE(QFile::link(path("Elsewhere"), target + ".incoming-Zz9Zz9"));
    ASSERT_TRUE(copyDataSet(source, target).ok);
    EXPECT_FALSE(QFileInfo::exists(target + ".incoming-a1B2c3"));
    EXPECT_TRUE(QFileInfo::exists(target + ".incoming-keep/notes.txt"));
    EXPECT_TRUE(QFileInfo(target + ".incoming-Zz9Zz9").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path("Elsewhere/x.txt")));
}

class PlacingCutShortTest : public DataFolderTransferTest {
protected:
    void TearDown() override
    {
        setFileChangeHook({});
        DataFolderTransferTest::TearDown();
    }
    // A restore: the data in use (two libraries, more clips, a user's file) is replaced by a
    // backup that has one library and fewer clips, so placing both renames and deletes.
    void setUpFolders()
    {
        QDir(live).removeRecursively();
        for (const char *name : {"Lib0/GroupNames.dat", "Lib0/Group0.0", "Lib0/Thumb0.0", "Lib1/GroupNames.dat",
                                 "Lib1/Group0.0", "Clips/Clip0.img", "Clips/Clip0.tmb", "Clips/Clip1.img",
                                 "LibNames.dat", "Sets.dat"})
            writeFile(live + name, content(QStringLiteral("in use ") + name, 300));
        writeFile(live + "thesis.odt", "the user's own");
        if (QFileInfo::exists(backup))
            return;
        for (const char *name : {"Lib0/GroupNames.dat", "Lib0/Group0.0", "Lib0/Group0.1", "Clips/Clip0.img",
                                 "Clips/Clip0.tmb", "History/Clip0.img", "LibNames.dat"})
            writeFile(backup + name, content(QStringLiteral("backup ") + name, 200));
    }
    QString live = path("Data/");
    QString backup = path("Backup/TansyClips_Data/");
};

// Whatever moment a restore is cut at, the folder settled at start holds the old data whole or
// the restored data whole, never a mix; from the first file placed on, it is the restored one.
TEST_F(PlacingCutShortTest, TheFolderIsWhollyOldOrWhollyRestored)
{
    setUpFolders();
    const auto oldData = snapshot(live);
    ASSERT_TRUE(copyDataSet(backup, live).ok);
    const auto restored = snapshot(live);
    ASSERT_NE(oldData, restored);
    const auto backupBefore = snapshot(backup);

    int stopAt = 1;
    for (;; ++stopAt) {
        SCOPED_TRACE("stopped at file change " + std::to_string(stopAt));
        setUpFolders();
        if (!runStoppedAt(stopAt, [&] { copyDataSet(backup, live); }))
            break;
        const TransferResult settled = finishUnfinishedCopies(live);
        EXPECT_TRUE(settled.ok) << settled.describe().toStdString();
        // The first change is writing the list: cut there, nothing was placed yet.
        EXPECT_EQ(snapshot(live), stopAt == 1 ? oldData : restored);
        EXPECT_EQ(snapshot(backup), backupBefore);
    }
    EXPECT_GT(stopAt, int(listDataSet(backup).files.size()));   // every rename was a place to stop
}

// Finishing is itself cut short, at each of its own steps: started again, it still ends with
// the restored data whole.
TEST_F(PlacingCutShortTest, FinishingCutShortIsFinishedByTheNextStart)
{
    setUpFolders();
    ASSERT_TRUE(copyDataSet(backup, live).ok);
    const auto restored = snapshot(live);
    const int placingStop = 4;   // some files placed, most not
    for (int finishStop = 1;; ++finishStop) {
        SCOPED_TRACE("finishing stopped at file change " + std::to_string(finishStop));
        setUpFolders();
        ASSERT_TRUE(runStoppedAt(placingStop, [&] { copyDataSet(backup, live); }));
        if (!runStoppedAt(finishStop, [&] { finishUnfinishedCopies(live); }))
            break;
        EXPECT_TRUE(finishUnfinishedCopies(live).ok);
        EXPECT_EQ(snapshot(live), restored);
    }
}

// A list that is not a whole list of the program's own names moves and deletes nothing: the
// staging folder stays as it is and the result names the list.
TEST_F(PlacingCutShortTest, ADamagedListTouchesNothing)
{
    setUpFolders();
    ASSERT_TRUE(runStoppedAt(5, [&] { copyDataSet(backup, live); }));
    const QString staging = QDir(live).entryList({".incoming-*"}, QDir::Dirs | QDir::Hidden).value(0);
    ASSERT_FALSE(staging.isEmpty());
    const QString list = live + staging + "/.placing";
    const QByteArray good = readFile(list);
    ASSERT_FALSE(good.isEmpty());

    // The list with one more file named at its end.
    auto appended = [&good](const QByteArray &name) {
        ByteReader in(good);
        in.skip(16);
        const int32_t folders = in.readLong();
        for (int i = 0; i < folders; ++i)
            in.skip(in.readInteger());
        const qsizetype countAt = in.pos();
        QByteArray bytes = good;
        putLong(bytes, countAt, in.readLong() + 1);
        ByteWriter entry;
        entry.writeInteger(int16_t(name.size()));
        entry.writeBytes(name);
        return bytes + entry.bytes();
    };
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut short", good.left(good.size() - 3)},
        {"a byte too many", good + 'x'},
        {"another layout", "TansyPlacing\x02" + good.mid(13)},
        {"a path out of the folder", appended("Lib0/../../outside.txt")},
        {"a file of the user's", appended("thesis.odt")},
        {"a folder the list does not name", appended("Lib77/Group0.0")},
        {"empty", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(list, c.bytes);
        const auto before = snapshot(live);
        const TransferResult r = finishUnfinishedCopies(live);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.path, list);
        EXPECT_EQ(snapshot(live), before);
    }
    writeFile(list, good);   // the list as written: the placing is finished
    EXPECT_TRUE(finishUnfinishedCopies(live).ok);
    EXPECT_FALSE(QFileInfo::exists(live + staging));
}

TEST_F(DataFolderTransferTest, SpaceNeededCountsWholeBlocksAndFolders)
{
    DataSet set;
    set.files = {{"LibNames.dat", 1}, {"Lib0/Group0.0", 4096}, {"Lib0/Thumb0.0", 4097}, {"Sets.dat", 0}};
    set.folders = {"Lib0"};
    // 1 + 1 + 2 + 0 blocks of files, the library folder and the staging folder.
    EXPECT_EQ(spaceNeeded(set, 4096), 6 * 4096);
}

TEST_F(DataFolderTransferTest, SameFolderSeesThroughLinks)
{
    QDir().mkpath(path("a/TansyClips_Data"));
    ASSERT_TRUE(QFile::link(path("a"), path("b")));
    EXPECT_TRUE(sameFolder(path("a/TansyClips_Data/"), path("b/TansyClips_Data")));
    EXPECT_TRUE(sameFolder(path("a/./TansyClips_Data"), path("a/TansyClips_Data")));
    EXPECT_FALSE(sameFolder(path("a/TansyClips_Data"), path("a")));
    EXPECT_FALSE(sameFolder(path("missing"), path("missing")));
}

}  // namespace
