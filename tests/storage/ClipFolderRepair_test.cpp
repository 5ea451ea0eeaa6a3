// The start-up repair of the Clipboard column and history folders: crafted folders, and every
// move of the column and the history stopped at each of its file changes in turn.
#include "StopAtFileChange.h"
#include "TestSupport.h"
#include "capture/ClipboardColumn.h"
#include "capture/HistoryStore.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFolderRepair.h"
#include "storage/FileIO.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

namespace tansy::test {
namespace {

using storage::repairClipFolder;

class ClipFolderRepairTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Each test gets a fresh Clips folder under the temporary home, and the environment is
        // pointed at it, with the home as the default data folder.
        folder = path("Clips/");
        QDir().mkpath(folder);
        env().clipboardFolder = folder;
        env().defaultDataFolder = home();
        // Settings are reset to their defaults first, so no value from an earlier test leaks in;
        // only RemindWhenFull is then set to 1.
        settings() = Settings();
        settings().RemindWhenFull = 1;
    }
    void TearDown() override
    {
        // A stop armed by runStoppedAt is cleared here, so it cannot reach the next test; the
        // environment and settings go back to their defaults.
        storage::setFileChangeHook({});
        env() = Environment();
        settings() = Settings();
    }
    // Writes Clip<number>.img holding "img:" plus the tag and, unless preview is false,
    // Clip<number>.tmb holding "tmb:" plus the tag; contents() reads these prefixes back, e.g.
    // clip(dir, "3", "x") gives "img:x" and "tmb:x".
    void clip(const QString &dir, const QString &number, const QString &tag, bool preview = true)
    {
        writeFile(dir + "Clip" + number + ".img", "img:" + tag.toUtf8());
        if (preview)
            writeFile(dir + "Clip" + number + ".tmb", "tmb:" + tag.toUtf8());
    }
    // Empties dir, then fills slots 0..count-1 with tags prefix+i, e.g. fill(dir, 3) gives c0, c1,
    // c2.
    void fill(const QString &dir, int count, const QString &prefix = "c")
    {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i)
            clip(dir, QString::number(i), prefix + QString::number(i));
    }
    // The clips of a folder in slot order, each as its tag; a preview that does not belong
    // to its data file, a gap or a file outside the slots is reported as a failure.
    QStringList contents(const QString &dir) const
    {
        QStringList tags;
        const QStringList files = QDir(dir).entryList(QDir::Files);
        // Walks the slots from 0 and stops at the first slot whose data file reads empty, so a gap
        // ends the list.
        for (int i = 0;; ++i) {
            const QString base = dir + "Clip" + QString::number(i);
            const QByteArray data = readFile(base + ".img");
            if (data.isEmpty())
                break;
            // mid(4) drops the "img:" prefix, leaving the tag.
            const QString tag = QString::fromUtf8(data.mid(4));
            EXPECT_EQ(readFile(base + ".tmb"), "tmb:" + tag.toUtf8()) << "slot " << i << " of " << dir.toStdString();
            tags << tag;
        }
        // Each file must be a .img or .tmb in a slot below the number of clips found; with Clip0
        // and Clip2 only, c0 is returned and both Clip2 files are reported as strays.
        static const QRegularExpression slotFile("^Clip(\\d+)\\.(img|tmb)$");
        for (const QString &f : files) {
            const auto m = slotFile.match(f);
            EXPECT_TRUE(m.hasMatch() && m.captured(1).toInt() < tags.size()) << "stray file " << f.toStdString();
        }
        return tags;
    }
    static QStringList tags(const QString &prefix, int from, int to)   // from..to, either way
    {
        QStringList out;
        // The step follows the direction of the bounds: tags("c", 2, 0) gives c2, c1, c0, and from
        // == to gives a single tag.
        for (int i = from;; i += from <= to ? 1 : -1) {
            out << prefix + QString::number(i);
            if (i == to)
                break;
        }
        return out;
    }
    // Every stop of `op` in turn, repaired: the folder holds what it held before or what the
    // finished operation leaves, never anything else. Returns the number of stops tried.
    int everyStop(const std::function<void()> &setUp, const std::function<void()> &op, const QString &dir,
                  const storage::ClipFolderKind &kind, const QStringList &before, const QStringList &after)
    {
        // Each pass rebuilds the folder, runs op cut short at change stopAt, repairs and checks;
        // when runStoppedAt returns false, op finished before that change, so the folder must
        // equal after and the loop ends.
        int stopAt = 1;
        for (;; ++stopAt) {
            setUp();
            const bool stopped = runStoppedAt(stopAt, op);
            // Restored once after every run, including a run cut short partway through op.
            QGuiApplication::restoreOverrideCursor();
            repairClipFolder(dir, kind);
            const QStringList now = contents(dir);
            EXPECT_TRUE(now == before || now == after)
                << "stopped at change " << stopAt << ": " << now.join(' ').toStdString();
            if (!stopped) {
                EXPECT_EQ(now, after) << "the finished operation";
                break;
            }
        }
        // The count includes the last run, the one that ran op to its end.
        return stopAt;
    }

    QString folder;
};

TEST_F(ClipFolderRepairTest, CraftedFolders)
{
    struct File {
        const char *name;
        const char *content;
    };
    struct Case {
        const char *what;
        bool latestFirst;
        std::vector<File> files;
        QStringList expected;
        // The number of Unpaired* files the repair is expected to leave in the folder.
        int setAside = 0;
    };
    const Case cases[] = {
        {"whole folder untouched", true, {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {"Clip1.img", "img:b"}, {"Clip1.tmb", "tmb:b"}}, {"a", "b"}},
        {"gap closed", true, {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {"Clip3.img", "img:b"}, {"Clip3.tmb", "tmb:b"}}, {"a", "b"}},
        {"split between neighbours joined", true,
         {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {"Clip1.tmb", "tmb:b"}, {"Clip2.img", "img:b"}, {"Clip3.img", "img:c"}, {"Clip3.tmb", "tmb:c"}},
         {"a", "b", "c"}},
        {"reversal parked three of five (old order a..e)", true,
         {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {"Clip1.img", "img:b"}, {"Clip1.tmb", "tmb:b"},
          {"Clip100.img", "img:e"}, {"Clip100.tmb", "tmb:e"}, {"Clip101.img", "img:d"}, {"Clip101.tmb", "tmb:d"},
          {"Clip102.img", "img:c"}, {"Clip2.tmb", "tmb:c"}},
         {"e", "d", "c", "b", "a"}},
        {"reversal bringing back", false,
         {{"Clip0.img", "img:e"}, {"Clip0.tmb", "tmb:e"}, {"Clip1.img", "img:d"}, {"Clip101.tmb", "tmb:d"},
          {"Clip102.img", "img:c"}, {"Clip102.tmb", "tmb:c"}, {"Clip103.img", "img:b"}, {"Clip103.tmb", "tmb:b"},
          {"Clip104.img", "img:a"}, {"Clip104.tmb", "tmb:a"}},
         {"e", "d", "c", "b", "a"}},
        {"a new clip not yet in its slot goes first", true, {{"ClipNew.img", "img:n"}, {"ClipNew.tmb", "tmb:n"}, {"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}}, {"n", "a"}},
        {"a new clip goes last without latest first", false, {{"ClipNew.img", "img:n"}, {"ClipNew.tmb", "tmb:n"}, {"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}}, {"a", "n"}},
        {"the preview of a clip never stored is removed", true, {{"ClipNew.tmb", "tmb:n"}, {"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}}, {"a"}},
        {"a preview without data is set aside", true,
         {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {"Clip1.tmb", "tmb:lost"}, {"Clip5.img", "img:b"}, {"Clip5.tmb", "tmb:b"}},
         {"a", "b"}, 1},
        {"unfinished writes removed", true, {{"Clip0.img", "img:a"}, {"Clip0.tmb", "tmb:a"}, {".Clip0.tmb.part-a1B2c3", "half"}}, {"a"}},
    };
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const File &f : c.files)
            writeFile(folder + f.name, f.content);
        // The kind's latestFirst flag decides where a ClipNew clip lands: in front when true, at
        // the end when false.
        const auto report = repairClipFolder(folder, storage::clipboardFolderKind(c.latestFirst));
        // The set-aside files are counted and then removed, so that contents() does not report
        // them as strays.
        const QStringList unpaired = QDir(folder).entryList({"Unpaired*"}, QDir::Files);
        EXPECT_EQ(int(unpaired.size()), c.setAside) << c.what;
        for (const QString &u : unpaired)
            QFile::remove(folder + u);
        EXPECT_EQ(contents(folder), c.expected) << c.what;
        // Only the untouched case also checks that the report shows no change.
        if (QString(c.what).contains("untouched")) {
            EXPECT_FALSE(report.changed()) << c.what;
        }
    }
}

// With 30 clips plus a new one, 30 remain: latest first drops c29 (n, c0..c28), latest last drops
// c0 (c1..c29, n).
TEST_F(ClipFolderRepairTest, FullColumnWithANewClipLetsTheOldestGo)
{
    fill(folder, 30);
    clip(folder, "New", "n");
    repairClipFolder(folder, storage::clipboardFolderKind(true));
    EXPECT_EQ(contents(folder), QStringList{"n"} + tags("c", 0, 28));
    fill(folder, 30);
    clip(folder, "New", "n");
    repairClipFolder(folder, storage::clipboardFolderKind(false));
    EXPECT_EQ(contents(folder), tags("c", 1, 29) + QStringList{"n"});
}

TEST_F(ClipFolderRepairTest, ReversalStoppedAnywhereEndsReversedOrAsBefore)
{
    // Once with a full column of 30 clips and once with 7.
    for (const int count : {30, 7}) {
        // Set before the column is built, so the column starts out latest first.
        settings().LatestClipFirst = 1;
        capture::ClipboardColumn column(folder);
        const int stops = everyStop(
            [&] {
                fill(folder, count);
                // Set back to 1 on each pass, because the previous pass's setLatestClipFirst(0)
                // may have changed it.
                settings().LatestClipFirst = 1;
            },
            [&] { column.setLatestClipFirst(0); }, folder, storage::clipboardFolderKind(false),
            tags("c", 0, count - 1), tags("c", count - 1, 0));
        // For 7 clips the reversal must have offered more than 28 stops before it ran to the end.
        EXPECT_GT(stops, 4 * count) << "every rename of every clip was a stop";
    }
}

TEST_F(ClipFolderRepairTest, CaptureStoppedAnywhereStoresTheClipWholeOrNotAtAll)
{
    struct Case {
        const char *what;
        bool latestFirst;
        int clips;
        QStringList after;
    };
    // The full cases lose one old clip: c29 when the newest goes first, c0 when it goes last.
    const Case cases[] = {
        {"newest first", true, 12, QStringList{"new"} + tags("c", 0, 11)},
        {"newest first, full", true, 30, QStringList{"new"} + tags("c", 0, 28)},
        {"newest last, full", false, 30, tags("c", 1, 29) + QStringList{"new"}},
        {"newest last", false, 5, tags("c", 0, 4) + QStringList{"new"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        capture::ClipboardColumn column(folder);
        everyStop(
            [&] {
                fill(folder, c.clips);
                settings().LatestClipFirst = c.latestFirst ? 1 : 0;
            },
            [&] {
                // The preview is written before the data file, and each atomic write and the final
                // store are stops of their own.
                column.beginNewClip();
                storage::writeFileAtomic(column.newClipThumbnailFile(), "tmb:new");
                storage::writeFileAtomic(column.newClipDataFile(), "img:new");
                column.storeNewClip();
            },
            folder, storage::clipboardFolderKind(c.latestFirst), tags("c", 0, c.clips - 1), c.after);
    }
}

TEST_F(ClipFolderRepairTest, HistoryAdditionStoppedAnywhereKeepsEveryEntryOnce)
{
    const QString history = path("History/");
    int last = -1;
    everyStop(
        [&] {
            // Each pass starts with a history of 40 entries h0..h39 and a column whose only clip
            // is tagged "new".
            fill(history, 40, "h");
            fill(folder, 1);
            writeFile(folder + "Clip0.img", "img:new");
            writeFile(folder + "Clip0.tmb", "tmb:new");
            last = 39;
        },
        [&] { capture::addToHistory(folder, history, last, 0, [] {}); }, history, storage::historyFolderKind(),
        tags("h", 0, 39), QStringList{"new"} + tags("h", 0, 39));

    // A full history: a few stops, the oldest entry leaves only with the addition.
    for (const int stopAt : {1, 3, 4, 300, 598, 601}) {
        fill(history, 300, "h");
        last = 299;
        runStoppedAt(stopAt, [&] { capture::addToHistory(folder, history, last, 0, [] {}); });
        repairClipFolder(history, storage::historyFolderKind());
        const QStringList now = contents(history);
        EXPECT_TRUE(now == tags("h", 0, 299) || now == QStringList{"new"} + tags("h", 0, 298))
            << "stopped at " << stopAt << ": " << now.size() << " entries";
    }
}

TEST_F(ClipFolderRepairTest, HistoryCopyIsSharedButChangesOfTheClipStayApart)
{
    const QString history = path("History/");
    QDir().mkpath(history);
    writeFile(folder + "Clip0.img", "img:a");
    writeFile(folder + "Clip0.tmb", "tmb:a");
    int last = -1;
    capture::addToHistory(folder, history, last, 0, [] {});
    // 5 bytes is the length of "img:a".
    EXPECT_EQ(QFileInfo(history + "Clip0.img").size(), 5);
    // The clip is renamed (its preview replaced whole) and moved on in the column.
    ASSERT_TRUE(storage::writeFileAtomic(folder + "Clip0.tmb", "tmb:renamed"));
    ASSERT_TRUE(storage::writeFileAtomic(folder + "Clip0.img", "img:edited"));
    EXPECT_EQ(readFile(history + "Clip0.tmb"), "tmb:a");
    EXPECT_EQ(readFile(history + "Clip0.img"), "img:a");
}

}  // namespace
}  // namespace tansy::test
