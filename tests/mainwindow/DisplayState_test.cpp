#include "mainwindow/DisplayState.h"
#include "mainwindow/Layout.h"

#include <gtest/gtest.h>

using namespace tansy::mainwindow;

TEST(PastingKeys, CaptionsAndKeyCodes)
{
    EXPECT_EQ(pastingKeyCaption(0), " A");
    EXPECT_EQ(pastingKeyCaption(25), " Z");
    EXPECT_EQ(pastingKeyCaption(26), " 1");
    EXPECT_EQ(pastingKeyCaption(29), " 4");
    const std::pair<int, int> keys[] = {{65, 0}, {90, 25}, {49, 26}, {52, 29}, {97, 26}, {100, 29},
                                        {48, -1}, {53, -1}, {64, -1}, {91, -1}, {101, -1}};
    for (auto [code, position] : keys)
        EXPECT_EQ(keyDisplayPosition(code), position) << code;
}

TEST(PastingKeys, ArrowCycle)
{
    struct Case { int from; bool right; int clipboardPosition; bool clipboardShown; bool history; int to; };
    const Case cases[] = {
        // The Clipboard column hidden: the three groups in turn.
        {0, true, 0, false, false, 1}, {1, true, 0, false, false, 2}, {2, true, 0, false, false, 0},
        {0, false, 0, false, false, 2}, {1, false, 0, false, false, 0}, {2, false, 0, false, false, 1},
        // From the Clipboard column: the group after or before its position.
        {3, true, 2, true, false, 0}, {3, true, 0, true, false, 1}, {3, false, 0, true, false, 2},
        {3, false, 1, true, false, 0},
        // Into the position the Clipboard column covers: the Clipboard column, never its hidden group.
        {2, true, 0, true, false, 3}, {1, false, 0, true, false, 3}, {0, true, 1, true, false, 3},
        {2, false, 1, true, false, 3}, {1, true, 2, true, false, 3},
        // Labels left on a hidden group move on to a shown column.
        {0, true, 0, true, false, 1}, {0, false, 0, true, false, 2},
        // With the history panel open either arrow alternates between it and the Clipboard column.
        {4, true, 0, true, true, 3}, {3, false, 0, true, true, 4}, {3, true, 0, true, true, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(arrowKeyColumn(c.from, c.right, c.clipboardPosition, c.clipboardShown, c.history), c.to)
            << c.from << (c.right ? " right" : " left") << " position " << c.clipboardPosition
            << (c.clipboardShown ? " shown" : " hidden");
}

TEST(PastingKeys, LabelsFollowTheClipboardColumn)
{
    EXPECT_EQ(keyColumnAfterShowingClipboard(1, 1), 3);   // shown over the column carrying them
    EXPECT_EQ(keyColumnAfterShowingClipboard(0, 1), 0);
    EXPECT_EQ(keyColumnAfterHidingClipboard(3, 2), 2);    // back to the group shown again
    EXPECT_EQ(keyColumnAfterHidingClipboard(1, 2), 1);
}

TEST(HistoryPanel, SliderRangeAndDateText)
{
    EXPECT_EQ(historySliderMaximum(-1), 0);
    EXPECT_EQ(historySliderMaximum(19), 0);    // 20 clips
    EXPECT_EQ(historySliderMaximum(29), 0);    // 30 clips
    EXPECT_EQ(historySliderMaximum(44), 15);   // 45 clips: row 29 shows clip 44 at the end
    EXPECT_EQ(historySliderMaximum(299), 270);
    const QString text = historyDateText(QDateTime(QDate(2026, 1, 21), QTime(15, 5, 9)));
    EXPECT_EQ(text.count("  -  "), 1) << text.toStdString();
    EXPECT_FALSE(text.startsWith(' '));
    EXPECT_TRUE(text.contains("05")) << text.toStdString();
}

TEST(Layout, RowsOverlapBordersAndWindowFitsTheRows)
{
    const auto tops = rowTops(100, 16);
    EXPECT_EQ(tops[0], 100);
    EXPECT_EQ(tops[1], 115);
    EXPECT_EQ(tops[29], 100 + 29 * 15);

    LayoutInput in;
    in.row29Bottom = 550;
    in.hoverButtonHeight = 16;
    in.clipboardPanelWidth = 181;
    in.helpRight = 790;
    in.layoutDpi = 144;
    LayoutResult full = computeLayout(in);
    EXPECT_EQ(full.panelHeight, 566);
    EXPECT_EQ(full.height, 566);
    EXPECT_EQ(full.width, 790 + 12);   // 8 pixels at 96 DPI
    in.singleColumn = true;
    EXPECT_EQ(computeLayout(in).width, 181);
    in.compact = true;
    in.compactViewerRight = 400;
    in.compactButtonsBottom = 300;
    LayoutResult compact = computeLayout(in);
    EXPECT_EQ(compact.width, 412);
    EXPECT_EQ(compact.height, 300);
}
