// Ctrl and Alt sweeps over rows: which rows are flagged, and the colours they show and get
// back.
#include "mainwindow/Selection.h"

#include <gtest/gtest.h>
#include <map>

namespace tansy::mainwindow {
namespace {

// Selection is given these colours for flagged rows; Grid checks for exactly this pair.
const QColor Highlight(0, 0, 128), HighlightText(Qt::white);

// Stands in for the rows on screen: shown keeps the last colours set on each row, and a row never
// set reads as its own colour.
struct Grid {
    // Each row's own colour differs, so a colour put back on the wrong row shows.
    std::map<std::pair<int, int>, std::pair<QColor, QColor>> shown;
    QColor own(int column, int row) const { return QColor(200, 10 * column, 5 * row); }
    // The first function reads a row's current background, from shown or else its own colour, and
    // the second records a background and foreground pair. Selection reads through the first
    // before it highlights a row and writes back through the second.
    Selection::RowLook look()
    {
        return {[this](int c, int r) {
                    auto it = shown.find({c, r});
                    return it == shown.end() ? own(c, r) : it->second.first;
                },
                [this](int c, int r, const QColor &bg, const QColor &fg) { shown[{c, r}] = {bg, fg}; }};
    }
    bool highlighted(int c, int r) const
    {
        auto it = shown.find({c, r});
        // True only when the last pair set on the row is exactly the highlight pair.
        return it != shown.end() && it->second == std::pair(Highlight, HighlightText);
    }
    bool plain(int c, int r) const
    {
        auto it = shown.find({c, r});
        // A row counts as plain if it was never set, or if it was set back to its own colour with
        // black text.
        return it == shown.end() || it->second == std::pair(own(c, r), QColor(Qt::black));
    }
};

TEST(SelectionTest, CtrlAddsAltRemovesAnotherColumnStartsAgain)
{
    Grid grid;
    Selection sel(grid.look(), Highlight, HighlightText);
    // The last two arguments are whether the row holds a clip and whether the graphic editor
    // waits, as the Case fields below name them; each Ctrl sweep here returns true.
    for (int row = 2; row <= 6; ++row)
        EXPECT_TRUE(sel.sweep(Selection::RightGroup, row, Qt::ControlModifier, true, false));
    // Sweeping an already flagged row still returns true but adds no duplicate, so the count stays
    // 5.
    EXPECT_TRUE(sel.sweep(Selection::RightGroup, 4, Qt::ControlModifier, true, false));   // again
    EXPECT_EQ(sel.count(), 5);
    EXPECT_EQ(sel.column(), Selection::RightGroup);
    for (int row = 2; row <= 6; ++row)
        EXPECT_TRUE(grid.highlighted(Selection::RightGroup, row)) << row;

    // Alt unflags rows 3 and 5; row 9 was never flagged and changes nothing, so 5 becomes 3.
    sel.sweep(Selection::RightGroup, 3, Qt::AltModifier, true, false);
    sel.sweep(Selection::RightGroup, 5, Qt::AltModifier, true, false);
    sel.sweep(Selection::RightGroup, 9, Qt::AltModifier, true, false);   // never flagged
    EXPECT_EQ(sel.count(), 3);
    // Flagged rows come back in ascending order.
    EXPECT_EQ(sel.flaggedRows(), (std::vector<int>{2, 4, 6}));
    EXPECT_TRUE(grid.plain(Selection::RightGroup, 3));
    EXPECT_TRUE(grid.plain(Selection::RightGroup, 5));

    // Ctrl over another column: the old rows get their colours back.
    sel.sweep(Selection::ClipboardColumn, 0, Qt::ControlModifier, true, false);
    // Moving to another column drops every old flag first, so only the new row counts.
    EXPECT_EQ(sel.column(), Selection::ClipboardColumn);
    EXPECT_EQ(sel.count(), 1);
    for (int row : {2, 4, 6})
        EXPECT_TRUE(grid.plain(Selection::RightGroup, row)) << row;
    EXPECT_TRUE(grid.highlighted(Selection::ClipboardColumn, 0));

    // Alt over a third column also moves the selection there, flagging nothing.
    sel.sweep(Selection::LeftGroup, 1, Qt::AltModifier, true, false);
    // Alt on a new column still moves the selection and restores the old column's rows, but flags
    // nothing.
    EXPECT_EQ(sel.column(), Selection::LeftGroup);
    EXPECT_EQ(sel.count(), 0);
    EXPECT_TRUE(grid.plain(Selection::ClipboardColumn, 0));
}

TEST(SelectionTest, ClearPutsEveryColourBack)
{
    Grid grid;
    Selection sel(grid.look(), Highlight, HighlightText);
    sel.sweep(Selection::CentreGroup, 0, Qt::ControlModifier, true, false);
    sel.sweep(Selection::CentreGroup, 29, Qt::ControlModifier, true, false);
    // Clearing restores every flagged row and leaves no column selected.
    sel.clear();
    EXPECT_EQ(sel.count(), 0);
    EXPECT_EQ(sel.column(), Selection::NoColumn);
    EXPECT_TRUE(grid.plain(Selection::CentreGroup, 0));
    EXPECT_TRUE(grid.plain(Selection::CentreGroup, 29));
    // A row flagged again after clearing saves its own colour, not the highlight.
    sel.sweep(Selection::CentreGroup, 0, Qt::ControlModifier, true, false);
    // Row 0 saved the restored colour it showed when it was flagged again, so Alt puts its own
    // colour back rather than a stale highlight.
    sel.sweep(Selection::CentreGroup, 0, Qt::AltModifier, true, false);
    EXPECT_TRUE(grid.plain(Selection::CentreGroup, 0));
}

TEST(SelectionTest, HoversThatAreNoSweep)
{
    struct Case {
        const char *what;
        int column, row;
        Qt::KeyboardModifiers keys;
        bool holdsClip, editorWaits;
    } cases[] = {
        {"no key", Selection::LeftGroup, 1, Qt::NoModifier, true, false},
        {"Ctrl with Shift", Selection::LeftGroup, 1, Qt::ControlModifier | Qt::ShiftModifier, true, false},
        {"Ctrl with Alt", Selection::LeftGroup, 1, Qt::ControlModifier | Qt::AltModifier, true, false},
        {"a row without clip", Selection::LeftGroup, 1, Qt::ControlModifier, false, false},
        {"the graphic editor waits", Selection::LeftGroup, 1, Qt::ControlModifier, true, true},
        {"the history panel", 299, 1, Qt::ControlModifier, true, false},
        {"row 30", Selection::LeftGroup, 30, Qt::ControlModifier, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Grid grid;
        Selection sel(grid.look(), Highlight, HighlightText);
        sel.sweep(Selection::RightGroup, 0, Qt::ControlModifier, true, false);
        // Each case returns false and leaves the one-row selection made on the line above
        // untouched. Column 299 and row 30 fall outside what Selection accepts, while row 29 is
        // accepted elsewhere.
        EXPECT_FALSE(sel.sweep(c.column, c.row, c.keys, c.holdsClip, c.editorWaits));
        EXPECT_EQ(sel.column(), Selection::RightGroup);   // the selection stays as it was
        EXPECT_EQ(sel.count(), 1);
    }
    // Ctrl with the keypad flag is still Ctrl alone.
    Grid grid;
    Selection sel(grid.look(), Highlight, HighlightText);
    // The keypad flag is ignored, so Ctrl alone still sweeps.
    EXPECT_TRUE(sel.sweep(Selection::LeftGroup, 1, Qt::ControlModifier | Qt::KeypadModifier, true, false));
}

}  // namespace
}  // namespace tansy::mainwindow
