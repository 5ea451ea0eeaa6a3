// The history panel: its slider, rows, dates, keys and the controls it disables.
#include "mainwindow/MainWindowTestSupport.h"

#include <QFrame>

#include <QDir>
#include <QLabel>
#include <QScrollBar>

using namespace tansy;
using namespace tansy::mainwindow;
using Paste = std::tuple<int, int, bool>;

// Adds nothing to MainWindowTest.
class HistoryPanelTest : public test::MainWindowTest {};

TEST_F(HistoryPanelTest, HistoryPanelSliderRangesAndRows)
{
    // The panel shows 30 rows, so the slider's maximum is the clip count less 30, never below 0:
    // 20 clips give 0, 45 give 15, 300 give 270.
    struct Case { int clips; int maximum; };
    for (const Case c : {Case{20, 0}, Case{45, 15}, Case{300, 270}}) {
        SCOPED_TRACE(c.clips);
        // Emptied and recreated for each case so no clip from an earlier case stays in the
        // history.
        QDir(env().historyFolder).removeRecursively();
        QDir().mkpath(env().historyFolder);
        for (int i = 0; i < c.clips; ++i)
            writeClip(storage::historyClipPaths(i), QString("history %1").arg(i));
        env().historyLast = c.clips - 1;
        // Dropping the window makes the next window() build a new one that reads this case's
        // clips; ClipboardShown is reset so the test can see opening the panel set it.
        m_edit.reset();
        pastes.clear();
        settings().ClipboardShown = 0;
        Edit &w = window();
        click(w.controls.historyButton);
        ASSERT_TRUE(w.state.historyOpen);
        EXPECT_EQ(w.controls.historyScroll->maximum(), c.maximum);
        EXPECT_EQ(w.controls.historyScroll->pageStep(), 30);
        EXPECT_EQ(w.pastingKeys().drawnOn(), HistoryCode);
        EXPECT_EQ(settings().ClipboardShown, 1);
        EXPECT_EQ(settings().ClipboardPosition, 0);
        EXPECT_FALSE(w.controls.hideClipboardButton->isEnabled());
        EXPECT_FALSE(w.controls.favouriteSetButton->isEnabled());
        EXPECT_EQ(w.controls.historyButton->text(), "Hide History");
        EXPECT_EQ(w.controls.historyRows[0]->text(), "history 0");
        EXPECT_TRUE(w.controls.historyDates[0]->text().contains("  -  "));
        if (c.clips < 30) {
            EXPECT_TRUE(w.controls.historyRows[c.clips]->text().isEmpty());
            EXPECT_TRUE(w.controls.historyDates[29]->text().isEmpty());
        }
        // Down moves the slider one row within its range; the last row then shows the oldest clip.
        for (int i = 0; i < c.maximum + 2; ++i)
            key(Qt::Key_Down);
        // Down was pressed twice more than needed, and the slider stops at its maximum.
        EXPECT_EQ(w.controls.historyScroll->value(), c.maximum);
        // At the maximum the last row shows clip maximum + 29, the oldest: with 45 clips, 15 + 29
        // = 44; with fewer than 30 clips that row is empty.
        EXPECT_EQ(w.controls.historyRows[29]->text(), c.clips >= 30 ? QString("history %1").arg(c.clips - 1) : QString());
        key(Qt::Key_Up);
        // With a maximum of 0, Up leaves the slider at 0.
        EXPECT_EQ(w.controls.historyScroll->value(), std::max(0, c.maximum - 1));
        key(Qt::Key_A);
        // A letter key pastes from the history, with the slider's value as the row.
        EXPECT_EQ(pastes, (std::vector<Paste>{{HistoryCode, w.controls.historyScroll->value(), false}}));

        // Hiding gives the keys back to the Clipboard column and enables again what opening
        // disabled.
        click(w.controls.hideHistoryButton);
        EXPECT_FALSE(w.state.historyOpen);
        EXPECT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
        EXPECT_TRUE(w.controls.hideClipboardButton->isEnabled());
        EXPECT_EQ(w.controls.historyButton->text(), "Windows Clipboard History");
    }
}
