// The headers and the column menus: the Clipboard column alone, and the entries of both menus.
#include "mainwindow/MainWindowTestSupport.h"

#include <QFrame>

#include <QAction>
#include <QMenu>

using namespace tansy;
using namespace tansy::mainwindow;

class ColumnMenusTest : public test::MainWindowTest {};

TEST_F(ColumnMenusTest, ClipboardSingleColumnAndMenus)
{
    // Placing the Clipboard at position 2 puts its panel in column panel 2's place, so after the
    // single-column view ends, panel 2 is hidden and the Clipboard panel shares its x, while panel
    // 0 stays shown.
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 2;
    Edit &w = window();
    // The header click toggles the single-column view: the first click sets singleColumn to the
    // Clipboard code, moves its panel to x 0 and draws the pasting keys there, and the second
    // click sets it back to -1.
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
    // Separators are recorded as "-", so the expected list checks both the order of the entries
    // and where each separator falls.
    for (QAction *a : w.columnMenus().groupMenu->actions())
        entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, (QStringList{"Show this column only", "-", "Select group", "Name or rename group", "-",
                                    "Show clips in alphabetic order", "-", "Select library", "Name or rename library",
                                    "-", "Show clipboard in this column", "-", "To copy, move or delete all clips,",
                                    "drag the group name.", "Cancel"}));
    QStringList clips;
    // Texts are taken as they are, so the three entries must be the menu's only actions.
    for (QAction *a : w.columnMenus().clipboardMenu->actions())
        clips << a->text();
    EXPECT_EQ(clips, (QStringList{"Show clipboard only as a column", "Show clipboard and viewer only", "Hide the clipboard"}));
}
