// The screen-edge button: where it pops up, when it closes, and what its click does.
#include "mainwindow/MainWindowTestSupport.h"

#include <QPushButton>

using namespace tansy;
using namespace tansy::mainwindow;

// Each case runs through edgeButtonPlace at 15 twips per pixel on a 1920 by 1080 screen, with an
// 80 by 25 button. The button is centred on the cursor along the edge and pushed flush against it.
// So the top gives 960 - 40 = 920, the bottom 1080 - 25 = 1055, the left 500 - 12 = 488 and the
// right 1920 - 80 = 1840. The corner margins are 1600 twips along the top and bottom edges (106
// pixels, or 1590 twips, is inside) and 800 twips down the sides.
TEST(EdgeButtonPlaceTest, EnabledEdgesAwayFromTheCorners)
{
    const QSize screen(1920, 1080), button(80, 25);
    const EdgeOptions all{true, true, true, true}, topOnly{true, false, false, false}, none;
    struct Case {
        const char *what;
        QPoint cursor;
        EdgeOptions edges;
        std::optional<QPoint> place;
    };
    const Case cases[] = {
        {"middle of the top edge", {960, 0}, topOnly, QPoint(920, 0)},
        {"top edge switched off", {960, 0}, none, std::nullopt},
        {"not on an edge", {960, 1}, all, std::nullopt},
        {"top, 1600 twips from the left corner", {106, 0}, all, std::nullopt},   // 1590 twips
        {"top, just beyond the left margin", {107, 0}, all, QPoint(67, 0)},
        {"top, within the right margin", {1920 - 106, 0}, all, std::nullopt},
        {"bottom edge", {960, 1079}, all, QPoint(920, 1055)},
        {"left edge", {0, 500}, all, QPoint(0, 488)},
        {"left, within 800 twips of the top", {0, 53}, all, std::nullopt},   // 795 twips
        {"left, just beyond the margin", {0, 54}, all, QPoint(0, 42)},
        {"right edge", {1919, 500}, all, QPoint(1840, 488)},
        {"right edge with only the top on", {1919, 500}, topOnly, std::nullopt},
        {"top left corner", {0, 0}, all, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(edgeButtonPlace(c.cursor, screen, button, c.edges, 15), c.place) << c.what;
}

TEST(EdgeButtonPlaceTest, ClosesMoreThan100TwipsAway)
{
    // At 15 twips per pixel the 100-twip margin lies between 6 and 7 pixels. x 186 and y 31 keep
    // the button, while x 187, y 32 and x 93 (7 pixels left of 100) close it.
    const QRect button(100, 0, 80, 25);   // 100 twips are 6.7 pixels
    EXPECT_FALSE(pointerLeftEdgeButton({140, 10}, button, 15));
    EXPECT_FALSE(pointerLeftEdgeButton({186, 10}, button, 15));
    EXPECT_TRUE(pointerLeftEdgeButton({187, 10}, button, 15));
    EXPECT_FALSE(pointerLeftEdgeButton({140, 31}, button, 15));
    EXPECT_TRUE(pointerLeftEdgeButton({140, 32}, button, 15));
    EXPECT_TRUE(pointerLeftEdgeButton({93, 10}, button, 15));
}

class EdgeButtonTest : public test::MainWindowTest {};

// The whole cycle runs here: a monitor tick with window 77 in front starts the edge watch. A watch
// tick away from the edge keeps watching, and one on the top edge shows the button and stops the
// watch. An off tick over the button keeps it, and its click hides it, restores the window and
// activates it.
TEST_F(EdgeButtonTest, TheButtonAtTheTopEdgeBringsTheMinimisedWindowBack)
{
    settings().EdgeTop = 1;
    fake.windows.foregroundWindow = 77;
    Edit &w = window();
    w.activation().minimise();
    EdgeButton &edge = w.edgeButton();

    w.monitor().tick();   // another window in front: the watch runs
    ASSERT_TRUE(edge.edgeTimer.isActive());
    fake.windows.cursor = QPoint(900, 300);
    edge.watchTick();
    EXPECT_FALSE(edge.shown());
    EXPECT_TRUE(edge.edgeTimer.isActive());
    fake.windows.cursor = QPoint(960, 0);
    edge.watchTick();
    ASSERT_TRUE(edge.shown());
    EXPECT_FALSE(edge.edgeTimer.isActive());   // until the next tick
    EXPECT_EQ(edge.form().pos(), QPoint(960 - edge.form().width() / 2, 0));
    EXPECT_EQ(edge.button().text(), "Clipboard");

    fake.windows.cursor = QPoint(960, 5);   // on the button
    edge.offTick();
    ASSERT_TRUE(edge.shown());
    edge.button().click();
    EXPECT_FALSE(edge.shown());
    EXPECT_FALSE(w.isMinimised());
    ASSERT_FALSE(fake.windows.activated.empty());
    EXPECT_EQ(fake.windows.activated.back(), w.windowId());

    // In front: the next tick leaves the watch off.
    w.monitor().tick();
    EXPECT_FALSE(edge.edgeTimer.isActive());
}

// The enabled edges are read again at each monitor tick. With none on, the watch timer stays off,
// and switching on EdgeLeft starts it at the very next tick.
TEST_F(EdgeButtonTest, NoEdgeEnabledNoWatch)
{
    fake.windows.foregroundWindow = 77;   // another window in front
    Edit &w = window();
    EdgeButton &edge = w.edgeButton();
    w.monitor().tick();
    EXPECT_FALSE(edge.edgeTimer.isActive());
    // An edge switched on in the options is watched from the next tick on.
    settings().EdgeLeft = 1;
    w.monitor().tick();
    EXPECT_TRUE(edge.edgeTimer.isActive());
}

// The button is placed flush with the right edge. A pointer 20 pixels left of the button closes it
// at the next off tick, and closing also stops the off timer.
TEST_F(EdgeButtonTest, TheButtonClosesWhenThePointerMovesAway)
{
    settings().EdgeRight = 1;
    Edit &w = window();
    EdgeButton &edge = w.edgeButton();
    fake.windows.cursor = QPoint(1919, 540);
    edge.watchTick();
    ASSERT_TRUE(edge.shown());
    EXPECT_EQ(edge.form().x(), 1920 - edge.form().width());
    fake.windows.cursor = QPoint(1919 - edge.form().width() - 20, 540);
    edge.offTick();
    EXPECT_FALSE(edge.shown());
    EXPECT_FALSE(edge.edgeOffTimer.isActive());
}
