#include "mainwindow/MainWindowTestSupport.h"

#include "capture/ClipboardColumn.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QFrame>
#include <QScrollBar>

using namespace tansy;
using namespace tansy::mainwindow;
using Paste = std::tuple<int, int, bool>;

class EditTest : public test::MainWindowTest {};

TEST_F(EditTest, AToZGroupShowsNamesFirstAndKeyAPastesTheAlphabeticallyFirstClip)
{
    settings().ClipboardShown = 0;
    writeGroupClip(0, 0, 0, "zebra");
    writeGroupClip(0, 0, 3, "Apple");
    writeGroupClip(0, 0, 4, "mango");
    ASSERT_TRUE(storage::writeGroupClipOrder(env().dataFolder, 0, 0, 1));
    Edit &w = window();

    EXPECT_EQ(w.state.KeyColumn, 0);
    EXPECT_EQ(w.state.OrderMap[0][0], 3);
    EXPECT_EQ(w.state.OrderMap[0][1], 4);
    EXPECT_EQ(w.state.OrderMap[0][2], 0);
    EXPECT_EQ(w.state.OrderMap[0][3], 1);   // free slots after every name
    EXPECT_EQ(w.controls.groupRows[0][3]->y(), w.controls.groupRows[0][0]->y() - 2 * (w.controls.groupRows[0][0]->height() - 1));
    EXPECT_EQ(w.controls.groupRows[0][3]->text(), "Apple");
    EXPECT_EQ(w.controls.orderButton[0]->text(), "Static");
    EXPECT_EQ(w.controls.orderButton[1]->text(), "A to Z");

    key(Qt::Key_A);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_D);   // a free slot: nothing
    EXPECT_EQ(pastes, (std::vector<Paste>{{0, 3, false}, {0, 0, true}}));

    // A click on a row addresses the slot behind it.
    pastes.clear();
    click(w.controls.groupRows[0][4]);
    click(w.controls.groupRows[0][1]);   // empty
    EXPECT_EQ(pastes, (std::vector<Paste>{{0, 4, false}}));
}

TEST_F(EditTest, OrderToggleWritesTheGroupAndFollowsItIntoAnotherPosition)
{
    writeGroupClip(0, 1, 0, "b");
    writeGroupClip(0, 1, 1, "a");
    Edit &w = window();
    click(w.controls.orderButton[1]);
    EXPECT_TRUE(storage::readGroupRecord(env().dataFolder, 0, 1).alphabetic());
    EXPECT_EQ(w.controls.orderButton[1]->text(), "Static");
    EXPECT_EQ(w.help().title(), "A to Z");
    EXPECT_EQ(w.state.OrderMap[1][0], 1);

    // The same group in the left position shows the same order.
    w.state.session.displayed.group = {1, 0, 2};
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
    w.Redisplay();
    EXPECT_EQ(w.state.OrderMap[0][0], 1);
    EXPECT_EQ(w.controls.orderButton[0]->text(), "Static");

    // Released off the button: nothing changes.
    press(w.controls.orderButton[0], Qt::LeftButton);
    release(w.controls.orderButton[0], Qt::LeftButton, QPoint(-4, -4));
    EXPECT_TRUE(storage::readGroupRecord(env().dataFolder, 0, 1).alphabetic());
    click(w.controls.orderButton[0]);
    EXPECT_FALSE(storage::readGroupRecord(env().dataFolder, 0, 1).alphabetic());
    EXPECT_EQ(w.help().title(), "Static");
}

TEST_F(EditTest, PastingKeyLabelsFollowTheClipboardColumn)
{
    settings().ClipboardShown = 0;
    Edit &w = window();
    EXPECT_TRUE(w.controls.columnPanel[ClipboardCode]->isHidden());
    ASSERT_EQ(w.pastingKeys().drawnOn(), 0);
    EXPECT_EQ(w.controls.keyLabels[0]->parentWidget(), w.controls.columnPanel[0]);
    EXPECT_EQ(w.controls.groupRows[0][0]->x(), w.controls.keyLabels[0]->x() + w.controls.keyLabels[0]->width());   // the row moved aside

    // Shown over another column: the labels stay.
    click(w.controls.showClipboardButton[1]);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 0);
    EXPECT_TRUE(w.controls.columnPanel[1]->isHidden());
    EXPECT_EQ(w.controls.columnPanel[ClipboardCode]->x(), w.controls.columnPanel[1]->x());
    // Shown over the column carrying them: they move to the Clipboard column.
    click(w.controls.showClipboardButton[0]);
    EXPECT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
    EXPECT_EQ(w.controls.keyLabels[0]->parentWidget(), w.controls.columnPanel[ClipboardCode]);
    EXPECT_FALSE(w.controls.columnPanel[1]->isHidden());
    EXPECT_TRUE(w.controls.columnPanel[0]->isHidden());
    EXPECT_EQ(w.controls.groupRows[0][0]->x(), w.controls.clipboardRows[0]->x() - w.controls.keyLabels[0]->width());   // rows got their place back
    EXPECT_EQ(settings().ClipboardPosition, 0);
    EXPECT_EQ(settings().ClipboardShown, 1);

    // Hidden again: back to the group shown again.
    click(w.controls.hideClipboardButton);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 0);
    EXPECT_TRUE(w.controls.columnPanel[ClipboardCode]->isHidden());
    EXPECT_EQ(settings().ClipboardShown, 0);

    // A click on a label hides them all and saves that; an arrow shows them on the same column.
    click(w.controls.keyLabels[5]);
    EXPECT_FALSE(w.pastingKeys().drawn());
    EXPECT_EQ(settings().PastingKeysHidden, -1);
    const QByteArray def = test::readFile(env().defaultDataFolder + "ClipQuib.def");
    ASSERT_EQ(def.size(), 339);
    EXPECT_EQ(int16_t(uint8_t(def[0x14F]) | (uint8_t(def[0x150]) << 8)), -1);
    key(Qt::Key_Right);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 0);
    EXPECT_EQ(settings().PastingKeysHidden, 0);
    key(Qt::Key_Right);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 1);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 2);
}

TEST_F(EditTest, KeyOneOnTheClipboardColumnPastesSlot26)
{
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 0;
    for (int s = 0; s < 30; ++s)
        writeClip(storage::clipboardClipPaths(s), QString("clip %1").arg(s));
    Edit &w = window();
    ASSERT_EQ(w.state.KeyColumn, ClipboardCode);
    EXPECT_EQ(w.controls.clipboardRows[29]->text(), "clip 29");
    key(Qt::Key_1);
    key(Qt::Key_4, Qt::KeypadModifier);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(pastes, (std::vector<Paste>{{3, 26, false}, {3, 29, false}, {3, 1, true}}));
    // The labels on the Clipboard column: each at its row's own top.
    EXPECT_EQ(w.controls.keyLabels[26]->y(), w.controls.clipboardRows[26]->y());
}

TEST_F(EditTest, ClipboardRowsFollowCaptureAndIgnoreSlotsPastTheLast)
{
    writeClip(storage::clipboardClipPaths(0), "only");
    Edit &w = window();
    EXPECT_EQ(w.controls.clipboardRows[0]->text(), "only");
    // The monitor names a new clip's row; rows past the last slot do nothing.
    w.setRowCaption(1, "not yet a file");
    click(w.controls.clipboardRows[1]);
    click(w.controls.clipboardRows[0]);
    EXPECT_EQ(pastes, (std::vector<Paste>{{3, 0, false}}));
    // A release that began on the row but ended off it cancels.
    press(w.controls.clipboardRows[0], Qt::LeftButton);
    release(w.controls.clipboardRows[0], Qt::LeftButton, QPoint(w.controls.clipboardRows[0]->width() + 5, 2));
    EXPECT_EQ(pastes.size(), 1u);
}

TEST_F(EditTest, HeaderReleasedOffItDoesNotToggleTheSingleColumnDisplay)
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

TEST_F(EditTest, ClipboardSingleColumnAndMenus)
{
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 2;
    Edit &w = window();
    click(w.controls.header[ClipboardCode]);
    EXPECT_EQ(w.state.singleColumn, ClipboardCode);
    EXPECT_EQ(w.controls.columnPanel[ClipboardCode]->x(), 0);
    EXPECT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
    click(w.controls.header[ClipboardCode]);
    EXPECT_EQ(w.state.singleColumn, -1);
    EXPECT_EQ(w.controls.columnPanel[ClipboardCode]->x(), w.controls.columnPanel[2]->x());
    EXPECT_TRUE(w.controls.columnPanel[2]->isHidden());
    EXPECT_FALSE(w.controls.columnPanel[0]->isHidden());

    QStringList entries;
    for (QAction *a : w.columnMenus().groupMenu->actions())
        entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, (QStringList{"Show this column only", "-", "Select group", "Name or rename group", "-",
                                    "Show clips in alphabetic order", "-", "Select library", "Name or rename library",
                                    "-", "Show clipboard in this column", "-", "To copy, move or delete all clips,",
                                    "drag the group name.", "Cancel"}));
    QStringList clips;
    for (QAction *a : w.columnMenus().clipboardMenu->actions())
        clips << a->text();
    EXPECT_EQ(clips, (QStringList{"Show clipboard only as a column", "Show clipboard and viewer only", "Hide the clipboard"}));
}

TEST_F(EditTest, HistoryPanelSliderRangesAndRows)
{
    struct Case { int clips; int maximum; };
    for (const Case c : {Case{20, 0}, Case{45, 15}, Case{300, 270}}) {
        SCOPED_TRACE(c.clips);
        QDir(env().historyFolder).removeRecursively();
        QDir().mkpath(env().historyFolder);
        for (int i = 0; i < c.clips; ++i)
            writeClip(storage::historyClipPaths(i), QString("history %1").arg(i));
        env().historyLast = c.clips - 1;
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
        EXPECT_EQ(w.controls.historyScroll->value(), c.maximum);
        EXPECT_EQ(w.controls.historyRows[29]->text(), c.clips >= 30 ? QString("history %1").arg(c.clips - 1) : QString());
        key(Qt::Key_Up);
        EXPECT_EQ(w.controls.historyScroll->value(), std::max(0, c.maximum - 1));
        key(Qt::Key_A);
        EXPECT_EQ(pastes, (std::vector<Paste>{{HistoryCode, w.controls.historyScroll->value(), false}}));

        click(w.controls.hideHistoryButton);
        EXPECT_FALSE(w.state.historyOpen);
        EXPECT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
        EXPECT_TRUE(w.controls.hideClipboardButton->isEnabled());
        EXPECT_EQ(w.controls.historyButton->text(), "Windows Clipboard History");
    }
}

TEST_F(EditTest, OptionBoxesAndClipboardCommands)
{
    Edit &w = window();
    EXPECT_TRUE(w.controls.NetCheck->isChecked());
    w.controls.NetCheck->click();
    EXPECT_EQ(settings().NetButtons, 0);
    w.controls.TxtCheck->click();
    EXPECT_EQ(settings().TxtButtons, 0);
    w.controls.NetCheck->click();
    EXPECT_EQ(settings().NetButtons, -1);

    EXPECT_TRUE(w.controls.captureOffWarning[0]->isHidden());
    EXPECT_EQ(w.controls.captureButton->text(), "Turn Capture Off");
    click(w.controls.captureButton);
    EXPECT_TRUE(env().captureOff);
    EXPECT_EQ(w.controls.captureButton->text(), "Turn Capture On");
    EXPECT_FALSE(w.controls.captureOffWarning[0]->isHidden());
    click(w.controls.captureButton);
    EXPECT_FALSE(env().captureOff);

    // Sel(1) keeps the choice of the compact display.
    click(w.controls.compactDisplayButton);
    EXPECT_EQ(settings().CompactDisplay, 1);
}

TEST_F(EditTest, LatestClipFirstReversesTheColumnAndRedisplays)
{
    for (int s = 0; s < 3; ++s)
        writeClip(storage::clipboardClipPaths(s), QString("clip %1").arg(s));
    Edit &w = window();
    ASSERT_TRUE(w.controls.LatestFirstCheck->isChecked());
    w.controls.LatestFirstCheck->click();
    EXPECT_EQ(settings().LatestClipFirst, 0);
    EXPECT_EQ(w.controls.clipboardRows[0]->text(), "clip 2");
    EXPECT_EQ(w.controls.clipboardRows[2]->text(), "clip 0");
}

TEST_F(EditTest, AreasInUseOnlyWaitBelowTheWindow)
{
    Edit &w = window();
    for (QWidget *area : {static_cast<QWidget *>(w.controls.Trash), static_cast<QWidget *>(w.controls.findPanel),
                          static_cast<QWidget *>(w.controls.dropArea), static_cast<QWidget *>(w.controls.copyArea[1])}) {
        EXPECT_FALSE(area->isHidden()) << area->objectName().toStdString();
        EXPECT_GE(area->y(), 2000) << area->objectName().toStdString();
    }
}

TEST_F(EditTest, LeavingTheSingleColumnOfTheCoveredGroupShowsTheClipboardColumnAgain)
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

TEST_F(EditTest, TheWindowSeesKeysBeforeTheViewer)
{
    settings().ClipboardShown = 0;
    writeGroupClip(0, 0, 0, "first");
    Edit &w = window();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(w.controls.viewerText, &right);
    EXPECT_EQ(w.pastingKeys().drawnOn(), 1);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(w.controls.viewerText, &left);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(w.controls.viewerText, &a);
    EXPECT_EQ(pastes, (std::vector<Paste>{{0, 0, false}}));
}
