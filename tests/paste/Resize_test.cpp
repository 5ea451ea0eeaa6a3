// Width limit and area-average reduction of pasted pictures.
#include "paste/Resize.h"

#include <gtest/gtest.h>

namespace tansy::paste {
namespace {

TEST(ResizeTest, ReductionFollowsTheLimitAndTheOnePixelRule)
{
    struct Case {
        const char *what;
        QSize picture;
        int units;
        float width;
        double tpp;
        std::optional<QSize> expected;
    } cases[] = {
        {"481 px at 5 in: exactly the limit plus one pixel", {481, 100}, 0, 5.0f, 15, std::nullopt},
        {"482 px at 5 in becomes 480", {482, 100}, 0, 5.0f, 15, QSize(480, 100)},
        {"12 twips per pixel: the limit is still 480 px", {482, 100}, 0, 5.0f, 12, QSize(480, 100)},
        {"12 twips per pixel, 481 px", {481, 100}, 0, 5.0f, 12, std::nullopt},
        {"proportions kept", {960, 500}, 0, 5.0f, 15, QSize(480, 250)},
        {"centimetres: 12.7 cm is 5 in", {1000, 10}, 1, 12.7f, 15, QSize(480, 5)},
        {"no reduction", {6000, 4000}, 2, 5.0f, 15, std::nullopt},
        {"6 in of a 6000 x 4000 picture", {6000, 4000}, 0, 6.0f, 15, QSize(576, 384)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reducedSize(c.picture, c.units, c.width, c.tpp), c.expected);
    }
    EXPECT_EQ(reductionLimitTwips(0, 5.0f, 15), 7200.0);
    EXPECT_EQ(reductionLimitTwips(0, 5.0f, 12), 5760.0);
    EXPECT_EQ(reductionLimitTwips(2, 5.0f, 15), std::nullopt);
}

// 5 x 3 to 2 x 1: the span factors are 4 / 2 = 2 across and 2 / 1 = 2 down, so target
// pixel 0 averages columns 0-1 and pixel 1 columns 2-3, both over rows 0-1. Column 4 and
// row 2 never contribute.
TEST(ResizeTest, ResampleDownAveragesBlocksWithoutTheLastColumnAndRow)
{
    // Blue values; green is a constant 7 where the rounding does not matter, red carries the
    // halves: 2.5 rounds to 2 and 3.5 to 4.
    const int blue[3][5] = {{10, 20, 100, 101, 255}, {30, 40, 102, 103, 255}, {255, 255, 255, 255, 255}};
    const int red[3][5] = {{1, 2, 3, 4, 200}, {3, 4, 4, 3, 200}, {200, 200, 200, 200, 200}};
    QImage source(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, qRgb(red[y][x], 7, blue[y][x]));

    const QImage out = ResampleDown(source, QSize(2, 1));
    ASSERT_EQ(out.size(), QSize(2, 1));
    // (10 + 20 + 30 + 40) / 4 = 25; (100 + 101 + 102 + 103) / 4 = 101.5 -> 102 (even).
    EXPECT_EQ(qBlue(out.pixel(0, 0)), 25);
    EXPECT_EQ(qBlue(out.pixel(1, 0)), 102);
    // (1 + 2 + 3 + 4) / 4 = 2.5 -> 2; (3 + 4 + 4 + 3) / 4 = 3.5 -> 4.
    EXPECT_EQ(qRed(out.pixel(0, 0)), 2);
    EXPECT_EQ(qRed(out.pixel(1, 0)), 4);
    EXPECT_EQ(qGreen(out.pixel(0, 0)), 7);
    EXPECT_EQ(qGreen(out.pixel(1, 0)), 7);
}

TEST(ResizeTest, ResampleDownTakesTheStartPixelForAnEmptySpan)
{
    // 3 x 2 to 2 x 2: across the factor is 2 / 2 = 1 (one column each); down it is 1 / 2, so
    // row 0's span (0 to -1) is empty and takes row 0, and row 1's span is row 0 as well.
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 0));
    source.setPixel(0, 0, qRgb(10, 10, 10));
    source.setPixel(1, 0, qRgb(90, 90, 90));
    const QImage out = ResampleDown(source, QSize(2, 2));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(out.pixel(0, y), qRgb(10, 10, 10)) << y;
        EXPECT_EQ(out.pixel(1, y), qRgb(90, 90, 90)) << y;
    }

    // A single row: the span down is empty and takes row 0.
    QImage line(4, 1, QImage::Format_RGB32);
    line.fill(qRgb(50, 60, 70));
    EXPECT_EQ(ResampleDown(line, QSize(2, 1)).pixel(1, 0), qRgb(50, 60, 70));
}

}  // namespace
}  // namespace tansy::paste
