/*
 * Tests the session store: the byte layouts of SetRecord, the displayed set and pick set kept
 * together in LastSet.dat, the last groups of each library, the Recent.dat list of library and
 * group pairs, History.dat with Back and Forward, and favourites in Sets.dat. The fixture makes an
 * empty data folder under a temporary home before each test. Its show helper saves a set and then
 * loads the session again, and that reload is the step that records recent groups and history.
 * recentAfterUse and historyAfterRecord are pure functions, so they are checked on byte arrays
 * without files. Expected file contents are built with integers() and encode() and compared byte
 * for byte.
 */
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "storage/Session.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

using namespace tansy::storage;
using tansy::test::readFile;
using tansy::test::writeFile;

namespace {

// Slot i pairs library li with group gi, as the LastGroups test shows: set(5, 3, 6, 9, 77, 8) puts
// group 77 into library 3's middle slot. Each argument is narrowed to int16_t, so out-of-range
// test values reach the clamping code unchanged.
SetRecord set(int l0, int l1, int l2, int g0, int g1, int g2)
{
    return SetRecord{{int16_t(l0), int16_t(l1), int16_t(l2)}, {int16_t(g0), int16_t(g1), int16_t(g2)}};
}

// Gives one 2-byte integer per value, in whatever byte order ByteWriter uses. A whole set is
// therefore 12 bytes, and LastSet.dat, which holds two sets, is 24.
QByteArray integers(std::initializer_list<int> values)
{
    ByteWriter w;
    for (int v : values)
        w.writeInteger(int16_t(v));
    return w.bytes();
}

class SessionTest : public tansy::test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The trailing slash matters because the tests append file names such as "LastSet.dat"
        // straight onto this path.
        data = path("data/");
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // Shows a set the way the window does: the command saves, the redisplay loads and records.
    void show(SessionState &s, const SetRecord &shown)
    {
        // The save and the load must run in this order. The load with recording on is what adds to
        // Recent.dat and History.dat, and it reads back what the save wrote.
        s.displayed = shown;
        ASSERT_TRUE(SaveSession(data, s));
        loadSession(data, s);
    }

    QString data;
};

// ---- records ---------------------------------------------------------------------------------

TEST(SessionRecords, SetAndFavoriteLayouts)
{
    const SetRecord s = set(1, 2, 3, 10, 20, 30);
    EXPECT_EQ(s.encode(), integers({1, 2, 3, 10, 20, 30}));
    // The favourite layout interleaves each library with its group, slot by slot, while encode
    // writes the three libraries and then the three groups.
    EXPECT_EQ(s.encodeFavorite(), integers({1, 10, 2, 20, 3, 30}));
    EXPECT_EQ(SetRecord::decode(s.encode()), s);
    EXPECT_EQ(SetRecord::decodeFavorite(s.encodeFavorite()), s);
    EXPECT_EQ(SetRecord::decode(integers({5, 6})), set(5, 6, 0, 0, 0, 0));   // short: zeros
    // Libraries outside the range are cleared: -1 and 100 become 0, while 99 is kept. The group
    // values 32767 and -32768 also become 0.
    EXPECT_EQ(set(-1, 100, 99, 32767, 0, -32768).clamped(), set(0, 0, 99, 0, 0, 0));
}

// ---- saving and loading ----------------------------------------------------------------------

TEST_F(SessionTest, FreshDataFolderStartsWithLibraryOneGroupsOneToThree)
{
    SessionState s;
    loadSession(data, s);
    EXPECT_EQ(s.displayed, set(0, 0, 0, 0, 1, 2));
    EXPECT_EQ(readFile(data + "LastSet.dat"), integers({0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(readFile(libraryFolder(data, 0) + "LastGroups.dat"), integers({0, 1, 2}));
    // The three group slots are used in order 0, 1, 2, and each new pair goes in front. The file
    // therefore reads (0,2), (0,1), (0,0).
    EXPECT_EQ(readFile(data + "Recent.dat"), integers({0, 2, 0, 1, 0, 0}));   // newest first
    EXPECT_EQ(readFile(data + "History.dat"), s.displayed.encode());
    EXPECT_EQ(s.historyLast, 0);
    EXPECT_EQ(s.historyPosition, 0);
    EXPECT_FALSE(s.backEnabled());
    EXPECT_FALSE(s.forwardEnabled());
}

TEST_F(SessionTest, LastSetOfTheWrongLengthIsResetAndBadNumbersReadAsZero)
{
    const QByteArray good = set(3, 4, 5, 6, 7, 8).encode() + set(9, 9, 9, 1, 1, 1).encode();
    // Only a file of exactly 24 bytes, two sets, is accepted. Even 12 bytes, one whole set, and 48
    // bytes, four sets, cause a reset to two default records.
    for (int size : {1, 12, 23, 25, 48}) {
        SCOPED_TRACE(size);
        writeFile(data + "LastSet.dat", (good + good).left(size));
        SessionState s;
        // The third argument false loads without recording, so only LastSet.dat is checked here.
        loadSession(data, s, false);
        EXPECT_EQ(s.displayed, SetRecord{});
        EXPECT_EQ(s.pickSet, SetRecord{});
        EXPECT_EQ(readFile(data + "LastSet.dat"), SetRecord{}.encode() + SetRecord{}.encode());
    }

    // Values are clamped field by field. In set(100, -1, 99, 5, 250, -7) only the 99 and the 5
    // survive, and 300 in the pick set's last group becomes 0.
    writeFile(data + "LastSet.dat", set(100, -1, 99, 5, 250, -7).encode() + set(3, 4, 5, 6, 7, 300).encode());
    SessionState s;
    loadSession(data, s, false);
    EXPECT_EQ(s.displayed, set(0, 0, 99, 5, 0, 0));
    EXPECT_EQ(s.pickSet, set(3, 4, 5, 6, 7, 0));
}

TEST_F(SessionTest, SaveWritesPickSetOnlyWhilePicking)
{
    writeFile(data + "LastSet.dat", set(0, 0, 0, 0, 1, 2).encode() + set(4, 4, 4, 7, 8, 9).encode());
    SessionState s;
    loadSession(data, s);
    s.displayed = set(1, 1, 1, 3, 4, 5);
    ASSERT_TRUE(SaveSession(data, s));
    // When not picking, the save rewrites only the first 12 bytes and keeps the pick set read from
    // the file.
    EXPECT_EQ(readFile(data + "LastSet.dat"), s.displayed.encode() + set(4, 4, 4, 7, 8, 9).encode());
    s.picking = true;
    ASSERT_TRUE(SaveSession(data, s));
    EXPECT_EQ(readFile(data + "LastSet.dat"), s.displayed.encode() + s.displayed.encode());
}

TEST_F(SessionTest, LastGroupsPerLibrary)
{
    SessionState s;
    s.displayed = set(3, 3, 3, 40, 41, 42);
    ASSERT_TRUE(SaveSession(data, s));
    EXPECT_EQ(readFile(libraryFolder(data, 3) + "LastGroups.dat"), integers({40, 41, 42}));

    s.displayed = set(5, 3, 6, 9, 77, 8);
    ASSERT_TRUE(SaveSession(data, s));
    // Only slot 1 of this set belongs to library 3, so only the middle group changes, from 41 to
    // 77. Library 5 starts from the defaults 0, 1, 2 and takes 9 in slot 0.
    EXPECT_EQ(readFile(libraryFolder(data, 3) + "LastGroups.dat"), integers({40, 77, 42}));
    EXPECT_EQ(readFile(libraryFolder(data, 5) + "LastGroups.dat"), integers({9, 1, 2}));
    EXPECT_EQ(readLastGroups(data, 6), (std::array<int16_t, 3>{0, 1, 8}));

    // A new library gets 0, 1, 2; damaged files read safely.
    EXPECT_EQ(readLastGroups(data, 12), (std::array<int16_t, 3>{0, 1, 2}));
    // Reading the groups of a library with no file also creates the file with the defaults.
    EXPECT_EQ(readFile(libraryFolder(data, 12) + "LastGroups.dat"), integers({0, 1, 2}));
    writeFile(libraryFolder(data, 12) + "LastGroups.dat", integers({500, -1, 7}));
    // Bad values are zeroed one by one. A file that is too short, as in the next case, falls back
    // to 0, 1, 2 as a whole.
    EXPECT_EQ(readLastGroups(data, 12), (std::array<int16_t, 3>{0, 0, 7}));
    writeFile(libraryFolder(data, 12) + "LastGroups.dat", integers({9}));
    EXPECT_EQ(readLastGroups(data, 12), (std::array<int16_t, 3>{0, 1, 2}));
}

// ---- recent groups ---------------------------------------------------------------------------

TEST(RecentRules, NewPairsGoInFrontAndAtMost26Stay)
{
    struct Case {
        const char *what;
        QByteArray before;
        SetRecord set;
        QByteArray after;
    };
    // Twenty-six pairs of library 1 with groups 0 to 25, 4 bytes each, so 104 bytes, one list at
    // its limit.
    QByteArray full;
    for (int g = 0; g < 26; ++g)
        full.append(integers({1, g}));
    // In the 27th case, (1,0) is already present and keeps its place. (1,60) goes in front, and
    // the first 100 bytes of the old list remain, which drops (1,25). A torn trailing byte
    // survives when nothing new is added and is dropped when the list is rewritten.
    const Case cases[] = {
        {"empty", {}, set(0, 0, 0, 0, 1, 2), integers({0, 2, 0, 1, 0, 0})},
        {"present pairs keep their place", integers({0, 1, 5, 5, 0, 0}), set(0, 0, 0, 0, 1, 2),
         integers({0, 2, 0, 1, 5, 5, 0, 0})},
        {"same pair twice", {}, set(2, 2, 2, 4, 4, 4), integers({2, 4})},
        {"27th pushes out the oldest", full, set(1, 1, 1, 0, 0, 60), integers({1, 60}) + full.left(100)},
        {"torn last pair dropped", integers({3, 3}) + "\x01", set(3, 3, 3, 3, 3, 3), integers({3, 3}) + "\x01"},
        {"torn pair dropped on rewrite", integers({3, 3}) + "\x01", set(3, 3, 3, 4, 4, 4), integers({3, 4, 3, 3})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray after = recentAfterUse(c.before, c.set);
        // Hex strings make a failure show the bytes readably.
        EXPECT_EQ(after.toHex().toStdString(), c.after.toHex().toStdString());
        // 4 bytes per pair, plus one byte for a torn pair that is left in place.
        EXPECT_LE(after.size(), qsizetype(RecentMax * 4) + 1);
    }
}

TEST_F(SessionTest, RecentFileAfterManyGroups)
{
    SessionState s;
    for (int g = 0; g < 30; g += 3)
        show(s, set(0, 0, 0, g, g + 1, g + 2));
    QList<GroupRef> recent = readRecent(data);
    ASSERT_EQ(recent.size(), RecentMax);
    EXPECT_EQ(recent.first(), (GroupRef{0, 29}));
    EXPECT_EQ(recent.last(), (GroupRef{0, 4}));   // 0 to 3 pushed out
    EXPECT_EQ(readFile(data + "Recent.dat").size(), 104);
}

// ---- set history -----------------------------------------------------------------------------

TEST_F(SessionTest, HistoryRecordsDifferentSetsAndKeepsTwenty)
{
    SessionState s;
    loadSession(data, s);
    // Showing the set that was just recorded adds nothing, so the file keeps its single 12-byte
    // record.
    show(s, set(0, 0, 0, 0, 1, 2));   // the same set again: no new record
    EXPECT_EQ(readFile(data + "History.dat").size(), 12);
    for (int i = 1; i <= 20; ++i)
        show(s, set(1, 1, 1, i, i, i));
    QList<SetRecord> history = readHistory(data);
    EXPECT_EQ(readFile(data + "History.dat").size(), 240);
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), set(1, 1, 1, 1, 1, 1));   // the first set dropped
    EXPECT_EQ(history.last(), set(1, 1, 1, 20, 20, 20));
    // Twenty-one records were made and twenty are kept, so the last index is 19 and the position
    // follows it.
    EXPECT_EQ(s.historyLast, 19);
    EXPECT_EQ(s.historyPosition, 19);
    EXPECT_TRUE(s.backEnabled());
    // The rewrite of History.dat leaves no History.tmp behind.
    EXPECT_FALSE(QFileInfo::exists(data + "History.tmp"));

    // A damaged history: a torn record and more than 20 records.
    QByteArray many;
    for (int i = 0; i < 25; ++i)
        many.append(set(2, 2, 2, i, 0, 0).encode());
    bool appended = false;
    // 25 whole records plus one torn byte go in. With the new record that makes 26, and the newest
    // 20 are kept: old records 6 to 24, then the new one at offset 19 × 12 = 228.
    QByteArray after = historyAfterRecord(many + "\x05", set(3, 3, 3, 0, 0, 0), &appended);
    EXPECT_TRUE(appended);
    ASSERT_EQ(after.size(), 240);
    EXPECT_EQ(SetRecord::decode(after, 0), set(2, 2, 2, 6, 0, 0));   // the newest kept
    EXPECT_EQ(SetRecord::decode(after, 228), set(3, 3, 3, 0, 0, 0));
}

TEST_F(SessionTest, BackAndForwardStayWithinTheRecords)
{
    SessionState s;
    loadSession(data, s);
    show(s, set(1, 1, 1, 0, 1, 2));
    show(s, set(2, 2, 2, 0, 1, 2));
    // The pick half of LastSet.dat. It is kept so the test can check that stepping through history
    // leaves it alone.
    const QByteArray pick = readFile(data + "LastSet.dat").mid(12);

    EXPECT_FALSE(historyStep(data, s, +1));   // already at the last record
    EXPECT_TRUE(historyStep(data, s, -1));
    EXPECT_EQ(s.displayed, set(1, 1, 1, 0, 1, 2));
    EXPECT_EQ(readFile(data + "LastSet.dat"), s.displayed.encode() + pick);
    // Loading without recording keeps the history at its three records: the first load and the two
    // shows.
    loadSession(data, s, false);   // the redisplay after Back does not record
    EXPECT_EQ(readHistory(data).size(), 3);
    EXPECT_EQ(s.historyPosition, 1);
    EXPECT_TRUE(s.backEnabled());
    EXPECT_TRUE(s.forwardEnabled());

    EXPECT_TRUE(historyStep(data, s, -1));
    EXPECT_FALSE(historyStep(data, s, -1));   // Back at position 0 stays at 0
    EXPECT_EQ(s.historyPosition, 0);
    EXPECT_EQ(s.displayed, SetRecord{});
    EXPECT_FALSE(s.backEnabled());
    EXPECT_TRUE(historyStep(data, s, +1));
    EXPECT_EQ(s.displayed, set(1, 1, 1, 0, 1, 2));
}

// ---- favourites ------------------------------------------------------------------------------

TEST_F(SessionTest, FavoritesAddRemoveAndCycle)
{
    SessionState s;
    const SetRecord a = set(0, 0, 0, 0, 1, 2), b = set(4, 5, 6, 7, 8, 9);
    s.displayed = a;
    ASSERT_TRUE(addFavorite(data, s));
    s.displayed = b;
    ASSERT_TRUE(addFavorite(data, s));
    ASSERT_TRUE(addFavorite(data, s));   // the same set twice
    // The index is 1-based and is set to the new entry. Adding the same set twice stores it twice.
    EXPECT_EQ(s.favoriteIndex, 3);
    EXPECT_EQ(readFile(data + "Sets.dat"), a.encodeFavorite() + b.encodeFavorite() + b.encodeFavorite());
    EXPECT_EQ(favoriteCount(data), 3);
    // Returns the 1-based position of the first equal record, here 2 rather than 3, and 0 when
    // there is none.
    EXPECT_EQ(findFavorite(data, b), 2);

    // Every record equal to the displayed set is removed at once.
    ASSERT_TRUE(removeFavorite(data, s));   // one remove takes both
    EXPECT_EQ(readFile(data + "Sets.dat"), a.encodeFavorite());
    EXPECT_EQ(s.favoriteIndex, 1);
    EXPECT_EQ(findFavorite(data, b), 0);

    // Cycling wraps both ways; 0 shows the current favourite.
    s.displayed = b;
    ASSERT_TRUE(addFavorite(data, s));
    s.displayed = set(9, 9, 9, 9, 9, 9);
    ASSERT_TRUE(addFavorite(data, s));
    struct Step {
        int step;
        int index;
        SetRecord shown;
    };
    const SetRecord c = set(9, 9, 9, 9, 9, 9);
    // With a, b and c stored and the index at 3, +1 wraps to 1, and -1 from 1 wraps back to 3. A
    // step of 0 shows the current entry again.
    for (const Step &st : {Step{+1, 1, a}, Step{+1, 2, b}, Step{0, 2, b}, Step{-1, 1, a}, Step{-1, 3, c}}) {
        ASSERT_TRUE(showFavorite(data, s, st.step));
        EXPECT_EQ(s.favoriteIndex, st.index);
        EXPECT_EQ(s.displayed, st.shown);
        EXPECT_EQ(readFile(data + "LastSet.dat").left(12), st.shown.encode());
    }

    // A torn file: the count ignores the torn record, adding drops it.
    writeFile(data + "Sets.dat", a.encodeFavorite() + "\x01\x02");
    // A favourite record is 12 bytes, so the two extra bytes do not count as a record.
    EXPECT_EQ(favoriteCount(data), 1);
    s.displayed = b;
    ASSERT_TRUE(addFavorite(data, s));
    EXPECT_EQ(readFile(data + "Sets.dat"), a.encodeFavorite() + b.encodeFavorite());

    writeFile(data + "Sets.dat", {});
    // With no favourites there is nothing to show, so the call fails.
    EXPECT_FALSE(showFavorite(data, s, 1));
}

}  // namespace
