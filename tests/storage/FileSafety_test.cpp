// Whole-file writes on a full disk, files that cannot be read, and the data folder's
// permissions.
#include "SmallDisk.h"
#include "TestSupport.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "storage/Session.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace tansy::test {
namespace {

class FileSafetyTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        // env() and settings() are shared objects that these tests change. Examples are the data
        // folders in UnreadableFileTest and the values readSettings loads. Assigning fresh default
        // objects keeps one test's values from leaking into the next.
        env() = Environment();
        settings() = Settings();
    }
    std::vector<QString> messages() const
    {
        // Keeps only the text of each dialog the fake recorded, in the order shown. Tests can then
        // count messages per incident and compare exact wording.
        std::vector<QString> out;
        for (const auto &m : fake.dialogs.shown)
            out.push_back(m.text);
        return out;
    }
    static QStringList namesIn(const QString &folder)
    {
        // Hidden and system entries are listed too, so a dot-named temporary file left by a failed
        // write would still show up in the comparison.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static int mode(const QString &path)
    {
        struct stat st;
        // Masks st_mode with 07777 to keep the permission and special bits, for example 0600 for
        // owner read/write. It gives -1 when stat fails, so a missing path never matches an
        // expected mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
};

// A fixture on top of TempHomeTest. It adds helpers for shown dialogs, folder listings and
// permission bits, and it resets the shared globals after each test.
TEST_F(FileSafetyTest, FullDiskLeavesTheOldFileAndSaysWhy)
{
    const QString folder = path("disk");
    SmallDisk disk(folder, 64);
    SKIP_WITHOUT(disk);
    const QString file = folder + "/ClipQuib.def";
    const QByteArray old(3000, 'o');
    // The old 3000-byte content is written while there is still room. The failed write later must
    // leave exactly these bytes.
    ASSERT_TRUE(storage::writeFileAtomic(file, old));
    disk.fill();

    // A write that does not fit: every write is checked, the old file stays whole.
    storage::FileError error;
    // With an error out-parameter, the failure is only reported back through FileError. It carries
    // the disk-full flag, the reason text and the path.
    EXPECT_FALSE(storage::writeFileAtomic(file, QByteArray(12000, 'n'), &error));
    EXPECT_TRUE(error.diskFull());
    EXPECT_EQ(error.reason(), "the disk is full");
    EXPECT_EQ(error.path, file);
    EXPECT_EQ(readFile(file), old);
    // Only the saved file and the filler files may remain. A temporary copy from the failed write
    // must be gone.
    EXPECT_EQ(namesIn(folder), (QStringList{"ClipQuib.def", "filler", "filler2"})) << "no temporary file left";
    EXPECT_TRUE(messages().empty()) << "a caller that takes the error tells the user itself";

    // Callers that leave the telling to the storage: one message per incident.
    EXPECT_FALSE(storage::writeFileAtomic(file, QByteArray(12000, 'n')));
    // Without the error argument, the storage shows the message itself. Two failing writes in a
    // row count as one incident, so exactly one dialog appears.
    EXPECT_FALSE(storage::writeFileAtomic(file, QByteArray(12000, 'm')));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "The disk is full: " + file + " was not saved.");
    EXPECT_EQ(readFile(file), old);

    // Once a write works again, the next failure is a new incident.
    disk.freeFiller();
    // A successful write after freeFiller ends the incident. The failure after the disk is
    // refilled is a new incident and brings the total to two messages.
    EXPECT_TRUE(storage::writeFileAtomic(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    disk.fill();
    EXPECT_FALSE(storage::writeFileAtomic(file, QByteArray(12000, 'n')));
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(readFile(file), "new");
}

TEST_F(FileSafetyTest, WriteFailuresNameTheFileAndTheReason)
{
    struct Case {
        const char *what;
        QString file;
        std::function<void()> prepare;
        const char *reason;
    };
    // Each case pairs a setup step with the exact reason text. The first case puts a directory at
    // the file's path; the second names a subfolder that is never created.
    const Case cases[] = {
        {"a folder in its place", path("LastSet.dat"), [this] { QDir().mkpath(path("LastSet.dat")); },
         "a folder is in its place"},
        {"no folder", path("gone/Recent.dat"), [] {}, "its folder does not exist"},
    };
    for (const Case &c : cases) {
        c.prepare();
        storage::FileError error;
        EXPECT_FALSE(storage::writeFileAtomic(c.file, "x", &error)) << c.what;
        EXPECT_EQ(error.reason(), c.reason) << c.what;
        // The message wraps the reason. For the second case it reads "The file
        // <temp>/gone/Recent.dat was not saved: its folder does not exist."
        EXPECT_EQ(storage::writeFailureMessage(error), "The file " + c.file + " was not saved: " + c.reason + ".")
            << c.what;
    }
    // The failed write must not remove the directory that stands where the file would go.
    EXPECT_TRUE(QFileInfo(path("LastSet.dat")).isDir()) << "the folder stays";
}

TEST_F(FileSafetyTest, WrittenFilesArePrivateAndReplacedWhole)
{
    const QString file = path("Recent.dat");
    writeFile(file, "old content");
    // The old file is set to 0604 (owner read/write, others read). Mode 0600 afterwards shows that
    // the replacement does not inherit the old file's permissions.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(storage::writeFileAtomic(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(mode(file), 0600);
}

// ---- files that cannot be read ----

class UnreadableFileTest : public FileSafetyTest {
protected:
    void SetUp() override
    {
        FileSafetyTest::SetUp();
        // The data folder is set and created with a trailing slash because file paths are joined
        // by plain concatenation. Only the file under test is then unreadable.
        env().defaultDataFolder = path("data/");
        env().dataFolder = env().defaultDataFolder;
        QDir().mkpath(env().dataFolder);
    }
};

TEST_F(UnreadableFileTest, SettingsFileThatIsAFolderStartsWithDefaultsAndSaysSoOnce)
{
    const QString file = env().defaultDataFolder + "ClipQuib.def";
    QDir().mkpath(file);
    // LatestClipFirst is set to 0 first, so reading 1 afterwards proves the defaults were loaded.
    settings().LatestClipFirst = 0;
    readSettings();   // no end of the program
    EXPECT_EQ(settings().LatestClipFirst, 1) << "defaults in memory";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "The file " + file + " cannot be read: a folder is in its place.\r\n\r\n"
                             "Tansy Clips starts with its default settings and keeps changes in memory until "
                             "the next start.");
    settings().OnTop = 0;
    // After a failed read, writeSettings keeps changes in memory only. The folder stays in place,
    // and the repeated read shows no second message.
    writeSettings();   // kept in memory, nothing said again
    readSettings();
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(UnreadableFileTest, AnotherUsersSettingsFileIsLeftAsItIs)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file: a file without read permission needs another user";
    const QString file = env().defaultDataFolder + "ClipQuib.def";
    writeFile(file, QByteArray(339, 'x'));
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    readSettings();
    EXPECT_EQ(settings().LatestClipFirst, 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(file + " cannot be read: permission denied."));
    writeSettings();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readFile(file), QByteArray(339, 'x'));
}

TEST_F(UnreadableFileTest, SessionAndNameFilesInTheWayGiveDefaults)
{
    const QString data = env().dataFolder;
    QDir().mkpath(storage::lastSetPath(data));
    QDir().mkpath(data + "LibNames.dat");
    storage::SessionState session;
    // The last-set file and LibNames.dat are both directories, and loadSession runs twice. Only
    // two messages are allowed, because each unreadable file is reported once rather than on every
    // read.
    storage::loadSession(data, session);
    EXPECT_EQ(session.displayed, storage::SetRecord{});
    const auto libraries = storage::readLibraryRecords(data);
    EXPECT_TRUE(libraries[0].name.isEmpty());
    storage::loadSession(data, session);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u) << "each file is named once";
    EXPECT_TRUE(shown[0].startsWith("The file " + storage::lastSetPath(data) + " cannot be read: a folder is in its place."));
    EXPECT_TRUE(shown[1].startsWith("The file " + data + "LibNames.dat cannot be read: a folder is in its place."));
}

// ---- permissions ----

TEST_F(FileSafetyTest, DataFolderIsPrivateAndOldFoldersAreTightened)
{
    // resolveFolders fills env().defaultDataFolder under the temporary home, and the test reads it
    // on the next line.
    startup::resolveFolders(path("program/"));
    const QString data = env().defaultDataFolder;
    // A folder left readable by an earlier version, with a clip readable by everyone.
    QDir().mkpath(data + "Clips");
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data + "Clips").constData(), 0755), 0);
    writeFile(data + "Clips/Clip0.img", "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(data + "Clips/Clip0.img").constData(), 0644), 0);
    // Someone else's folder inside is not ours to change.
    QDir().mkpath(data + "Lib7");
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give a folder another owner, so the check that a foreign Lib7 keeps 0755
        // runs only as root.
        ASSERT_EQ(::chown(QFile::encodeName(data + "Lib7").constData(), 12345, 12345), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(data + "Lib7").constData(), 0755), 0);

    // openDataFolder must bring folders to 0700 and files to 0600, and create History already
    // private.
    startup::openDataFolder();
    EXPECT_EQ(mode(data), 0700);
    EXPECT_EQ(mode(data + "Clips"), 0700);
    EXPECT_EQ(mode(data + "Clips/Clip0.img"), 0600);
    EXPECT_EQ(mode(data + "History"), 0700) << "created private";
    if (root) {
        EXPECT_EQ(mode(data + "Lib7"), 0755);
    }
    // The folder created above the data folder under the temporary home's .local/share must be
    // private too.
    EXPECT_EQ(mode(path(".local/share/Tansy Software")), 0700);
    storage::ensureLibraryFolder(data, 3);
    EXPECT_EQ(mode(data + "Lib3"), 0700);
}

TEST_F(FileSafetyTest, NameTrailerIsReadFromTheEndOfALargePreview)
{
    const QString file = path("Clip0.tmb");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // qint64(2) << 30 is 2147483648 bytes of sparse zeros. The trailer is appended after them, so
    // readNameTrailer has to locate it relative to the end of the file.
    ASSERT_TRUE(f.resize(qint64(2) << 30));   // a 2 GB sparse body
    ASSERT_TRUE(f.seek(f.size()));
    f.write(storage::encodeNameTrailer("Big preview", 0xC0C0FF));
    f.close();
    const auto trailer = storage::readNameTrailer(file);
    ASSERT_TRUE(trailer.has_value());
    EXPECT_EQ(trailer->name, "Big preview");
    EXPECT_EQ(trailer->color, 0xC0C0FF);
}

}  // namespace
}  // namespace tansy::test
