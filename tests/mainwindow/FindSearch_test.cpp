// The search behind the find panel: the walk through libraries and groups, its cursor, the
// history variant and where the history panel stands for a hit.
#include "capture/CaptureTestSupport.h"

#include "mainwindow/FindSearch.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include <QFile>

using namespace tansy;
using namespace tansy::mainwindow;
using storage::ClipPaths;

namespace {

// ASSERT_TRUE inside a void helper only returns from the helper, so a failed write shows as a
// failure here and the test goes on. The name a search matches comes from the thumbnail's name
// trailer, the text from the data file; the preview is always the same word, so it never holds a
// hit.
void writeTextClip(const ClipPaths &p, const QString &name, const QString &text)
{
    ASSERT_TRUE(storage::writeLayoutB(p.data, text.toUtf8()));
    ASSERT_TRUE(storage::writeThumbnail(p.thumbnail, "body", storage::encodeNameTrailer(name, 0)));
}

}  // namespace

class FindSearchTest : public test::CaptureTest {
protected:
    // The library folder is made first so the group's clip paths have a folder to be written into.
    void groupClip(int library, int group, int slot, const QString &name, const QString &text)
    {
        storage::ensureLibraryFolder(env().dataFolder, library);
        writeTextClip(storage::groupClipPaths(env().dataFolder, library, group, slot), name, text);
    }
    // Library 0 and 2 hold clips; library 1 has no folder.
    void fillLibraries()
    {
        // Group 3 of library 0 holds two names with "abc" in different case and one without. Group
        // 10 hides "abc" behind a picture clip and a program clip, which only a text search could
        // reach. Group 50 of library 2 gets a name but no clips.
        groupClip(0, 3, 0, "abc one", "first letter");
        groupClip(0, 3, 4, "xyz", "nothing here");
        groupClip(0, 3, 7, "ABC two", "Second ABC");
        groupClip(0, 10, 2, storage::GraphicClipName, "abc under a picture");
        groupClip(0, 10, 5, storage::ProgramSpecificClipName, "abc of a program");
        groupClip(0, 10, 6, "plain", "abcdef");
        groupClip(2, 0, 29, "last abc", "the end: abc");
        ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 3, "Recipes ABC", {}));
        ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 2, 50, "abc but empty", {}));
    }
    // Every hit from the start, in order, with Enter after Enter.
    std::vector<FindCursor> allHits(FindType type, const QString &text)
    {
        // The guard caps the walk at 100 searches, so a search that never reports anything but
        // Found cannot hang the test; each search starts from the previous hit's next cursor.
        std::vector<FindCursor> hits;
        FindCursor from;
        for (int guard = 0; guard < 100; ++guard) {
            const LibraryHit hit = searchLibraries(env().dataFolder, from, type, text);
            if (hit.outcome != LibraryHit::Found)
                break;
            hits.push_back(hit.at);
            from = hit.next;
        }
        return hits;
    }
};

TEST_F(FindSearchTest, EachTypeFindsItsHitsInOrderThroughTheLibraries)
{
    fillLibraries();
    struct Case {
        const char *what;
        FindType type;
        QString text;
        std::vector<FindCursor> hits;
    };
    // Cursors are library, group, slot; a group-name hit carries slot -1. Group 10 has no name,
    // and its expected header text "untitled group 11" numbers groups from one.
    const Case cases[] = {
        {"clip names", FindType::ClipNames, "abc", {{0, 3, 0}, {0, 3, 7}, {2, 0, 29}}},
        {"clip names in any case", FindType::ClipNames, "LAST ABC", {{2, 0, 29}}},
        {"text skips pictures and program clips", FindType::Text, "ABC", {{0, 3, 7}, {0, 10, 6}, {2, 0, 29}}},
        {"group names of used groups", FindType::GroupNames, "abc", {{0, 3, -1}}},
        {"a blank group name is its header's", FindType::GroupNames, "untitled group 11", {{0, 10, -1}}},
        {"nothing", FindType::Text, "zzz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allHits(c.type, c.text), c.hits);
    }
}

TEST_F(FindSearchTest, WalkVisitsOnlyUsedGroupsAndStopsWhenAsked)
{
    fillLibraries();
    std::vector<std::pair<int, int>> visited;
    // The callback hears of each library and group the walk visits; returning true lets it go on.
    // Library 1 has no folder and group 50 of library 2 has no clips, so neither is visited.
    const LibraryHit end = searchLibraries(env().dataFolder, {}, FindType::ClipNames, "nowhere", [&](int l, int g) {
        visited.emplace_back(l, g);
        return true;
    });
    EXPECT_EQ(end.outcome, LibraryHit::Exhausted);
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 3}, {0, 10}, {2, 0}}));

    // A search that goes on from a hit's cursor starts at the cursor's slot, not before it.
    const LibraryHit later = searchLibraries(env().dataFolder, {0, 3, 1}, FindType::ClipNames, "abc one");
    EXPECT_EQ(later.outcome, LibraryHit::Exhausted);

    // Returning false at group 10 of library 0 stops the walk before library 2, and the result
    // points at that group's first slot.
    const LibraryHit stopped = searchLibraries(env().dataFolder, {}, FindType::ClipNames, "last abc",
                                               [](int l, int g) { return !(l == 0 && g == 10); });
    EXPECT_EQ(stopped.outcome, LibraryHit::Stopped);
    EXPECT_EQ(stopped.at, (FindCursor{0, 10, 0}));
}

TEST(FindCursorSteps, NextSlotGroupAndLibrary)
{
    struct Case {
        FindCursor hit, afterSlot, afterGroup;
    };
    // Slots run 0 to 29 and groups 0 to 99: after slot 29 both steps go to the next group, after
    // group 99 to the next library, and after library 99 to library 100.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{4, 7, 29}, {4, 8, 0}, {4, 8, 0}},
        {{4, 99, 29}, {5, 0, 0}, {5, 0, 0}},
        {{99, 99, 29}, {100, 0, 0}, {100, 0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cursorAfterSlot(c.hit), c.afterSlot);
        EXPECT_EQ(cursorAfterGroup(c.hit), c.afterGroup);
    }
    // After the last slot of the last library there is nothing left to search.
    EXPECT_EQ(searchLibraries("/nonexistent/", {100, 0, 0}, FindType::ClipNames, "a").outcome, LibraryHit::Exhausted);
}

TEST_F(FindSearchTest, HistorySearchSkipsClipsWithoutPreview)
{
    // Entry 2 is a hit for text, so "GRÜSSE" must compare equal to "grüße". Entry 3 loses its
    // thumbnail and entry 4's thumbnail is rewritten without a name trailer; neither gives a hit,
    // in text or in names.
    writeTextClip(storage::historyClipPaths(env().historyFolder, 0), "Grüße", "hello");
    writeTextClip(storage::historyClipPaths(env().historyFolder, 1), storage::GraphicClipName, "grüße in a picture");
    writeTextClip(storage::historyClipPaths(env().historyFolder, 2), "note", "Viele GRÜSSE");
    writeTextClip(storage::historyClipPaths(env().historyFolder, 3), "grüße again", "grüße");
    QFile::remove(storage::historyClipPaths(env().historyFolder, 3).thumbnail);
    writeTextClip(storage::historyClipPaths(env().historyFolder, 4), "short trailer", "x");
    ASSERT_TRUE(storage::writeFileAtomic(storage::historyClipPaths(env().historyFolder, 4).thumbnail, "grüße"));

    struct Case {
        FindType type;
        int from;
        int hit;
    };
    const Case cases[] = {
        {FindType::ClipNames, 0, 0}, {FindType::ClipNames, 1, -1},
        {FindType::Text, 0, 2},      {FindType::Text, 3, -1},
    };
    // The search covers entries from the given one up to entry 4 and answers with the entry found,
    // or -1.
    for (const Case &c : cases)
        EXPECT_EQ(searchHistory(env().historyFolder, c.from, 4, c.type, QString::fromUtf8("grüße")), c.hit)
            << int(c.type) << " from " << c.from;
}

TEST(HistoryScrollFor, HitStaysInView)
{
    struct Case {
        int entry, last;
        HistoryScroll scroll;
    };
    // Each case is the scroll position and the row for a hit, 30 rows to a view. Entries 0 to 29
    // need no scroll. Later entries go to the top row until the scroll reaches last − 29 (270 when
    // the last entry is 299), so entry 299 lands on row 29. With only 16 entries, nothing scrolls.
    const Case cases[] = {
        {0, 299, {0, 0}},     {29, 299, {0, 29}},    {30, 299, {30, 0}},   {150, 299, {150, 0}},
        {270, 299, {270, 0}}, {271, 299, {270, 1}},  {299, 299, {270, 29}}, {12, 15, {0, 12}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(historyScrollFor(c.entry, c.last), c.scroll) << c.entry << " of " << c.last;
}
