// The recent-groups list over a position: sorted names, a click shows the group there, and the
// list closes when the pointer leaves it or a header is released.
#include "mainwindow/MainWindowTestSupport.h"
#include "mainwindow/RecentGroups.h"

#include <QFrame>
#include <QLabel>

using namespace tansy;
using namespace tansy::mainwindow;

class RecentGroupsTest : public test::MainWindowTest {
protected:
    static QByteArray pairs(std::initializer_list<std::pair<int, int>> list)
    {
        QByteArray out;
        for (auto [lib, group] : list) {
            out.append(char(lib & 0xFF)).append(char((lib >> 8) & 0xFF));
            out.append(char(group & 0xFF)).append(char((group >> 8) & 0xFF));
        }
        return out;
    }
};

TEST_F(RecentGroupsTest, EntriesAreSortedNamesWithOutOfRangeNumbersAsZero)
{
    storage::ensureLibraryFolder(env().dataFolder, 4);
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 4, 9, "banana", {}));
    storage::ensureLibraryFolder(env().dataFolder, 0);
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 0, "Apple", {}));
    test::writeFile(storage::recentPath(env().dataFolder), pairs({{4, 9}, {0, 500}, {7, 3}, {0, 5}}));
    const QList<RecentEntry> entries = recentEntries(env().dataFolder);
    ASSERT_EQ(entries.size(), 3);   // library 7 has no group names yet
    EXPECT_EQ(entries[0].name, "Apple");
    EXPECT_EQ(entries[0].group, (storage::GroupRef{0, 0}));
    EXPECT_EQ(entries[1].name, "banana");
    EXPECT_EQ(entries[2].name, "Untitled Group 6");
}

TEST_F(RecentGroupsTest, ClickShowsTheGroupAndLeavingClosesTheList)
{
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 1;
    Edit &w = window();   // the session now lists groups 1, 2, 3 of library 1 as recent
    ASSERT_TRUE(w.controls.columnPanel[1]->isHidden());
    ASSERT_FALSE(w.controls.columnPanel[ClipboardCode]->isHidden());
    test::writeFile(storage::recentPath(env().dataFolder), pairs({{0, 0}, {0, 1}, {0, 2}, {0, 40}}));
    click(w.controls.recentGroupsButton[0]);
    RecentGroupsList *list = w.navigation().recentGroupsList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lines.size(), 4);
    EXPECT_EQ(list->lines[3]->text(), "Untitled Group 41");
    EXPECT_TRUE(w.controls.columnPanel[0]->isHidden());
    EXPECT_FALSE(w.controls.columnPanel[ClipboardCode]->isHidden());   // it stands elsewhere
    // A second request while it is open does nothing.
    w.navigation().recentGroups(2);
    EXPECT_EQ(w.navigation().recentGroupsList(), list);

    click(list->lines[3]);
    EXPECT_EQ(w.state.session.displayed.group[0], 40);
    EXPECT_EQ(storage::SetRecord::decode(test::readFile(storage::lastSetPath(env().dataFolder))).group[0], 40);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.navigation().recentGroupsList(), nullptr);
    EXPECT_FALSE(w.controls.columnPanel[0]->isHidden());
    EXPECT_TRUE(w.controls.columnPanel[1]->isHidden());   // the Clipboard column's place stays covered

    // Over the Clipboard column's position both panels step aside; the pointer leaving the list
    // (once it was over it) closes it and brings them back.
    click(w.controls.recentGroupsButton[2]);
    click(w.controls.recentGroupsButton[1]);   // hidden under the Clipboard column, but a command all the same
    w.navigation().closeRecentGroups();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.navigation().recentGroups(1);
    list = w.navigation().recentGroupsList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(w.controls.columnPanel[ClipboardCode]->isHidden());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), list->lines[0]->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->lines[0], &move);
    EXPECT_TRUE(list->leaveTimer.isActive());
    fake.windows.cursor = list->keepArea.topLeft() + QPoint(3, 1);   // in the header band above it
    list->checkPointer();
    EXPECT_TRUE(list->isVisible());
    fake.windows.cursor = list->keepArea.bottomRight() + QPoint(5, 5);
    list->checkPointer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.navigation().recentGroupsList(), nullptr);
    EXPECT_FALSE(w.controls.columnPanel[ClipboardCode]->isHidden());
    EXPECT_EQ(w.state.session.displayed.group[1], 1);

    // A header release closes it too.
    w.navigation().recentGroups(0);
    ASSERT_NE(w.navigation().recentGroupsList(), nullptr);
    click(w.controls.header[2], Qt::MiddleButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.navigation().recentGroupsList(), nullptr);
}
