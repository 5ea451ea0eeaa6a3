// The crop lines: placed round an item within the screen, dragged by zone, never past the item's
// edges nor closer than four pixels to each other.
#include "graphic/CropLines.h"

#include <gtest/gtest.h>

using namespace tansy::graphic;

TEST(CropLines, PlacedRoundTheItemAndKeptWithinTheirLimits)
{
    const QSize screen(800, 600);
    const QRect item(100, 50, 200, 100);
    std::optional<CropLines> lines = CropLines::around(item, screen, 4);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->cropRect(), item);
    // Zones by where a press is against the lines; corners take two.
    EXPECT_EQ(lines->zoneAt(QPoint(10, 10)), unsigned(CropLines::Top | CropLines::Left));
    EXPECT_EQ(lines->zoneAt(QPoint(200, 100)), unsigned(CropLines::None));
    EXPECT_EQ(lines->zoneAt(QPoint(200, 580)), unsigned(CropLines::Bottom));
    EXPECT_EQ(lines->zoneAt(QPoint(700, 100)), unsigned(CropLines::Right));

    // Outward past the item: put back just outside it.
    EXPECT_FALSE(lines->move(CropLines::Top | CropLines::Left, QPoint(-30, -30)));
    EXPECT_EQ(lines->cropRect(), item);
    // Inward: at most to four pixels from the opposite line.
    EXPECT_TRUE(lines->move(CropLines::Left, QPoint(500, 0)));
    EXPECT_EQ(lines->cropRect().width(), MinimumCropPixels);
    EXPECT_TRUE(lines->move(CropLines::Bottom, QPoint(0, -500)));
    EXPECT_EQ(lines->cropRect().height(), MinimumCropPixels);

    // An item reaching past the screen: the lines stay on it.
    lines = CropLines::around(QRect(-50, -50, 1000, 1000), screen, 4);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->cropRect(), QRect(8, 8, 800 - 8 - 8, 600 - 4 - 8));
    // An item off the screen cannot be framed.
    EXPECT_FALSE(CropLines::around(QRect(900, 50, 100, 100), screen, 4));
    // A tiny item: the lines do not move rather than cross.
    lines = CropLines::around(QRect(100, 100, 3, 3), screen, 4);
    ASSERT_TRUE(lines);
    EXPECT_FALSE(lines->move(CropLines::Left | CropLines::Top, QPoint(1, 1)));
}
