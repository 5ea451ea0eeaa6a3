/*
 * Tests the capture history store: addToHistory copies a clip slot's .img and .tmb files into the
 * history folder as entry 0 and renumbers older entries up by one, holding at most 300, and
 * historyLastFromFolder recovers the last index from the folder's files. The fixture builds
 * entries and slots straight on disk and passes its own last index and event callback, so most
 * tests drive the store apart from program state. Only the final test uses the overload that reads
 * the program folders and env().historyLast.
 */
#include "CaptureTestSupport.h"
#include "capture/HistoryStore.h"
#include "storage/FileIO.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace tansy::test {
namespace {

using capture::addToHistory;
using capture::historyLastFromFolder;

class HistoryStoreTest : public CaptureTest {
protected:
    // Path of history entry i, e.g. entry(3, ".tmb") is history() + "Clip3.tmb".
    QString entry(int i, const char *ext) const { return history() + "Clip" + QString::number(i) + ext; }
    // Both files get a type prefix on the same content, so a test can tell a moved thumbnail from
    // a moved image.
    void makeEntry(int i, const QByteArray &content)
    {
        writeFile(entry(i, ".img"), "img" + content);
        writeFile(entry(i, ".tmb"), "tmb" + content);
    }
    // A captured clip's files, replaced whole as capture replaces them (the history shares
    // them: a file changed in place would change its history copy too).
    void setSlot(int slot, const QByteArray &content)
    {
        ASSERT_TRUE(storage::writeFileAtomic(clips() + "Clip" + QString::number(slot) + ".img", "img" + content));
        ASSERT_TRUE(storage::writeFileAtomic(clips() + "Clip" + QString::number(slot) + ".tmb", "tmb" + content));
    }
    // The file must be opened before setFileTime can change its modification time; a failure stops
    // the calling test.
    static void setModified(const QString &file, const QDateTime &t)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }
    // Index of the newest-numbered entry; -1 stands for an empty history, matching
    // historyLastFromFolder on an empty folder.
    int last = -1;
    // Callback run between entries while shifting; most tests ignore it.
    std::function<void()> noEvents = [] {};
};

TEST_F(HistoryStoreTest, FirstCaptureCreatesExactlyEntryZero)
{
    setSlot(4, "A");
    addToHistory(clips(), history(), last, 4, noEvents);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(QDir(history()).entryList(QDir::Files), QStringList({"Clip0.img", "Clip0.tmb"}));
    EXPECT_EQ(readFile(entry(0, ".img")), "imgA");
    EXPECT_EQ(readFile(entry(0, ".tmb")), "tmbA");
    EXPECT_TRUE(QFileInfo::exists(clips() + "Clip4.img")) << "the column keeps its clip";
}

TEST_F(HistoryStoreTest, NewestFirstAndOlderEntriesRenumbered)
{
    for (const char *c : {"A", "B", "C"}) {
        setSlot(0, c);
        addToHistory(clips(), history(), last, 0, noEvents);
    }
    EXPECT_EQ(last, 2);
    EXPECT_EQ(readFile(entry(0, ".img")), "imgC");
    EXPECT_EQ(readFile(entry(1, ".tmb")), "tmbB");
    EXPECT_EQ(readFile(entry(2, ".img")), "imgA");
    EXPECT_EQ(historyLastFromFolder(history()), 2);
}

TEST_F(HistoryStoreTest, FullHistoryDropsTheOldestEntry)
{
    for (int i = 0; i < 300; ++i)
        makeEntry(i, QByteArray::number(i));
    last = historyLastFromFolder(history());
    ASSERT_EQ(last, 299);
    setSlot(7, "new");
    int events = 0;
    // With entries 0 to 299 present, the oldest (content 299) is dropped, each other one moves up
    // one, so entry 299 ends up holding old 298 and the count stays 600 files.
    addToHistory(clips(), history(), last, 7, [&] { ++events; });
    EXPECT_EQ(last, 299);
    EXPECT_EQ(QDir(history()).entryList(QDir::Files).size(), 600);
    EXPECT_EQ(readFile(entry(0, ".img")), "imgnew");
    EXPECT_EQ(readFile(entry(1, ".img")), "img0");
    EXPECT_EQ(readFile(entry(299, ".tmb")), "tmb298");
    EXPECT_FALSE(QFileInfo::exists(entry(300, ".img")));
    EXPECT_EQ(events, 299) << "events run between entries";
}

TEST_F(HistoryStoreTest, DatesSurviveRenumberingAndCopy)
{
    const QDateTime old = QDateTime::fromString("2020-05-01T10:00:00", Qt::ISODate);
    makeEntry(0, "X");
    // Only thumbnail times are checked, for both a renumbered entry and the freshly copied one.
    setModified(entry(0, ".tmb"), old);
    setSlot(2, "Y");
    const QDateTime captured = QDateTime::fromString("2021-06-02T11:30:00", Qt::ISODate);
    setModified(clips() + "Clip2.tmb", captured);
    last = 0;
    addToHistory(clips(), history(), last, 2, noEvents);
    EXPECT_EQ(QFileInfo(entry(1, ".tmb")).lastModified(), old);
    EXPECT_EQ(QFileInfo(entry(0, ".tmb")).lastModified(), captured);
}

TEST_F(HistoryStoreTest, LastIndexFromFolder)
{
    struct Case {
        const char *what;
        QStringList files;
        int expected;
    };
    // Only .img files decide the result: a gap still yields the highest number 3, and non-Clip
    // names also raise it.
    const Case cases[] = {
        {"empty", {}, -1},
        {"three entries", {"Clip0.img", "Clip0.tmb", "Clip1.img", "Clip2.img"}, 2},
        {"a gap left by a cut-short shift", {"Clip0.img", "Clip1.img", "Clip3.img"}, 3},
        {"other .img files count", {"Clip0.img", "other.img", "x.img"}, 2},
        {"thumbnails alone do not count", {"Clip0.tmb", "Clip1.tmb"}, -1},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty folder so earlier files cannot leak into it.
        QDir(history()).removeRecursively();
        QDir().mkpath(history());
        for (const QString &f : c.files)
            writeFile(history() + f, "x");
        EXPECT_EQ(historyLastFromFolder(history()), c.expected) << c.what;
    }
    // These add to the last case's two thumbnails; 320 images still report the 300-entry cap.
    for (int i = 0; i < 320; ++i)
        writeFile(entry(i, ".img"), "x");
    EXPECT_EQ(historyLastFromFolder(history()), 299) << "never more than 300 entries";
}

TEST_F(HistoryStoreTest, GapFromInterruptedShiftLosesNoEntry)
{
    // Four entries; a shift cut short after moving entries 3 and 2 up leaves a gap at 2.
    makeEntry(0, "n0");
    makeEntry(1, "n1");
    makeEntry(3, "n2");
    makeEntry(4, "n3");
    // The folder reports 4 here, so the shift moves 4 to 5 and 3 to 4, then 1 to 2 and 0 to 1,
    // filling the gap and leaving last at 5.
    last = historyLastFromFolder(history());
    setSlot(0, "new");
    addToHistory(clips(), history(), last, 0, noEvents);
    EXPECT_EQ(readFile(entry(5, ".img")), "imgn3");
    EXPECT_EQ(readFile(entry(4, ".img")), "imgn2");
    EXPECT_EQ(readFile(entry(2, ".img")), "imgn1");
    EXPECT_EQ(readFile(entry(1, ".img")), "imgn0");
    EXPECT_EQ(readFile(entry(0, ".img")), "imgnew");
    EXPECT_EQ(last, 5);
}

TEST_F(HistoryStoreTest, UsesTheProgramFolders)
{
    setSlot(1, "E");
    env().historyLast = -1;
    // This overload takes only the slot and works on the program's clips and history folders and
    // env().historyLast.
    addToHistory(1);
    EXPECT_EQ(env().historyLast, 0);
    EXPECT_EQ(readFile(entry(0, ".img")), "imgE");
}

}  // namespace
}  // namespace tansy::test
