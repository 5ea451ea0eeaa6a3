// The window as a whole: what Redisplay shows, the option strip and the capture buttons, the areas
// kept aside, and the keys the window sees before its controls.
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

// The fixture is MainWindowTest unchanged. Clips are written before window() is first called, so
// the window loads them when it is built.
class EditTest : public test::MainWindowTest {};

// Group order 1 is A to Z, so OrderMap[0] lists the occupied slots by name (Apple 3, mango 4,
// zebra 0) and then free slot 1. Pasting key A takes display position 0 and pastes slot 3. Ctrl+C
// takes position 2 and pastes slot 0 with the third value true. D reaches free slot 1 and pastes
// nothing.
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
    // Rows step by their height minus one pixel because borders overlap. Slot 3 is drawn at
    // position 0 and slot 0 at position 2, two steps lower.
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

// A click on the Internet option box toggles NetButtons between -1 (on) and 0 (off). The capture
// button flips env().captureOff, its caption and the capture-off warning together.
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

    // "Clipboard and Viewer Only" keeps the choice of the compact display.
    click(w.controls.compactDisplayButton);
    EXPECT_EQ(settings().CompactDisplay, 1);
}

// With LatestClipFirst on, clearing the box writes 0 to the setting and redisplays the column at
// once. Clip 2 then stands on row 0 and clip 0 on row 2.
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

// These areas stay shown but wait at y 2000 or below, outside the window, so bringing one into use
// only moves it.
TEST_F(EditTest, AreasInUseOnlyWaitBelowTheWindow)
{
    Edit &w = window();
    for (QWidget *area : {static_cast<QWidget *>(w.controls.Trash), static_cast<QWidget *>(w.controls.findPanel),
                          static_cast<QWidget *>(w.controls.dropArea), static_cast<QWidget *>(w.controls.copyArea[1])}) {
        EXPECT_FALSE(area->isHidden()) << area->objectName().toStdString();
        EXPECT_GE(area->y(), 2000) << area->objectName().toStdString();
    }
}

// The events are sent to the viewer's text box, yet the window handles them first. Right moves the
// pasting-key labels to column 1 and Left moves them back to column 0. So A then pastes slot 0 of
// the left group.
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
