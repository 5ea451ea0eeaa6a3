// The commands of the control panels and the set panel on the real window: stepping through
// groups, the next unused group, the list dialog for groups and libraries, favourite sets, Back
// and Forward, and the move arrows. Each ends with the session saved and the window showing it.
#include "mainwindow/DialogDriver.h"
#include "mainwindow/ListDialog.h"
#include "mainwindow/MainWindowTestSupport.h"

#include <QFrame>
#include <QLabel>

using namespace tansy;
using namespace tansy::mainwindow;
using test::typeKey;
using test::whenModal;

class GroupCommandsTest : public test::MainWindowTest {
protected:
    storage::SetRecord savedSet() const
    {
        return storage::SetRecord::decode(test::readFile(storage::lastSetPath(env().dataFolder)));
    }
    void nameGroups(int library, const std::function<QString(int)> &name)
    {
        QList<storage::NameEntry> entries;
        for (int g = 0; g < 100; ++g)
            entries.append(storage::NameEntry{name(g), storage::Highlight{}});
        storage::ensureLibraryFolder(env().dataFolder, library);
        ASSERT_TRUE(storage::writeGroupNames(env().dataFolder, library, entries));
    }
};

TEST_F(GroupCommandsTest, StepsOnlyThroughUsedGroupsAndStaysWithTheOnlyOne)
{
    writeGroupClip(0, 0, 0, "only clip");
    Edit &w = window();
    // The only used group of the library: both directions show it again.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        click(w.controls.nextGroupButton[0], b);
        EXPECT_EQ(w.state.session.displayed.group[0], 0);
        EXPECT_EQ(w.controls.groupRows[0][0]->text(), "only clip");
    }
    // Blank unused groups are skipped both ways, and 99 wraps to 0.
    writeGroupClip(0, 57, 3, "later");
    writeGroupClip(0, 99, 0, "last");
    click(w.controls.nextGroupButton[0]);
    EXPECT_EQ(w.state.session.displayed.group[0], 57);
    EXPECT_EQ(w.controls.groupRows[0][3]->text(), "later");
    EXPECT_EQ(w.state.MenuColumn, 0);
    click(w.controls.nextGroupButton[2]);   // the right position shows group 2: on to 57
    EXPECT_EQ(w.state.session.displayed.group[2], 57);
    click(w.controls.nextGroupButton[2], Qt::RightButton);
    EXPECT_EQ(w.state.session.displayed.group[2], 0);
    click(w.controls.nextGroupButton[2], Qt::RightButton);
    EXPECT_EQ(w.state.session.displayed.group[2], 99);
    EXPECT_EQ(w.controls.header[2]->text(), "Untitled Group 100");
    EXPECT_EQ(savedSet().group, (std::array<int16_t, 3>{57, 1, 99}));
}

TEST_F(GroupCommandsTest, NextUnusedGroupSkipsNamedAndUsedGroupsAndLeavesTheColumnWhenNoneIsFree)
{
    nameGroups(0, [](int g) { return g == 42 || g == 60 ? QString() : QString("Named %1").arg(g); });
    writeGroupClip(0, 42, 0, "in use");
    Edit &w = window();
    click(w.controls.nextEmptyGroupButton[1]);
    EXPECT_EQ(w.state.session.displayed.group[1], 60);
    EXPECT_EQ(savedSet().group[1], 60);
    EXPECT_EQ(w.controls.header[1]->text(), "Untitled Group 61");

    // Now every other group is named or used: the column keeps its group.
    writeGroupClip(0, 1, 0, "used");   // group 1 was named already
    nameGroups(0, [](int g) { return g == 42 || g == 60 ? QString() : QString("Named %1").arg(g); });
    writeGroupClip(0, 60, 0, "also used");
    w.state.session.displayed.group[1] = 1;
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
    w.Redisplay();
    const QByteArray before = test::readFile(storage::lastSetPath(env().dataFolder));
    w.state.MenuColumn = 1;
    w.navigation().nextEmptyGroup(1);
    EXPECT_EQ(w.state.session.displayed.group[1], 1);
    EXPECT_EQ(test::readFile(storage::lastSetPath(env().dataFolder)), before);
}

TEST_F(GroupCommandsTest, ListChoosesAGroupByTypedNumberWithTheMonitorPaused)
{
    writeGroupClip(0, 4, 0, "four");
    Edit &w = window();
    w.monitor().start();
    bool checked = false;
    whenModal<ListDialog>([&](ListDialog &list) {
        EXPECT_FALSE(w.monitor().running());
        EXPECT_EQ(list.windowTitle(), " Select Group from library \"Untitled Library 1\"");
        // The current group (the centre position's group 2) is marked with the pointer.
        EXPECT_FALSE(list.pointer->isHidden());
        EXPECT_EQ(list.pointer->x(), list.items[1]->geometry().right() + 1);
        EXPECT_EQ(list.items[4]->text(), "Untitled Group 5");   // in use
        EXPECT_EQ(list.items[5]->text(), "");
        EXPECT_EQ(list.numbers[5]->text(), "6");
        EXPECT_EQ(list.choice().typed(), "02");
        for (int k : {Qt::Key_1, Qt::Key_0, Qt::Key_0})
            typeKey(&list, k);
        EXPECT_EQ(list.choice().typed(), "100");
        EXPECT_EQ(list.pointer->x(), list.items[99]->geometry().right() + 1);
        checked = true;
        typeKey(&list, Qt::Key_Return);
    });
    click(w.controls.selectGroupButton[1]);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(w.monitor().running());
    EXPECT_EQ(w.state.session.displayed.group[1], 99);
    EXPECT_EQ(savedSet().group[1], 99);
    EXPECT_EQ(w.controls.header[1]->text(), "Untitled Group 100");

    // Escape and Cancel choose nothing.
    whenModal<ListDialog>([](ListDialog &list) { typeKey(&list, Qt::Key_Escape); });
    click(w.controls.selectGroupButton[1]);
    whenModal<ListDialog>([](ListDialog &list) { click(list.cancelButton); });
    click(w.controls.selectGroupButton[1]);
    EXPECT_EQ(w.state.session.displayed.group[1], 99);

    // A click on an item chooses it (the menu's "From library" runs the same command).
    whenModal<ListDialog>([](ListDialog &list) { click(list.items[4]); });
    w.state.MenuColumn = 0;
    w.navigation().selectGroup(0);
    EXPECT_EQ(w.state.session.displayed.group[0], 4);
    EXPECT_EQ(w.controls.groupRows[0][0]->text(), "four");
}

TEST_F(GroupCommandsTest, LibraryListShowsTheLastGroupsOfTheChosenLibraryOrGroupsOneToThreeForAll)
{
    storage::ensureLibraryFolder(env().dataFolder, 6);
    test::writeFile(storage::lastGroupsPath(env().dataFolder, 6), QByteArray("\x07\0\x08\0\x09\0", 6));
    QList<storage::NameEntry> libs;
    for (int k = 0; k < 100; ++k)
        libs.append(storage::NameEntry{k == 6 ? "Recipes" : k == 9 ? "Travel" : "", {}});
    ASSERT_TRUE(storage::writeLibraryNames(env().dataFolder, libs));
    settings().ClipboardShown = 1;
    Edit &w = window();

    whenModal<ListDialog>([](ListDialog &list) {
        EXPECT_EQ(list.windowTitle(), " Select Library");
        EXPECT_EQ(list.items[0]->text(), "Untitled Library 1");   // the current library
        EXPECT_EQ(list.items[6]->text(), "Recipes");
        typeKey(&list, Qt::Key_7);
        typeKey(&list, Qt::Key_Enter);
    });
    click(w.controls.libraryButton[1]);
    EXPECT_EQ(w.state.session.displayed.library, (std::array<int16_t, 3>{0, 6, 0}));
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{0, 8, 2}));
    EXPECT_EQ(w.controls.libraryLabel[1]->text(), "Recipes");

    // One library for all three: groups 1, 2 and 3, and the Clipboard column goes.
    whenModal<ListDialog>([](ListDialog &list) {
        EXPECT_EQ(list.choice().current(), 0);   // the right position's library
        click(list.items[9]);
    });
    click(w.controls.libraryButton[3]);
    EXPECT_EQ(w.state.session.displayed.library, (std::array<int16_t, 3>{9, 9, 9}));
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{0, 1, 2}));
    EXPECT_EQ(settings().ClipboardShown, 0);
    EXPECT_EQ(savedSet().library, (std::array<int16_t, 3>{9, 9, 9}));

    // Next and previous library: named ones only, wrapping.
    click(w.controls.libraryButton[4]);
    EXPECT_EQ(w.state.session.displayed.library, (std::array<int16_t, 3>{6, 6, 6}));
    click(w.controls.libraryButton[4], Qt::RightButton);
    EXPECT_EQ(w.state.session.displayed.library, (std::array<int16_t, 3>{9, 9, 9}));
    click(w.controls.libraryButton[4], Qt::RightButton);
    EXPECT_EQ(w.state.session.displayed.library[0], 6);
}

TEST_F(GroupCommandsTest, FavouriteSetsAddRemoveAndStep)
{
    Edit &w = window();
    CommandButton *fav = w.controls.favouriteSetButton, *change = w.controls.favouritesButton;
    EXPECT_EQ(fav->text(), "Add to Favorite Sets");
    EXPECT_FALSE(change->isEnabled());
    click(fav);
    EXPECT_EQ(fav->text(), "Remove from Favorite Sets");
    EXPECT_EQ(change->text(), "<>       Favorites");
    EXPECT_TRUE(change->isEnabled());
    // Removing the only favourite disables "Favorites"; adding it again enables it.
    click(fav);
    EXPECT_EQ(fav->text(), "Add to Favorite Sets");
    EXPECT_FALSE(change->isEnabled());
    EXPECT_EQ(storage::favoriteCount(env().dataFolder), 0);
    click(fav);
    EXPECT_TRUE(change->isEnabled());

    // A second favourite, then a set that is none: "Favorites" brings back the last used one,
    // and the arrows step through them both ways.
    w.state.session.displayed.group = {10, 11, 12};
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
    w.Redisplay();
    click(fav);
    w.state.session.displayed.group = {20, 21, 22};
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
    w.Redisplay();
    EXPECT_EQ(change->text(), "Favorites");
    click(change);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{10, 11, 12}));
    click(change);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{0, 1, 2}));
    click(change);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{10, 11, 12}));
    click(change, Qt::RightButton);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{0, 1, 2}));
    EXPECT_EQ(savedSet().group, (std::array<int16_t, 3>{0, 1, 2}));
}

TEST_F(GroupCommandsTest, BackAndForwardWalkTwentyRecordedSets)
{
    Edit &w = window();
    EXPECT_FALSE(w.controls.backButton->isEnabled());
    // 21 different sets: the oldest record goes, the file stays at 20 records.
    for (int i = 1; i <= 21; ++i) {
        w.state.session.displayed.group = {int16_t(i), int16_t(i + 1), int16_t(i + 2)};
        ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
        w.Redisplay();
    }
    EXPECT_EQ(test::readFile(storage::historyPath(env().dataFolder)).size(), 240);
    EXPECT_EQ(storage::readHistory(env().dataFolder).front().group[0], 2);
    EXPECT_TRUE(w.controls.backButton->isEnabled());
    EXPECT_FALSE(w.controls.forwardButton->isEnabled());

    click(w.controls.backButton);
    EXPECT_EQ(w.state.session.displayed.group[0], 20);
    EXPECT_EQ(savedSet().group[0], 20);
    EXPECT_TRUE(w.controls.forwardButton->isEnabled());
    EXPECT_EQ(test::readFile(storage::historyPath(env().dataFolder)).size(), 240);   // not recorded again
    click(w.controls.forwardButton);
    EXPECT_EQ(w.state.session.displayed.group[0], 21);
    EXPECT_FALSE(w.controls.forwardButton->isEnabled());
    // Back to the oldest record, and once more: it stays there.
    for (int i = 0; i < 20; ++i)
        w.navigation().back();
    EXPECT_EQ(w.state.session.displayed.group[0], 2);
    EXPECT_FALSE(w.controls.backButton->isEnabled());
}

TEST_F(GroupCommandsTest, MoveArrowSwapsPositionsWithTheirOrderAndOntoTheClipboardHeader)
{
    settings().ClipboardShown = 0;
    writeGroupClip(0, 0, 0, "zeta");
    writeGroupClip(0, 0, 1, "alpha");
    ASSERT_TRUE(storage::writeGroupClipOrder(env().dataFolder, 0, 0, 1));
    Edit &w = window();
    ASSERT_TRUE(w.state.alphabetic[0]);
    test::dragOnto(w.controls.moveArrow[0], w.controls.header[2]);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{2, 1, 0}));
    EXPECT_FALSE(w.state.alphabetic[0]);
    EXPECT_TRUE(w.state.alphabetic[2]);
    EXPECT_EQ(w.controls.orderButton[2]->text(), "Static");
    EXPECT_EQ(w.state.OrderMap[2][0], 1);
    EXPECT_EQ(savedSet().group, (std::array<int16_t, 3>{2, 1, 0}));
    // Onto its own header: nothing.
    test::dragOnto(w.controls.moveArrow[1], w.controls.header[1]);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{2, 1, 0}));

    // Onto the Clipboard header: swapped with the left position, the Clipboard column hidden.
    w.clipboardPlacement().showAt(1);
    ASSERT_EQ(settings().ClipboardShown, 1);
    test::dragOnto(w.controls.moveArrow[2], w.controls.header[ClipboardCode]);
    EXPECT_EQ(w.state.session.displayed.group, (std::array<int16_t, 3>{0, 1, 2}));
    EXPECT_EQ(settings().ClipboardShown, 0);
}
