// The pasting-key labels: where they stand, how they move with the Clipboard column and the arrow
// keys, and which slot a key pastes.
#include "mainwindow/MainWindowTestSupport.h"

#include <QFrame>

using namespace tansy;
using namespace tansy::mainwindow;
using Paste = std::tuple<int, int, bool>;

class PastingKeysTest : public test::MainWindowTest {};

TEST_F(PastingKeysTest, PastingKeyLabelsFollowTheClipboardColumn)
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

TEST_F(PastingKeysTest, KeyOneOnTheClipboardColumnPastesSlot26)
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

TEST_F(PastingKeysTest, ArrowsMoveThePastingKeysOnlyAmongShownColumns)
{
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 0;
    writeClip(storage::clipboardClipPaths(0), "on the Clipboard column");
    Edit &w = window();
    ASSERT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
    // The left group lies behind the Clipboard column: Right passes it by.
    for (int expected : {1, 2, int(ClipboardCode), 1}) {
        key(Qt::Key_Right);
        EXPECT_EQ(w.pastingKeys().drawnOn(), expected);
        EXPECT_EQ(w.state.KeyColumn, expected);
    }
    key(Qt::Key_Left);
    EXPECT_EQ(w.pastingKeys().drawnOn(), ClipboardCode);
    EXPECT_TRUE(w.controls.keyLabels[0]->isVisible());
    key(Qt::Key_A);
    EXPECT_EQ(pastes, (std::vector<Paste>{{ClipboardCode, 0, false}}));
}
