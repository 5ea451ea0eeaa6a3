// The single-column display of a group position: entering, placing and leaving it.
#include "mainwindow/MainWindowTestSupport.h"

#include <QCheckBox>
#include <QFrame>

using namespace tansy;
using namespace tansy::mainwindow;

class SingleColumnTest : public test::MainWindowTest {};

TEST_F(SingleColumnTest, HeaderReleasedOffItDoesNotToggleTheSingleColumnDisplay)
{
    fake.windows.foregroundWindow = 77;
    Edit &w = window();
    w.PasteTarget = 77;
    const int fullWidth = w.width();
    ReleaseLabel *h = w.controls.header[1];
    press(h, Qt::LeftButton);
    release(h, Qt::LeftButton, QPoint(h->width() + 20, h->height() / 2));
    EXPECT_EQ(w.state.singleColumn, -1);
    EXPECT_EQ(w.width(), fullWidth);

    click(h);
    EXPECT_EQ(w.state.singleColumn, 1);
    EXPECT_EQ(w.width(), w.controls.columnPanel[ClipboardCode]->width());
    EXPECT_EQ(w.controls.columnPanel[1]->x(), 0);
    EXPECT_TRUE(w.controls.columnPanel[0]->isHidden());
    EXPECT_EQ(w.pastingKeys().drawnOn(), 1);
    EXPECT_FALSE(w.controls.KeepOnTopCheck[0]->isHidden());
    EXPECT_TRUE(w.controls.moveArrow[1]->isHidden());
    EXPECT_TRUE(fake.windows.topmost[w.windowId()]);   // OnTop is on by default
    ASSERT_FALSE(fake.windows.activated.empty());
    EXPECT_EQ(fake.windows.activated.back(), 77u);
    // First use: 500 twips from the right screen edge, centred vertically.
    EXPECT_EQ(w.x(), fake.windows.screen.width() - 500 / 15 - w.width());
    key(Qt::Key_Right);   // the arrows do not act here
    EXPECT_EQ(w.pastingKeys().drawnOn(), 1);

    click(h);
    EXPECT_EQ(w.state.singleColumn, -1);
    EXPECT_EQ(w.width(), fullWidth);
    EXPECT_EQ(w.controls.columnPanel[1]->x(), w.controls.columnPanel[ClipboardCode]->width() + 24 * 96 / 1440);
    EXPECT_FALSE(fake.windows.topmost[w.windowId()]);
}

TEST_F(SingleColumnTest, LeavingTheSingleColumnOfTheCoveredGroupShowsTheClipboardColumnAgain)
{
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 1;
    Edit &w = window();
    ASSERT_TRUE(w.controls.columnPanel[1]->isHidden());
    w.singleColumn().toggle(1);   // the menu's "Show this column only"
    EXPECT_FALSE(w.controls.columnPanel[1]->isHidden());
    EXPECT_EQ(w.controls.columnPanel[1]->x(), 0);
    w.singleColumn().toggle(1);
    EXPECT_TRUE(w.controls.columnPanel[1]->isHidden());
    EXPECT_FALSE(w.controls.columnPanel[ClipboardCode]->isHidden());
    EXPECT_EQ(w.controls.columnPanel[ClipboardCode]->x(), w.controls.columnPanel[1]->x());
    EXPECT_FALSE(w.controls.columnPanel[0]->isHidden());

    // Moving over a group header makes it the column the menu acts on.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w.controls.header[2]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.controls.header[2], &move);
    EXPECT_EQ(w.state.MenuColumn, 2);
}
