// Shapes take their boxes and pen insets, colour blocks their sample sizes, and line and curve
// drawings keep their point lists through the drawing file; a damaged point list is refused.
#include "graphic/DrawingFile.h"
#include "graphic/Shapes.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace tansy::graphic;

namespace {

// Fifteen twips make one pixel for every Drawing here. So 1800 twips are 120 pixels and 6360 twips
// are 424.
constexpr double Tpp = 15;

// Writes each value as four little-endian bytes in order, so a test can spell out a point list's
// byte stream as plain numbers.
QByteArray longs(std::initializer_list<int32_t> values)
{
    QByteArray out;
    for (int32_t v : values) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

}  // namespace

TEST(Shapes, BoxesFollowTheShape)
{
    // Each row feeds shapeBox a shape, a requested box and a pen option, and gives the box it must
    // return. The triangle's 87 is 100 × cos 30 = 86.6, rounded.
    const struct {
        int shape;
        QSize box;
        int pen;
        QSize expected;
    } cases[] = {
        {ShapeCircle, {200, 100}, 3, {200, 200}},      // square kinds: height := width
        {ShapeRectangle, {100, 100}, 3, {150, 100}},   // a square box is widened by half
        {ShapeRectangle, {120, 80}, 3, {120, 80}},     // a box already wide stays
        {ShapeTriangle, {100, 40}, 3, {100, 87}},      // W cos 30
        {ShapePentagon, {100, 40}, 3, {100, 90}},      // 36/40
        {ShapePentagon, {100, 40}, 1, {100, 91}},      // one taller with a 1-pixel pen
        {ShapeStar, {100, 40}, 1, {100, 90}},
    };
    for (const auto &t : cases)
        EXPECT_EQ(shapeBox(t.shape, t.box, t.pen), t.expected) << t.shape;
}

// Pen option 3 draws five-pixel lines centred on an edge inset 12 pixels, so columns 10 to 14 are
// line. Column 9 is background and 15 is fill; the right edge mirrors this around 88.
TEST(Shapes, ThicknessThreeDrawsFivePixelLinesInsetByTwelve)
{
    ShapeStyle style;
    style.penWidth = 5;   // option "3"
    const QImage square = drawShape(ShapeSquare, QSize(100, 100), style);
    const QRgb background = fromBgr(style.background).rgb(), line = fromBgr(style.line).rgb(), fill = fromBgr(style.fill).rgb();
    EXPECT_EQ(square.pixel(9, 50), background);
    for (int x = 10; x <= 14; ++x)   // the edge at 12, two pixels either side
        EXPECT_EQ(square.pixel(x, 50), line) << x;
    EXPECT_EQ(square.pixel(15, 50), fill);
    EXPECT_EQ(square.pixel(50, 50), fill);
    EXPECT_EQ(square.pixel(88, 50), line);   // the right edge at 100 - 12
    EXPECT_EQ(square.pixel(91, 50), background);
    // Every shape draws something of the line colour and stays within its box.
    for (int shape = 0; shape < ShapeCount; ++shape) {
        // Each shape is drawn in the box shapeBox gives it. The background at the top-left corner
        // shows the drawing stays inside that box.
        const QImage picture = drawShape(shape, shapeBox(shape, QSize(120, 120), 3), style);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixel(0, 0), background) << shape;
        bool hasLine = false;
        for (int y = 0; y < picture.height() && !hasLine; ++y)
            for (int x = 0; x < picture.width() && !hasLine; ++x)
                hasLine = picture.pixel(x, y) == line;
        EXPECT_TRUE(hasLine) << shape;
    }
}

TEST(Shapes, ShapeItemsAndColourBlocks)
{
    Drawing d(Tpp);
    ShapeStyle style;
    // The 15000 × 12000 twip area is 1000 × 800 pixels. The 120-pixel circle is centred at (1000 -
    // 120) / 2 = 440 and (800 - 120) / 2 = 340.
    const int slot = addShape(d, ShapeCircle, style, QSizeF(15000, 12000));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::Shape));
    EXPECT_EQ(d.pixelRect(slot), QRect(440, 340, 120, 120));   // 1800 twips, centred
    // Redrawn as a rectangle, the square 120-pixel box is widened by half to 180 while the height
    // stays 120. The picture and the natural width, 180 × 15 = 2700 twips, follow the new box.
    ASSERT_TRUE(redrawShape(d, slot, ShapeRectangle, style));
    EXPECT_EQ(d.pixelRect(slot).size(), QSize(180, 120));
    EXPECT_EQ(d.items[size_t(slot)].picture.size(), QSize(180, 120));
    EXPECT_FLOAT_EQ(d.items[size_t(slot)].record.naturalWidth, float(180 * Tpp));
    // ShapeCount is one past the last shape number, so it is refused and the item keeps its
    // rectangle.
    EXPECT_FALSE(redrawShape(d, slot, ShapeCount, style));

    // Sample size 1 gives a 424 × 4 pixel block. The colour is written as 0xBBGGRR, so 0xFF0000
    // draws blue pixels.
    const int block = addColorBlock(d, 1, 0xFF0000, QSizeF(15000, 12000));
    ASSERT_GE(block, 0);
    EXPECT_EQ(d.items[size_t(block)].record.kind, int16_t(ItemKind::ColorBlock));
    EXPECT_EQ(d.pixelRect(block).size(), QSize(424, 4));   // 6360 x 60 twips
    EXPECT_EQ(d.items[size_t(block)].picture.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_FALSE(redrawShape(d, block, ShapeSquare, style)) << "a block is no shape";
    // The reset draws the new colour at the stretched size, 100 pixels wide, not at the sample
    // size; the height stays 4.
    d.items[size_t(block)].record.width = float(100 * Tpp);   // stretched, then reset at its size
    ASSERT_TRUE(resetColorBlock(d, block, 0x00FF00));
    EXPECT_EQ(d.items[size_t(block)].picture.size(), QSize(100, 4));
    EXPECT_EQ(d.items[size_t(block)].picture.pixel(50, 2), qRgb(0, 255, 0));
    // Sample size 11 makes no block, and -1 is returned.
    EXPECT_EQ(addColorBlock(d, 11, 0, QSizeF(15000, 12000)), -1);
}

TEST(Shapes, ACurveDrawingsPointListRoundTripsThroughTheDrawingFile)
{
    PointList list = newCurveDrawing();
    // The point at x = -5 lies outside the area, and nextCurve starts a second figure. Both must
    // come back unchanged after the file round trip below.
    list.figures.front().insert(list.figures.front().end(), {QPoint(420, 320), QPoint(500, 500), QPoint(-5, 610)});
    list.figures.push_back(nextCurve());
    const QRect area(100, 80, DrawingAreaSize.width(), DrawingAreaSize.height());
    ShapeStyle style;
    Drawing d(Tpp);
    const int slot = addShape(d, ShapeSquare, style, QSizeF(15000, 12000));
    // finishDrawing turns the shape item into a curve drawing whose pixel rectangle is the drawing
    // area, placed at (100, 80).
    finishDrawing(d, slot, true, list, drawFigures(list, true, false, area.size(), style, false), area);
    EXPECT_EQ(d.items[size_t(slot)].record.kind, int16_t(ItemKind::CurveDrawing));
    EXPECT_EQ(d.pixelRect(slot), area);

    const DrawingRead back = decodeDrawing(encodeDrawing(d), Tpp);
    // If reading fails, the reader's problem text is streamed into the failure message.
    ASSERT_TRUE(back.drawing) << back.problem.toStdString();
    const DrawingItem &item = back.drawing->items[size_t(slot)];
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::CurveDrawing));
    EXPECT_EQ(decodePointList(item.points), list);
    EXPECT_EQ(item.picture.size(), area.size());
}

TEST(Shapes, PointListsAreReadAsLaidOutAndDamagedOnesRefused)
{
    // One line of three points whose count was never set (0): the points left.
    const std::optional<PointList> open = decodePointList(longs({1, 0, 0, 2, 1, 2, 3, 4, 5, 6}));
    // The figure with count 0 takes every point that is left, here the three coordinate pairs.
    ASSERT_TRUE(open);
    EXPECT_EQ(open->figures, (std::vector<std::vector<QPoint>>{{{1, 2}, {3, 4}, {5, 6}}}));
    // Two lines, 1 and 2 points.
    const PointList two{{{{7, 8}}, {{9, 10}, {11, 12}}}};
    // The writer's output is compared byte for byte with the stream spelled out by longs, so
    // writing and reading agree on one layout.
    EXPECT_EQ(encodePointList(two), longs({2, 1, 1, 2, 2, 7, 8, 9, 10, 11, 12}));

    const struct {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"no figures", longs({0, 0, 0, 0, 1, 2})},
        {"counts past the end", longs({1, 5000, 2})},
        {"points past the end", longs({1, 0, 2, 9, 1, 2, 3, 4})},
        {"counts over the points", longs({2, 1, 2, 2, 2, 1, 2, 3, 4, 5, 6})},
        {"counts under the points", longs({2, 1, 1, 1, 3, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"negative count", longs({1, 0, -1, 1, 1, 2, 3, 4})},
        {"a byte over", longs({1, 0, 0, 0, 1, 2}) + QByteArray(1, 'x')},
        {"half a point", longs({1, 0, 0, 0, 1})},
    };
    // Every damaged stream must decode to no list at all. A trailing byte fails because values
    // come as whole four-byte longs, and an odd number of coordinates fails because points come in
    // pairs.
    for (const auto &t : damaged)
        EXPECT_FALSE(decodePointList(t.bytes)) << t.what;
}

TEST(Shapes, FiguresDrawLinesFillClosedFiguresAndNeverFillCurves)
{
    ShapeStyle style;
    style.penWidth = 1;
    const PointList square{{{{100, 100}, {200, 100}, {200, 200}, {100, 200}}}};
    const QSize area(300, 300);
    const QRgb fill = fromBgr(style.fill).rgb(), background = fromBgr(style.background).rgb(), line = fromBgr(style.line).rgb();
    // Drawn as a closed figure, the square's inside at (150, 150) is filled.
    EXPECT_EQ(drawFigures(square, false, true, area, style, false).pixel(150, 150), fill);
    const QImage open = drawFigures(square, false, false, area, style, false);
    EXPECT_EQ(open.pixel(150, 150), background);
    EXPECT_EQ(open.pixel(150, 100), line);
    // Drawn open, the last segment from (100, 200) back to (100, 100) is missing. So x = 100 is
    // background while the top edge at y = 100 is line.
    EXPECT_EQ(open.pixel(100, 150), background) << "an open line does not close";
    // Asking for a closed curve drawing still leaves its inside as background, because curves are
    // never filled.
    EXPECT_EQ(drawFigures(newCurveDrawing(), true, true, DrawingAreaSize, style, false).pixel(350, 260), background);
    // The grid: black every 100 pixels, light grey every 10.
    const QImage grid = drawFigures(PointList{}, false, false, area, style, true);
    // With the grid flag set, column 100 is black, column 110 is grey, and column 105, between
    // grid lines, keeps the background.
    EXPECT_EQ(grid.pixel(100, 5), qRgb(0, 0, 0));
    EXPECT_EQ(grid.pixel(110, 5), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid.pixel(105, 5), background);
}

TEST(Shapes, GradientsAndTexturesDrawOverABlockAtItsShownSize)
{
    // Rainbow colours: red rising to yellow, then green, then blue; black past the last.
    EXPECT_EQ(rainbowColor(0, 9), QColor(255, 0, 0));
    EXPECT_EQ(rainbowColor(2, 9), QColor(255, 170, 0));
    EXPECT_EQ(rainbowColor(3, 9), QColor(170, 255, 85));
    EXPECT_EQ(rainbowColor(8, 9), QColor(0, 0, 255));
    // With nine colours, index 9 is past the last one and gives black.
    EXPECT_EQ(rainbowColor(9, 9), QColor(Qt::black));
    GradientSettings two;
    two.shades = 11;
    EXPECT_EQ(gradientShade(two, 0), QColor(0, 0, 0));
    EXPECT_EQ(gradientShade(two, 11), QColor(255, 255, 255));
    // With 11 shades, 255 / 11 × 5 = 115.9, rounded to 116; shade 11 reaches white.
    EXPECT_EQ(gradientShade(two, 5), QColor(116, 116, 116));   // 255 / 11 x 5, rounded

    Drawing d(Tpp);
    const int block = addColorBlock(d, 6, 0xFF0000, QSizeF(15000, 12000));   // 296 x 296
    d.items[size_t(block)].record.height = float(100 * Tpp);                  // stretched to 296 x 100
    // paintColorBlock redraws at the block's shown size, so the gradient runs down 100 rows, not
    // the 296 of the sample.
    ASSERT_TRUE(paintColorBlock(d, block, [&](QImage &picture) { drawGradient(picture, two); }));
    const QImage &picture = d.items[size_t(block)].picture;
    EXPECT_EQ(picture.size(), QSize(296, 100));
    EXPECT_LT(qGray(picture.pixel(150, 1)), 40) << "dark at the top";
    EXPECT_GT(qGray(picture.pixel(150, 98)), 215) << "light at the bottom";

    // Texture 0: a dot every 3 pixels, the block colour between.
    ASSERT_TRUE(paintColorBlock(d, block, [](QImage &p) { drawTexture(p, 0, 0x808080, 1); }));
    // Texture 0 puts a dot at (3, 3), three pixels in from the corner, in the given colour.
    EXPECT_EQ(d.items[size_t(block)].picture.pixel(3, 3), qRgb(128, 128, 128));
    // Each texture drawn on a white 60 × 60 sample must leave more than 30 black pixels but not
    // all 3600: a pattern, not a plain fill.
    for (int n = 0; n < TextureCount; ++n) {
        QImage sample(60, 60, QImage::Format_RGB32);
        sample.fill(Qt::white);
        drawTexture(sample, n, 0x000000, 2);
        int ink = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ink += sample.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_GT(ink, 30) << n;
        EXPECT_LT(ink, 60 * 60) << n;
    }
    // Slot 99 holds no item, so painting it returns false.
    EXPECT_FALSE(paintColorBlock(d, 99, [](QImage &) {}));
}
