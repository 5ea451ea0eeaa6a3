/*
 * Tests how the set display is built. rowOrder sorts the rows of a column, and readSetContent
 * reads the data folder into the header, library label, rows and highlights of each group column,
 * the Clipboard column and the favourite and history button states. Each test writes records and
 * clips through the storage helpers, then calls readSetContent with a SessionState that the call
 * reads and updates. On a fresh data folder the same call also creates the session files it reads.
 */
#include "mainwindow/MainWindowTestSupport.h"
#include "mainwindow/SetDisplay.h"

using namespace tansy;
using namespace tansy::mainwindow;

class SetDisplayTest : public test::MainWindowTest {};

// With true, rowOrder puts the named rows first, sorted A to Z without regard to case, and then
// the free slots in slot order; with false it leaves the order as it is.
TEST(RowOrder, AToZPutsFreeSlotsLastAndIgnoresCase)
{
    ColumnRows rows;
    rows[0].name = "zebra";
    rows[2].name = "Apple";
    rows[3].name = "mango";
    rows[5].name = "banana";
    rows[7].name = "apple pie";
    const OrderMapArray map = rowOrder(rows, true);
    // Trace: Apple (2) and apple pie (7) come first because case is ignored and the shorter prefix
    // sorts first, then banana (5), mango (3) and zebra (0); the free slots follow from 1, so
    // map[5] is 1 and map[6] is 4.
    EXPECT_EQ((std::vector<int>(map.begin(), map.begin() + 6)), (std::vector<int>{2, 7, 5, 3, 0, 1}));
    EXPECT_EQ(map[6], 4);
    // Slot 29 is free and no free slot comes after it, so it keeps its own place.
    EXPECT_EQ(map[29], 29);
    // The false flag gives the identity order even though the rows carry names.
    EXPECT_EQ(rowOrder(rows, false), identityOrder());
}

TEST_F(SetDisplayTest, FreshDataFolderShowsLibraryOneAndCreatesTheSessionFiles)
{
    storage::SessionState session;
    const SetContent content = readSetContent(env().dataFolder, env().clipboardFolder, session);
    // Only the sizes of the files the read creates are checked here, not their content.
    EXPECT_EQ(test::readFile(env().dataFolder + "LastSet.dat").size(), 24);
    EXPECT_EQ(test::readFile(env().dataFolder + "Lib0/LastGroups.dat").size(), 6);
    EXPECT_EQ(test::readFile(env().dataFolder + "Recent.dat").size(), 12);
    EXPECT_EQ(test::readFile(env().dataFolder + "History.dat").size(), 12);
    EXPECT_EQ(test::readFile(env().dataFolder + "LibNames.dat").size(), 6600);
    EXPECT_EQ(test::readFile(env().dataFolder + "Lib0/GroupNames.dat").size(), 6600);
    // With no group records, each column shows a default header numbered from 1, so column 2 shows
    // "Untitled Group 3".
    EXPECT_EQ(content.groups[0].header, "Untitled Group 1");
    EXPECT_EQ(content.groups[2].header, "Untitled Group 3");
    EXPECT_EQ(content.groups[1].libraryLabel, "Untitled Library 1");
    // -1 stands for no filled Clipboard slot, since no clipboard clip was written.
    EXPECT_EQ(content.lastClipSlot, -1);
    EXPECT_FALSE(content.favorite);
    EXPECT_FALSE(content.backEnabled);
}

TEST_F(SetDisplayTest, RowsHeadersAndLabelsShowNamesAndValidHighlightsOnly)
{
    const int32_t yellow = 0x80FFFF;
    // These two checks fix which colour counts as a highlight, so the White fallbacks expected
    // below rest on them.
    ASSERT_TRUE(storage::IsHighlightColor(yellow));
    ASSERT_FALSE(storage::IsHighlightColor(0x123456));
    writeGroupClip(0, 1, 0, "Greeting", yellow);
    writeGroupClip(0, 1, 1, "Odd colour", 0x123456);
    // A preview file shorter than the trailer leaves the slot free.
    test::writeFile(storage::groupClipPaths(env().dataFolder, 0, 1, 2).thumbnail, "short");
    // Group 1 gets a valid highlight colour, while group 2 and the library get the rejected
    // colour, so both the kept and the fallback cases are read back.
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 1, "Letters", {true, true, yellow}));
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 2, "Odd", {false, false, 0x123456}));
    ASSERT_TRUE(storage::writeLibraryRecord(env().dataFolder, 0, "Work", {true, false, 0x123456}));
    writeClip(storage::clipboardClipPaths(0), "first");
    writeClip(storage::clipboardClipPaths(1), "second");

    storage::SessionState session;
    const SetContent content = readSetContent(env().dataFolder, env().clipboardFolder, session);
    const GroupColumnContent &centre = content.groups[1];
    EXPECT_EQ(centre.header, "Letters");
    // A valid colour is kept on the header; an invalid one falls back to storage::White, and the
    // same holds for the library label and the rows.
    EXPECT_EQ(centre.headerHighlight.backColor, yellow);
    EXPECT_TRUE(centre.headerHighlight.italic);
    EXPECT_EQ(content.groups[2].headerHighlight.backColor, storage::White);
    EXPECT_EQ(centre.libraryLabel, "Work");
    EXPECT_EQ(centre.libraryHighlight.backColor, storage::White);
    EXPECT_EQ(centre.rows[0].name, "Greeting");
    EXPECT_EQ(centre.rows[0].color, yellow);
    EXPECT_EQ(centre.rows[1].color, storage::White);
    // Slot 2 holds only the short preview file, so the read treats it as a free slot.
    EXPECT_TRUE(centre.rows[2].empty());
    // Clipboard clips were written to slots 0 and 1, and the read reports 1.
    EXPECT_EQ(content.lastClipSlot, 1);
    EXPECT_EQ(content.clipboard[1].name, "second");
    EXPECT_TRUE(content.clipboard[2].empty());
}

TEST_F(SetDisplayTest, FavouriteAndSetHistoryButtons)
{
    storage::SessionState session;
    readSetContent(env().dataFolder, env().clipboardFolder, session);
    // The first read saves the default set, and addFavorite marks that set as a favourite.
    ASSERT_TRUE(storage::addFavorite(env().dataFolder, session));
    // Saving a different set makes the next read show a set that is not a favourite while one
    // exists, and gives it an earlier entry to step back to.
    session.displayed.group = {3, 4, 5};
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, session));
    SetContent content = readSetContent(env().dataFolder, env().clipboardFolder, session);
    EXPECT_FALSE(content.favorite);
    EXPECT_TRUE(content.anyFavorite);
    EXPECT_TRUE(content.backEnabled);
    EXPECT_FALSE(content.forwardEnabled);
    // Stepping back one entry returns to the favourite set, which enables the forward button.
    ASSERT_TRUE(storage::historyStep(env().dataFolder, session, -1));
    content = readSetContent(env().dataFolder, env().clipboardFolder, session, false);
    EXPECT_TRUE(content.favorite);
    EXPECT_TRUE(content.forwardEnabled);
    // The read after the step sets session.favoriteIndex to 1.
    EXPECT_EQ(session.favoriteIndex, 1);
}
