/*
 * Tests the per-library and top-level name files. Each holds 100 fixed 66-byte records, which are
 * read leniently from short or damaged files and written in place. The tests also cover the rules
 * for blank and shown names, and how Group and Thumb clip files decide which groups and libraries
 * are in use. They check the list orders and stepping and empty-group searches that build on those
 * names and in-use sets. Moving a group or library must carry clip files, name records, the
 * session, favourites and recent entries along, while history stays unchanged. Each fixture test
 * works in a fresh "data/" folder under a temporary home.
 */
#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

using namespace tansy::storage;
using tansy::test::readFile;
using tansy::test::writeFile;

namespace {

class LibrariesTest : public tansy::test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The trailing slash matters because every path is built by concatenation, such as data +
        // "LibNames.dat".
        data = path("data/");
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // Callers append file names straight to lib(k), so libraryFolder's result must already end in
    // a separator.
    QString lib(int k) const { return libraryFolder(data, k); }
    void touch(const QString &file, const QByteArray &bytes = "x") { writeFile(file, bytes); }
    // Names group g of library k by writing its record.
    void nameGroup(int k, int g, const QString &name)
    {
        ASSERT_TRUE(ensureLibraryFolder(data, k));
        ASSERT_TRUE(writeGroupRecord(data, k, g, name, Highlight{}));
    }
    QStringList filesIn(int k) const
    {
        QStringList l = QDir(lib(k)).entryList(QDir::Files);
        // Sorted so comparisons with expected lists do not depend on the order the directory
        // returns entries.
        l.sort();
        return l;
    }

    QString data;
};

QByteArray blankLibraryRecordBytes()
{
    // 58 spaces for the name field plus 8 fixed trailing bytes make the 66-byte blank library
    // record.
    return QByteArray(58, ' ') + QByteArray::fromHex("00000000ffffff00");
}

QByteArray blankGroupRecordBytes()
{
    // 56 spaces for the name, a two-byte clip order of zero and the same 8 trailing bytes make the
    // 66-byte blank group record.
    return QByteArray(56, ' ') + QByteArray::fromHex("0000" "00000000ffffff00");
}

// ---- name files --------------------------------------------------------------------------------

TEST_F(LibrariesTest, FreshNameFilesAreHundredBlankRecords)
{
    auto libs = readLibraryRecords(data);
    // Reading from a folder with no LibNames.dat creates the file as 100 blank records.
    EXPECT_EQ(readFile(data + "LibNames.dat"), blankLibraryRecordBytes().repeated(100));
    EXPECT_EQ(libs[99], LibraryRecord{});

    // No folder: nothing is created, the records read blank.
    EXPECT_EQ(readGroupRecord(data, 4, 7), GroupRecord{});
    EXPECT_FALSE(QFileInfo::exists(lib(4)));

    ASSERT_TRUE(ensureLibraryFolder(data, 4));
    readGroupRecords(data, 4);
    EXPECT_EQ(readFile(groupNamesPath(data, 4)), blankGroupRecordBytes().repeated(100));
}

TEST_F(LibrariesTest, RecordWritesAreInPlaceAndByteExact)
{
    ASSERT_TRUE(ensureLibraryFolder(data, 0));
    const Highlight h{true, false, 0x00C0C0FF};
    ASSERT_TRUE(writeLibraryRecord(data, 5, "Work", h));
    ASSERT_TRUE(writeGroupClipOrder(data, 0, 7, 1));
    ASSERT_TRUE(writeGroupRecord(data, 0, 7, "Letters", Highlight{false, true, 0x0000FF00}));

    QByteArray libs = readFile(data + "LibNames.dat");
    ASSERT_EQ(libs.size(), NameFileSize);
    // Record 5 starts at byte 330 (66 × 5). "Work" is padded with 54 spaces to 58 bytes before the
    // 8 trailing bytes. Record 4 stays blank, so the write touched only its own record.
    EXPECT_EQ(libs.mid(66 * 5, 66), QByteArray("Work") + QByteArray(54, ' ') + QByteArray::fromHex("ffff0000ffc0c000"));
    EXPECT_EQ(libs.mid(66 * 4, 66), blankLibraryRecordBytes());

    // The group write leaves the order Integer alone.
    QByteArray groups = readFile(groupNamesPath(data, 0));
    // Group 7 starts at byte 462. "Letters" plus 49 spaces fill 56 bytes, then comes the order
    // 0100 set earlier by writeGroupClipOrder.
    EXPECT_EQ(groups.mid(66 * 7, 66), QByteArray("Letters") + QByteArray(49, ' ') + QByteArray::fromHex("0100" "0000ffff00ff0000"));
    EXPECT_EQ(readGroupRecord(data, 0, 7), (GroupRecord{"Letters", 1, Highlight{false, true, 0x0000FF00}}));
    EXPECT_EQ(readLibraryRecord(data, 5), (LibraryRecord{"Work", h}));

    // A name left blank is stored as the untitled form; long names are cut at a whole character.
    ASSERT_TRUE(writeGroupRecord(data, 0, 2, "   ", Highlight{}));
    // Group 2 with a blank name is stored as its untitled form, whose number is the index plus
    // one.
    EXPECT_EQ(readGroupRecord(data, 0, 2).name, "Untitled Group 3");
    // 55 ASCII bytes plus a two-byte é make 57 bytes, one more than the 56-byte group name field.
    // The é is dropped whole rather than split, leaving 55 a's.
    const QString longName = QString(55, 'a') + QString::fromUtf8("é");   // 57 bytes
    ASSERT_TRUE(writeGroupRecord(data, 0, 3, longName, Highlight{}));
    EXPECT_EQ(readGroupRecord(data, 0, 3).name, QString(55, 'a'));
    EXPECT_EQ(readFile(groupNamesPath(data, 0)).size(), NameFileSize);
}

TEST_F(LibrariesTest, ShortOrDamagedNameFilesReadBlankAndAreCompletedOnWrite)
{
    // A torn file: record 0 complete, record 1 cut inside its name.
    QByteArray bytes = QByteArray("Alpha") + QByteArray(53, ' ') + QByteArray::fromHex("ffff0000ff000000") + "Be";
    writeFile(data + "LibNames.dat", bytes);
    auto libs = readLibraryRecords(data);
    EXPECT_EQ(libs[0], (LibraryRecord{"Alpha", Highlight{true, false, 0xFF}}));
    // Record 1 keeps the partial name but gets default highlight because its trailing bytes are
    // missing. Record 50 lies past the end and reads blank.
    EXPECT_EQ(libs[1].name, "Be");
    EXPECT_EQ(libs[1].highlight, Highlight{});
    EXPECT_EQ(libs[50], LibraryRecord{});

    ASSERT_TRUE(writeLibraryRecord(data, 50, "Fifty", Highlight{}));
    QByteArray after = readFile(data + "LibNames.dat");
    ASSERT_EQ(after.size(), NameFileSize);
    // Writing record 50 fills the file to NameFileSize. The original bytes are kept, and the gap,
    // such as record 49, is filled with blank records rather than zeros.
    EXPECT_EQ(after.left(bytes.size()), bytes);
    EXPECT_EQ(after.mid(66 * 49, 66), blankLibraryRecordBytes());   // no holes of zeros

    // Windows-1252 names from a copied data folder, NUL-filled records.
    QByteArray names = blankLibraryRecordBytes().repeated(100);
    // The byte 0xE9 alone is not valid UTF-8, so the reader decodes it as Windows-1252. Record 1's
    // name field is all NULs and must count as blank.
    names.replace(0, 4, "Caf\xe9");
    names.replace(66, 58, QByteArray(58, '\0'));
    writeFile(data + "LibNames.dat", names);
    libs = readLibraryRecords(data);
    EXPECT_EQ(libs[0].name, QString::fromUtf8("Café"));
    EXPECT_TRUE(isBlankName(NameKind::Library, libs[1].name));
}

TEST_F(LibrariesTest, WholeNameFileKeepsGroupOrdersOnlyFromACurrentFile)
{
    ASSERT_TRUE(ensureLibraryFolder(data, 1));
    // The clip order 1 is set before the whole-file write so the test can see writeGroupNames keep
    // it from the current file.
    ASSERT_TRUE(writeGroupClipOrder(data, 1, 3, 1));
    QList<NameEntry> entries(100);
    entries[3] = {"Three", Highlight{true, true, 0xFF0000}};
    entries[0] = {"Zero", Highlight{}};
    ASSERT_TRUE(writeGroupNames(data, 1, entries));
    auto groups = readGroupRecords(data, 1);
    EXPECT_EQ(groups[3], (GroupRecord{"Three", 1, Highlight{true, true, 0xFF0000}}));
    EXPECT_EQ(groups[0].name, "Zero");
    EXPECT_EQ(groups[1], GroupRecord{});

    // The start-up conversion writes over an old 6000-byte file: its bytes are no orders.
    const QString old = lib(1) + "Old.dat";
    // A 6000-byte file is not a current name file. After writeNameFile every order is 0, the size
    // becomes NameFileSize, and record 99 is a blank group record.
    writeFile(old, QByteArray(6000, '7'));
    ASSERT_TRUE(writeNameFile(old, NameKind::Group, entries));
    QByteArray converted = readFile(old);
    ASSERT_EQ(converted.size(), NameFileSize);
    EXPECT_EQ(decodeGroupRecord(converted, 66 * 3), (GroupRecord{"Three", 0, Highlight{true, true, 0xFF0000}}));
    EXPECT_EQ(converted.mid(66 * 99, 66), blankGroupRecordBytes());

    // A one-entry list writes record 0 and pads the other 99 records as blank.
    ASSERT_TRUE(writeNameFile(data + "LibNames.dat", NameKind::Library, {{"Only", Highlight{}}}));
    EXPECT_EQ(readLibraryRecord(data, 0).name, "Only");
    EXPECT_EQ(readFile(data + "LibNames.dat").mid(66), blankLibraryRecordBytes().repeated(99));
}

// ---- name rules --------------------------------------------------------------------------------

TEST(NameRules, BlankAndShownNames)
{
    // Each case gives the kind, the stored name, the 0-based number, whether it is in use or
    // current, whether it counts as blank, and the name shown.
    struct Case {
        NameKind kind;
        QString stored;
        int number;
        bool inUseOrCurrent;
        bool blank;
        QString shown;
    };
    // A name starting with the single character U+00FF counts as blank.
    const QString y = QString(QChar(0xFF));
    // Shown names lose trailing spaces only. Blank names show as "" unless in use or current, in
    // which case they show "Untitled <kind> n+1". An untitled form carrying another number still
    // counts as blank. A "z - " prefix counts only with its own kind's word, and case matters.
    const Case cases[] = {
        {NameKind::Group, "Letters", 0, false, false, "Letters"},
        {NameKind::Group, "  Letters  ", 0, false, false, "  Letters"},
        {NameKind::Group, "", 4, false, true, ""},
        {NameKind::Group, "    ", 4, true, true, "Untitled Group 5"},
        {NameKind::Group, "Untitled Group 8", 2, true, true, "Untitled Group 3"},   // another number's form
        {NameKind::Group, "Untitled Group 8", 2, false, true, ""},
        {NameKind::Group, "z - Group old", 9, true, true, "Untitled Group 10"},
        {NameKind::Group, y + "abc", 99, true, true, "Untitled Group 100"},
        {NameKind::Group, "untitled group", 0, false, false, "untitled group"},      // case matters
        {NameKind::Group, "Untitled Library 1", 0, false, false, "Untitled Library 1"},
        {NameKind::Library, "Untitled Library 1", 6, true, true, "Untitled Library 7"},
        {NameKind::Library, "z - Library", 0, false, true, ""},
        {NameKind::Library, "z - Group", 0, false, false, "z - Group"},
        {NameKind::Library, "Recipes", 0, true, false, "Recipes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(isBlankName(c.kind, c.stored), c.blank);
        EXPECT_EQ(shownName(c.kind, c.stored, c.number, c.inUseOrCurrent), c.shown);
    }
    // headerGroupName gives the untitled form for a blank name without needing the in-use flag.
    EXPECT_EQ(headerGroupName("", 4), "Untitled Group 5");
    EXPECT_EQ(headerGroupName("Mail", 4), "Mail");
}

TEST_F(LibrariesTest, InUseFollowsTheClipFiles)
{
    ASSERT_TRUE(ensureLibraryFolder(data, 2));
    struct Case {
        QString file;
        int group;   // the group the file puts in use, -1 none
    };
    // File names match case-insensitively as Group<n> with an optional .suffix, where n runs 0–99
    // without leading zeros. Anything else, including Thumb, Mixer and GroupNames.dat, puts no
    // group in use.
    const Case cases[] = {
        {"Group3.0", 3}, {"group7.29", 7}, {"GROUP99.1", 99}, {"Group12", 12},
        {"Thumb4.0", -1}, {"Mixer5.0", -1}, {"Group05.1", -1}, {"Group100.1", -1},
        {"GroupNames.dat", -1}, {"Group3x.1", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The folder is rebuilt for each case so that only the one file decides the result.
        QDir(lib(2)).removeRecursively();
        ASSERT_TRUE(ensureLibraryFolder(data, 2));
        touch(lib(2) + c.file);
        auto used = groupsInUse(data, 2);
        EXPECT_EQ(int(used.count()), c.group < 0 ? 0 : 1);
        if (c.group >= 0) {
            EXPECT_TRUE(used.test(size_t(c.group)));
        }
    }

    // A library is in use when it holds a thumbnail.
    QDir(lib(2)).removeRecursively();
    ASSERT_TRUE(ensureLibraryFolder(data, 2));
    touch(lib(2) + "Group1.0");
    // A library counts as in use only through a Thumb file, matched regardless of case. A Group
    // file alone is not enough, and a library with no folder is not in use.
    EXPECT_FALSE(libraryInUse(data, 2));
    touch(lib(2) + "thumb1.0");
    EXPECT_TRUE(libraryInUse(data, 2));
    EXPECT_FALSE(libraryInUse(data, 3));

    // Empty group: blank name and no data file.
    nameGroup(2, 5, "Named");
    // A group is empty only when its name is blank and it has no data file. Group 5 is named,
    // group 1 has Group1.0 from above, and group 6 has neither.
    EXPECT_FALSE(IsEmptyGroup(data, 2, 5));
    EXPECT_FALSE(IsEmptyGroup(data, 2, 1));
    EXPECT_TRUE(IsEmptyGroup(data, 2, 6));
}

// ---- list orders -------------------------------------------------------------------------------

TEST(ListOrder, AtoZPutsNamesFirstAndBlanksLastByNumber)
{
    QStringList names(101);
    names[3] = "beta";
    names[7] = "Alpha";
    names[20] = "Untitled Group 21";
    names[2] = "Zulu";
    names[50] = "alpha";   // equal ignoring case: by number
    // A to Z compares non-empty names ignoring case and breaks ties by number, so "Alpha" (7)
    // comes before "alpha" (50). The names are followed by the empty entries in number order,
    // starting with 0 and ending with 100.
    const QList<int> order = listOrder(names, AtoZOrder);
    ASSERT_EQ(order.size(), 101);
    EXPECT_EQ(order.mid(0, 5), (QList<int>{7, 50, 3, 20, 2}));
    // Blank entries follow in number order: 5 before 10 before 100 (as shown, 1-based).
    EXPECT_LT(order.indexOf(4), order.indexOf(9));
    EXPECT_LT(order.indexOf(9), order.indexOf(99));
    EXPECT_EQ(order[5], 0);
    EXPECT_EQ(order.last(), 100);

    // StaticOrder is plain number order whatever the names.
    EXPECT_EQ(listOrder({"b", "a", ""}, StaticOrder), (QList<int>{0, 1, 2}));
}

TEST_F(LibrariesTest, GroupListOrderFileAndClipOrderToggle)
{
    // Reading the order of a library with no folder gives StaticOrder and creates nothing. With a
    // folder, reading creates the order file as two zero bytes.
    EXPECT_EQ(readGroupListOrder(data, 3), StaticOrder);
    EXPECT_FALSE(QFileInfo::exists(lib(3)));
    ASSERT_TRUE(ensureLibraryFolder(data, 3));
    EXPECT_EQ(readGroupListOrder(data, 3), StaticOrder);
    EXPECT_EQ(readFile(groupOrderPath(data, 3)), QByteArray(2, '\0'));
    // Only the exact two bytes 0100 mean AtoZOrder. Other values and a one-byte file read as
    // StaticOrder.
    for (auto [bytes, expected] : {std::pair{QByteArray::fromHex("0100"), AtoZOrder},
                                   std::pair{QByteArray::fromHex("0700"), StaticOrder},
                                   std::pair{QByteArray::fromHex("01"), StaticOrder},
                                   std::pair{QByteArray::fromHex("0000"), StaticOrder}}) {
        writeFile(groupOrderPath(data, 3), bytes);
        EXPECT_EQ(readGroupListOrder(data, 3), expected) << bytes.toHex().toStdString();
    }
    ASSERT_TRUE(writeGroupListOrder(data, 3, AtoZOrder));
    EXPECT_EQ(readFile(groupOrderPath(data, 3)), QByteArray::fromHex("0100"));

    // The toggle flips the group record's order between 0 and 1 in bytes 56–57 and returns the new
    // value.
    EXPECT_EQ(toggleGroupClipOrder(data, 3, 9), 1);
    EXPECT_EQ(readFile(groupNamesPath(data, 3)).mid(66 * 9 + 56, 2), QByteArray::fromHex("0100"));
    EXPECT_EQ(toggleGroupClipOrder(data, 3, 9), 0);
    EXPECT_EQ(readGroupRecord(data, 3, 9).order, 0);
}

TEST_F(LibrariesTest, ListNamesShowUntitledFormsForUsedAndCurrent)
{
    nameGroup(0, 1, "Named");
    touch(lib(0) + "Group4.0");
    // Group 8 is current and group 4 is in use through Group4.0, so both show untitled forms.
    // Group 5 is neither and shows "".
    QStringList groups = groupListNames(data, 0, 8);
    EXPECT_EQ(groups[1], "Named");
    EXPECT_EQ(groups[4], "Untitled Group 5");
    EXPECT_EQ(groups[8], "Untitled Group 9");
    EXPECT_EQ(groups[5], "");

    touch(lib(0) + "Thumb4.0");
    ASSERT_TRUE(writeLibraryRecord(data, 6, "Six", Highlight{}));
    // Library 0 is in use through Thumb4.0 and library 2 is current, so both show untitled forms.
    // Library 1 shows "".
    QStringList libs = libraryListNames(data, 2);
    EXPECT_EQ(libs[0], "Untitled Library 1");
    EXPECT_EQ(libs[2], "Untitled Library 3");
    EXPECT_EQ(libs[6], "Six");
    EXPECT_EQ(libs[1], "");
}

// ---- stepping ------------------------------------------------------------------------------------

TEST_F(LibrariesTest, NextEmptyGroupSkipsNamedAndUsedAndWraps)
{
    SessionState s;
    s.displayed.group = {97, 1, 2};
    nameGroup(0, 98, "Named");
    touch(lib(0) + "Group99.3");
    // From 97, group 98 is named and 99 is used, so the search wraps to 0 and saves the session to
    // LastSet.dat.
    ASSERT_TRUE(NextEmptyGroup(data, s, 0));
    EXPECT_EQ(s.displayed.group[0], 0);
    EXPECT_EQ(SetRecord::decode(readFile(data + "LastSet.dat")).group[0], 0);   // saved

    // Every other group named or used: the column stays and nothing is saved.
    for (int g = 0; g < 100; ++g)
        if (g != 40)
            g % 2 ? touch(lib(0) + QString("Group%1.0").arg(g)) : nameGroup(0, g, QString("G%1").arg(g));
    s.displayed.group[0] = 40;
    QFile::remove(data + "LastSet.dat");
    EXPECT_FALSE(NextEmptyGroup(data, s, 0));
    EXPECT_EQ(s.displayed.group[0], 40);
    EXPECT_FALSE(QFileInfo::exists(data + "LastSet.dat"));
}

TEST_F(LibrariesTest, StepGroupSkipsUnusedBlanksBothWaysAndWraps)
{
    nameGroup(0, 10, "Ten");
    touch(lib(0) + "Group50.0");   // in use, no name
    nameGroup(0, 98, "Untitled Group 3");   // blank and unused: skipped
    struct Case {
        int from;
        bool forward;
        int to;
    };
    // Stepping visits only named or in-use groups and wraps at both ends. Group 98 holds an
    // untitled form, so it is blank and unused and gets skipped. For example, from 5 backwards the
    // search passes 4–0, wraps, and reaches 50.
    const Case cases[] = {
        {0, true, 10}, {10, true, 50}, {50, true, 10}, {10, false, 50}, {50, false, 10}, {99, true, 10},
        {5, false, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stepGroupNumber(data, 0, c.from, c.forward), c.to) << c.from << (c.forward ? " fwd" : " back");

    // A to Z: Apple, Ten, Untitled Group 51, then the blank entries.
    ASSERT_TRUE(writeGroupListOrder(data, 0, AtoZOrder));
    nameGroup(0, 70, "Apple");
    EXPECT_EQ(stepGroupNumber(data, 0, 70, true), 10);
    EXPECT_EQ(stepGroupNumber(data, 0, 10, true), 50);
    EXPECT_EQ(stepGroupNumber(data, 0, 50, true), 70);
    EXPECT_EQ(stepGroupNumber(data, 0, 70, false), 50);
    EXPECT_EQ(stepGroupNumber(data, 0, 3, true), 70);   // a blank start steps from the blank entries

    // Only the current group used: it stays, in both directions.
    SessionState s;
    // Column 0 shows library 1. Its only used group is the current group 4, so stepping fails both
    // ways. Once group 9 is used, stepping back from 4 wraps through 99 down to 9.
    s.displayed.library = {1, 1, 1};
    s.displayed.group = {4, 1, 2};
    ASSERT_TRUE(ensureLibraryFolder(data, 1));
    touch(lib(1) + "Group4.0");
    EXPECT_FALSE(StepGroup(data, s, 0, true));
    EXPECT_FALSE(StepGroup(data, s, 0, false));
    EXPECT_EQ(s.displayed.group[0], 4);
    touch(lib(1) + "Group9.0");
    EXPECT_TRUE(StepGroup(data, s, 0, false));
    EXPECT_EQ(s.displayed.group[0], 9);
}

TEST_F(LibrariesTest, StepLibrarySkipsBlankNamesEvenWhenUsed)
{
    ASSERT_TRUE(writeLibraryRecord(data, 3, "Three", Highlight{}));
    ASSERT_TRUE(writeLibraryRecord(data, 80, "Apple", Highlight{}));
    ASSERT_TRUE(ensureLibraryFolder(data, 5));
    touch(lib(5) + "Thumb0.0");
    // Only non-blank library names count. Library 5 is in use through a Thumb file but is still
    // skipped, and from 0 backwards the step wraps to 80.
    EXPECT_EQ(stepLibraryNumber(data, 3, StaticOrder, true), 80);
    EXPECT_EQ(stepLibraryNumber(data, 80, StaticOrder, true), 3);
    EXPECT_EQ(stepLibraryNumber(data, 0, StaticOrder, false), 80);
    // In A to Z, "Apple" sorts before "Three", so stepping forward from 3 wraps to 80.
    EXPECT_EQ(stepLibraryNumber(data, 3, AtoZOrder, true), 80);
}

// ---- moving ------------------------------------------------------------------------------------

TEST_F(LibrariesTest, MoveGroupRenamesEveryClipFileAndFollowsTheSession)
{
    ASSERT_TRUE(ensureLibraryFolder(data, 1));
    for (int n : {0, 5, 29}) {
        touch(lib(1) + QString("Group3.%1").arg(n), "data" + QByteArray::number(n));
        touch(lib(1) + QString("Thumb3.%1").arg(n), "thumb" + QByteArray::number(n));
    }
    touch(lib(1) + "Mixer3.5", "drawing");
    // Group30.1 and Group13.2 contain "3" but belong to other groups, and they must keep their
    // names.
    touch(lib(1) + "Group30.1");   // another group
    touch(lib(1) + "Group13.2");
    nameGroup(1, 3, "Three");
    ASSERT_TRUE(writeGroupClipOrder(data, 1, 3, 1));

    SessionState s;
    s.displayed.library = {1, 1, 2};
    // Columns 0 and 1 show library 1 groups 3 and 4. Column 2 shows group 3 of library 2, which
    // the move must leave alone.
    s.displayed.group = {3, 4, 3};   // the right column shows group 3 of another library
    ASSERT_TRUE(SaveSession(data, s));
    // Favourites and history pointing at (1, 3).
    writeFile(data + "Sets.dat", s.displayed.encodeFavorite() + s.displayed.encodeFavorite());
    writeFile(data + "History.dat", s.displayed.encode());

    ASSERT_TRUE(MoveGroup(data, s, 1, 3, 8));

    // Every Group, Thumb and Mixer file of group 3 now carries the number 8, with its content
    // unchanged.
    EXPECT_EQ(filesIn(1), (QStringList{"Group13.2", "Group30.1", "Group8.0", "Group8.29", "Group8.5", "GroupNames.dat",
                                       "LastGroups.dat", "Mixer8.5", "Thumb8.0", "Thumb8.29", "Thumb8.5"}));
    EXPECT_EQ(readFile(lib(1) + "Group8.5"), "data5");
    EXPECT_EQ(readFile(lib(1) + "Thumb8.29"), "thumb29");
    EXPECT_EQ(readFile(lib(1) + "Mixer8.5"), "drawing");

    // The name and the clip order 1 move to record 8, and record 3 becomes blank.
    EXPECT_EQ(readGroupRecord(data, 1, 8), (GroupRecord{"Three", 1, Highlight{}}));
    EXPECT_EQ(readGroupRecord(data, 1, 3), GroupRecord{});

    const SetRecord moved{{1, 1, 2}, {8, 4, 3}};
    EXPECT_EQ(s.displayed, moved);
    EXPECT_EQ(readFile(data + "LastSet.dat").left(12), moved.encode());
    EXPECT_EQ(readFile(lib(1) + "LastGroups.dat"), QByteArray::fromHex("080004000200"));
    // Favourites and recent entries for (1, 3) now point to (1, 8). The recent entry for (2, 3) is
    // untouched, and History.dat keeps its old record.
    EXPECT_EQ(readFile(data + "Sets.dat"), moved.encodeFavorite() + moved.encodeFavorite());
    QList<GroupRef> recent = readRecent(data);
    EXPECT_TRUE(recent.contains(GroupRef{1, 8}));
    EXPECT_FALSE(recent.contains(GroupRef{1, 3}));
    EXPECT_TRUE(recent.contains(GroupRef{2, 3}));
    EXPECT_EQ(readFile(data + "History.dat"), (SetRecord{{1, 1, 2}, {3, 4, 3}}).encode());   // history stays
}

TEST_F(LibrariesTest, MoveGroupOntoAGroupWithClipFilesDoesNothing)
{
    // A target with any Group, Thumb or Mixer file, matched regardless of case (as with
    // "mixer8.1"), refuses the move. Files, name and session stay as they were.
    for (const char *target : {"Group8.0", "Thumb8.3", "mixer8.1"}) {
        SCOPED_TRACE(target);
        QDir(lib(0)).removeRecursively();
        ASSERT_TRUE(ensureLibraryFolder(data, 0));
        touch(lib(0) + "Group3.0");
        touch(lib(0) + target);
        nameGroup(0, 3, "Three");
        SessionState s;
        s.displayed.group = {3, 1, 2};
        EXPECT_FALSE(MoveGroup(data, s, 0, 3, 8));
        EXPECT_TRUE(QFileInfo::exists(lib(0) + "Group3.0"));
        EXPECT_EQ(readGroupRecord(data, 0, 3).name, "Three");
        EXPECT_EQ(s.displayed.group[0], 3);
    }
    SessionState s;
    // Moving a group onto itself or to a number outside 0–99 also returns false.
    EXPECT_FALSE(MoveGroup(data, s, 0, 3, 3));
    EXPECT_FALSE(MoveGroup(data, s, 0, 3, 100));
}

TEST_F(LibrariesTest, MoveLibraryRenamesTheFolderAndFollowsTheSession)
{
    ASSERT_TRUE(ensureLibraryFolder(data, 2));
    touch(lib(2) + "Group0.0", "clip");
    touch(lib(2) + "Thumb0.0");
    ASSERT_TRUE(writeLibraryRecord(data, 2, "Two", Highlight{true, false, 0xFF}));
    ASSERT_TRUE(writeLibraryRecord(data, 7, "Seven, never used", Highlight{}));
    // The target exists but holds no clips: it is removed first.
    ASSERT_TRUE(ensureLibraryFolder(data, 7));
    touch(lib(7) + "GroupNames.dat");

    SessionState s;
    s.displayed.library = {2, 0, 2};
    s.displayed.group = {0, 1, 5};
    ASSERT_TRUE(SaveSession(data, s));
    writeFile(data + "Sets.dat", s.displayed.encodeFavorite());

    ASSERT_TRUE(MoveLibrary(data, s, 2, 7));
    EXPECT_FALSE(QFileInfo::exists(lib(2)));
    EXPECT_EQ(readFile(lib(7) + "Group0.0"), "clip");
    EXPECT_TRUE(QFileInfo::exists(lib(7) + "LastGroups.dat"));
    EXPECT_EQ(readLibraryRecord(data, 7), (LibraryRecord{"Two", Highlight{true, false, 0xFF}}));
    EXPECT_EQ(readLibraryRecord(data, 2), LibraryRecord{});

    // Columns 0 and 2 showed library 2 and now show 7. Column 1 shows library 0 and is left
    // unchanged.
    const SetRecord moved{{7, 0, 7}, {0, 1, 5}};
    EXPECT_EQ(s.displayed, moved);
    EXPECT_EQ(readFile(data + "Sets.dat"), moved.encodeFavorite());
    // After the move no recent entry refers to library 2.
    for (const GroupRef &r : readRecent(data))
        EXPECT_NE(r.library, 2);

    // A target holding clips refuses the move.
    ASSERT_TRUE(ensureLibraryFolder(data, 1));
    // Library 1 holds a clip, so moving 7 onto it fails. Both folders and the session stay as they
    // were.
    touch(lib(1) + "Group4.4");
    EXPECT_FALSE(MoveLibrary(data, s, 7, 1));
    EXPECT_TRUE(QFileInfo::exists(lib(7) + "Group0.0"));
    EXPECT_TRUE(QFileInfo::exists(lib(1) + "Group4.4"));
    EXPECT_EQ(s.displayed, moved);
}

}  // namespace
