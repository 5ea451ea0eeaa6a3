// The order button and the order entry of the group column menu: the order is written to the group and
// follows it into any position.
#include "mainwindow/MainWindowTestSupport.h"

#include <QFrame>

using namespace tansy;
using namespace tansy::mainwindow;

class NavigationTest : public test::MainWindowTest {};

TEST_F(NavigationTest, OrderToggleWritesTheGroupAndFollowsItIntoAnotherPosition)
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
