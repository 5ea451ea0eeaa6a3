// Operations on whole items: fills stop at their edges, turns and mirrors keep every pixel,
// transparency by key colour survives a crop, merging keeps both pictures, text turned into a
// picture looks the same, and lining up and spacing follow the last selected item.
#include "graphic/DrawingFile.h"
#include "graphic/ImageOps.h"
#include "graphic/DrawingTestSupport.h"
#include "platform/ImageLib.h"

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

using namespace tansy::graphic;
using namespace tansy::graphic::test;

namespace {

constexpr double Tpp = 15;   // twips per pixel

// A picture whose every pixel differs from the others: turns and mirrors can be checked exactly.
QImage numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y) & 0xFF));
    return image;
}

int countColor(const QImage &image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == (color | 0xFF000000u);
    return n;
}

void selectSlots(Drawing &d, std::vector<int> spacedSlots)
{
    d.selection = std::move(spacedSlots);
    d.selectionActive = true;
}

}  // namespace

TEST(ImageOps, FillsStopAtTheEdgeOfTheRegion)
{
    // A white picture with a closed black square outline from (10,10) to (29,29).
    QImage outline = solid(40, 40, Qt::white);
    for (int i = 10; i < 30; ++i)
        for (QPoint p : {QPoint(i, 10), QPoint(i, 29), QPoint(10, i), QPoint(29, i)})
            outline.setPixel(p, qRgb(0, 0, 0));
    const QRgb red = qRgb(255, 0, 0);

    QImage inside = outline;
    ASSERT_TRUE(surfaceFill(inside, QPoint(20, 20), red));
    EXPECT_EQ(countColor(inside, red), 18 * 18);   // the inside only
    EXPECT_EQ(inside.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(inside.pixel(10, 20), qRgb(0, 0, 0));

    QImage outside = outline;
    ASSERT_TRUE(surfaceFill(outside, QPoint(0, 0), red));
    EXPECT_EQ(countColor(outside, red), 40 * 40 - 20 * 20);
    EXPECT_EQ(outside.pixel(20, 20), qRgb(255, 255, 255));

    // A border fill passes other colours inside (here a red dot) and stops at the boundary.
    QImage bordered = outline;
    bordered.setPixel(15, 15, red);
    const QRgb blue = qRgb(0, 0, 255);
    ASSERT_TRUE(borderFill(bordered, QPoint(20, 20), qRgb(0, 0, 0), blue));
    EXPECT_EQ(countColor(bordered, blue), 18 * 18);
    EXPECT_EQ(bordered.pixel(5, 5), qRgb(255, 255, 255));
    // Filling a region that already holds the fill colour ends (the visited mask), unchanged.
    QImage again = bordered;
    EXPECT_TRUE(borderFill(again, QPoint(20, 20), qRgb(0, 0, 0), blue));
    EXPECT_EQ(again, bordered);

    // Nothing changes: the seed already has the colour, is the boundary, or is outside.
    QImage same = outline;
    EXPECT_FALSE(surfaceFill(same, QPoint(5, 5), qRgb(255, 255, 255)));
    EXPECT_FALSE(borderFill(same, QPoint(10, 10), qRgb(0, 0, 0), red));
    EXPECT_FALSE(surfaceFill(same, QPoint(40, 0), red));
    EXPECT_FALSE(surfaceFill(same, QPoint(-1, 3), red));
    EXPECT_EQ(same, outline);
}

TEST(ImageOps, PatternsHatchOnlyThePressedRegion)
{
    // White left half, black right half: a cross hatch in red over the white half only.
    QImage picture = solid(40, 20, Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(patternFill(picture, QPoint(5, 5), 6, qRgb(255, 0, 0)));
    int redLeft = 0, redRight = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            (x < 20 ? redLeft : redRight) += picture.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(redLeft, 20);
    EXPECT_LT(redLeft, 20 * 20) << "a hatch, not a plain fill";
    EXPECT_EQ(redRight, 0);
    EXPECT_FALSE(patternFill(picture, QPoint(5, 5), 8, qRgb(255, 0, 0)));
    EXPECT_FALSE(patternFill(picture, QPoint(50, 5), 2, qRgb(255, 0, 0)));
}

TEST(ImageOps, TurnBy90SwapsTheSizesAndKeepsEveryPixel)
{
    Drawing d(Tpp);
    const QImage picture = numbered(100, 50);
    const int slot = addPictureAt(d, picture, QRect(100, 100, 100, 50));
    d.items[size_t(slot)].record.rotation = 30;   // turned before: the source goes stale
    d.items[size_t(slot)].record.transparent = 1;

    ASSERT_TRUE(turn90(d, slot, true));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.picture.size(), QSize(50, 100));
    EXPECT_EQ(d.pixelRect(slot).size(), QSize(50, 100));
    EXPECT_FLOAT_EQ(item.record.naturalWidth, float(50 * Tpp));
    EXPECT_FLOAT_EQ(item.record.naturalHeight, float(100 * Tpp));
    EXPECT_EQ(item.record.rotation, RotationStale);
    EXPECT_EQ(item.record.transparent, 0);
    // Clockwise: the left column's top becomes the top row's right end.
    EXPECT_EQ(item.picture.pixel(49, 0), picture.pixel(0, 0));
    EXPECT_EQ(item.picture.pixel(0, 0), picture.pixel(0, 49));

    ASSERT_TRUE(turn90(d, slot, false));   // anti-clockwise undoes it
    EXPECT_EQ(d.items[size_t(slot)].picture, picture);

    // An item turned so high that its bottom is above the margin comes down to it.
    Drawing high(Tpp);
    const int top = addPictureAt(high, solid(100, 10, Qt::red), QRect(0, -100, 100, 10));
    ASSERT_TRUE(turn90(high, top, true));
    EXPECT_FLOAT_EQ(high.items[size_t(top)].record.top + high.items[size_t(top)].record.height, TurnedItemTopMarginTwips);

    // A text item or an erased one is not turned.
    EXPECT_FALSE(turn90(d, 99, true));
    d.items[size_t(slot)].record.deleted = 1;
    EXPECT_FALSE(turn90(d, slot, true));
}

TEST(ImageOps, MirroringTwiceRestoresThePixels)
{
    Drawing d(Tpp);
    const QImage picture = numbered(37, 21);
    const int slot = addPictureAt(d, picture, QRect(0, 0, 37, 21));
    ASSERT_TRUE(mirror(d, slot));
    EXPECT_EQ(d.items[size_t(slot)].picture.pixel(36, 4), picture.pixel(0, 4));
    EXPECT_NE(d.items[size_t(slot)].picture, picture);
    ASSERT_TRUE(mirror(d, slot));
    EXPECT_EQ(d.items[size_t(slot)].picture, picture);
}

TEST(ImageOps, TurnsByAnAngleStartFromTheSameSource)
{
    // The rotation total: whole degrees, halves to even, kept within -360..360.
    const struct {
        int16_t rotation;
        int degrees;
        int16_t total;
    } totals[] = {{NeverRotated, 45, 45}, {RotationStale, -30, -30}, {315, 45, 360}, {360, 45, 45},
                  {-350, -20, -10}, {10, 22, 32}};
    for (const auto &t : totals)
        EXPECT_EQ(nextRotation(t.rotation, t.degrees), t.total) << t.rotation << " + " << t.degrees;
    EXPECT_EQ(wholeDegrees(22.5), 22);
    EXPECT_EQ(wholeDegrees(23.5), 24);
    for (double refused : {0.0, 360.0, -5.0, 400.0, std::nan("")})
        EXPECT_FALSE(isTurnAngle(refused)) << refused;

    Drawing d(Tpp);
    const int slot = addPictureAt(d, numbered(80, 40), QRect(10, 10, 80, 40));
    EXPECT_FALSE(turnByAngle(d, slot, 360, false));
    // Eight turns of 45 degrees anti-clockwise come round to 360, showing the source unturned.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(turnByAngle(d, slot, 45, false));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.record.rotation, 360);
    EXPECT_EQ(item.picture.size(), QSize(80, 40));
    EXPECT_EQ(decodeStoredPicture(item.rotationSource).size(), QSize(80, 40));
    ASSERT_TRUE(turnByAngle(d, slot, 45, false));
    EXPECT_EQ(d.items[size_t(slot)].record.rotation, 45);
    EXPECT_EQ(d.items[size_t(slot)].picture.size(), tansy::platform::rotatedSize(QSize(80, 40), 45));
    // A left click turns clockwise: 45 - 90.
    ASSERT_TRUE(turnByAngle(d, slot, 90, true));
    EXPECT_EQ(d.items[size_t(slot)].record.rotation, -45);

    // Resized since: the source is stale, the next turn starts from the picture as shown.
    d.items[size_t(slot)].record.rotation = RotationStale;
    d.items[size_t(slot)].record.width = float(30 * Tpp);
    d.items[size_t(slot)].record.height = float(30 * Tpp);
    ASSERT_TRUE(turnByAngle(d, slot, 90, false));
    EXPECT_EQ(d.items[size_t(slot)].record.rotation, 90);
    EXPECT_EQ(decodeStoredPicture(d.items[size_t(slot)].rotationSource).size(), QSize(30, 30));
}

TEST(ImageOps, KeyColourBecomesTransparentAndSurvivesACrop)
{
    Drawing d(Tpp);
    d.background = 0x00FF00;   // green canvas (0x00BBGGRR)
    // A white picture with a red block from (20,20) to (39,39).
    QImage picture = solid(60, 60, Qt::white);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const int slot = addPictureAt(d, picture, QRect(0, 0, 60, 60));
    // Keyed on red, clicked inside the block.
    const std::optional<QPoint> pixel = picturePixelAt(d, slot, QPoint(30, 30));
    ASSERT_TRUE(pixel);
    ASSERT_EQ(makeTransparent(d, slot, *pixel), qRgb(255, 0, 0));
    QImage flat = d.flatten();
    EXPECT_EQ(flat.pixel(30, 30), qRgb(0, 255, 0));     // the canvas shows through the red
    EXPECT_EQ(flat.pixel(10, 30), qRgb(255, 255, 255));
    EXPECT_EQ(flat.pixel(0, 0), qRgb(0, 255, 0));       // the key pixel itself

    // Cropped to a part whose top-left pixel is white: red stays the transparent colour.
    ASSERT_TRUE(crop(d, slot, QRect(10, 10, 40, 40)));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.picture.size(), QSize(40, 40));
    EXPECT_EQ(d.pixelRect(slot), QRect(10, 10, 40, 40));
    EXPECT_EQ(item.record.transparent, 1);
    flat = d.flatten();
    QPoint origin;
    flat = d.flatten(false, &origin);
    EXPECT_EQ(origin, QPoint(10, 10));
    EXPECT_EQ(flat.pixel(20, 20), qRgb(0, 255, 0));     // canvas (30,30): the red block, transparent
    EXPECT_EQ(flat.pixel(5, 20), qRgb(255, 255, 255));

    // Unchecking makes it opaque: the red shows again.
    ASSERT_TRUE(makeOpaque(d, slot));
    EXPECT_EQ(d.flatten().pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_FALSE(makeOpaque(d, slot));
}

TEST(ImageOps, CropKeepsTheNaturalResolution)
{
    Drawing d(Tpp);
    const QImage picture = numbered(200, 100);
    // Shown at half its natural size at (50, 50).
    const int slot = addPictureAt(d, picture, QRect(50, 50, 100, 50));
    d.items[size_t(slot)].record.rotation = 20;
    ASSERT_TRUE(crop(d, slot, QRect(60, 55, 40, 20)));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.picture.size(), QSize(80, 40));
    EXPECT_EQ(item.picture.pixel(0, 0), picture.pixel(20, 10));
    EXPECT_EQ(item.picture.pixel(79, 39), picture.pixel(99, 49));
    EXPECT_EQ(d.pixelRect(slot), QRect(60, 55, 40, 20));
    EXPECT_FLOAT_EQ(item.record.naturalWidth, float(80 * Tpp));
    EXPECT_EQ(item.record.rotation, RotationStale);
    // A rectangle beside the item crops nothing.
    EXPECT_FALSE(crop(d, slot, QRect(500, 500, 10, 10)));
}

TEST(ImageOps, MergingTwoItemsGivesOneItemWithBothPictures)
{
    Drawing d(Tpp);
    d.background = 0xFFFFFF;
    const int red = addPictureAt(d, solid(20, 20, Qt::red), QRect(10, 10, 20, 20));
    const int blue = addPictureAt(d, solid(30, 10, Qt::blue), QRect(50, 40, 30, 10));
    const int other = addPictureAt(d, solid(5, 5, Qt::green), QRect(200, 200, 5, 5));
    selectSlots(d, {blue, red});   // red selected last: it survives
    const int survivor = mergeSelected(d);
    ASSERT_EQ(survivor, red);
    EXPECT_EQ(d.liveCount(), 2);
    EXPECT_TRUE(d.items[size_t(blue)].isDeleted());
    EXPECT_FALSE(d.items[size_t(other)].isDeleted());
    const DrawingItem &item = d.items[size_t(red)];
    EXPECT_EQ(d.pixelRect(red), QRect(10, 10, 70, 40));
    EXPECT_EQ(item.picture.size(), QSize(70, 40));
    EXPECT_EQ(item.picture.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(item.picture.pixel(45, 35), QColor(Qt::blue).rgb());
    EXPECT_EQ(item.picture.pixel(60, 5), qRgb(255, 255, 255));   // the canvas between them
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::Image));
    EXPECT_EQ(item.record.rotation, NeverRotated);
    EXPECT_FALSE(d.selectionActive);
    EXPECT_EQ(d.selectedItem, red);
    // It saves and reads back as one item.
    const DrawingRead back = decodeDrawing(encodeDrawing(d), Tpp);
    ASSERT_TRUE(back.drawing);
    EXPECT_EQ(back.drawing->items.size(), 2u);

    // Colour blocks merged stay a colour block; a text item selected last becomes the picture.
    Drawing blocks(Tpp);
    const int a = addPictureAt(blocks, solid(4, 4, Qt::black), QRect(0, 0, 4, 4));
    const int b = addPictureAt(blocks, solid(4, 4, Qt::black), QRect(8, 0, 4, 4));
    blocks.items[size_t(a)].record.kind = blocks.items[size_t(b)].record.kind = int16_t(ItemKind::ColorBlock);
    selectSlots(blocks, {a, b});
    ASSERT_EQ(mergeSelected(blocks), b);
    EXPECT_EQ(blocks.items[size_t(b)].record.kind, int16_t(ItemKind::ColorBlock));

    Drawing withText(Tpp);
    const int picture = addPictureAt(withText, solid(40, 40, Qt::red), QRect(0, 0, 40, 40));
    TextStyle style;
    const int text = withText.addText(style, QSizeF(600, 600));
    withText.items[size_t(text)].text = QStringLiteral("Hi");
    selectSlots(withText, {picture, text});
    ASSERT_EQ(mergeSelected(withText), text);
    EXPECT_EQ(withText.items[size_t(text)].record.kind, int16_t(ItemKind::Image));
    EXPECT_TRUE(withText.items[size_t(text)].text.isEmpty());
    EXPECT_FALSE(withText.items[size_t(text)].isText());

    // One item selected: nothing merged.
    selectSlots(d, {red});
    EXPECT_EQ(mergeSelected(d), -1);
}

TEST(ImageOps, MakeItGraphicalDrawsTheTextAsAPicture)
{
    Drawing d(Tpp);
    TextStyle style;
    style.backColor = 0xFFFF00;   // cyan
    const int slot = d.addText(style, QSizeF(3000, 3000));
    d.items[size_t(slot)].text = QStringLiteral("Hello world");
    const QImage before = d.flatten();
    ASSERT_TRUE(makeGraphical(d, slot));
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::Image));
    EXPECT_FALSE(item.isText());
    EXPECT_EQ(item.picture.size(), d.pixelRect(slot).size());
    EXPECT_EQ(d.flatten(), before);   // it looks as it did
    EXPECT_FALSE(makeGraphical(d, slot));

    // A transparent text item has no picture of its own to become.
    const int clear = d.addText(style, QSizeF(3000, 3000));
    d.items[size_t(clear)].record.transparent = 1;
    EXPECT_FALSE(makeGraphical(d, clear));
}

TEST(ImageOps, AlignAndSpaceFollowTheSelection)
{
    Drawing d(Tpp);
    const int a = addPictureAt(d, solid(10, 10, Qt::red), QRect(0, 0, 10, 10));
    const int b = addPictureAt(d, solid(10, 10, Qt::red), QRect(30, 20, 20, 30));
    const int c = addPictureAt(d, solid(10, 10, Qt::red), QRect(70, 5, 10, 40));
    d.items[size_t(c)].record.top = 77.4f;   // the reference's value is rounded to whole twips
    d.items[size_t(a)].record.rotation = 45;
    selectSlots(d, {a, b, c});
    const struct {
        AlignKind kind;
        float PicItem::*field;
        float expected;
    } cases[] = {{AlignKind::Tops, &PicItem::top, 77}, {AlignKind::Lefts, &PicItem::left, float(70 * Tpp)},
                 {AlignKind::SameHeight, &PicItem::height, float(40 * Tpp)}, {AlignKind::SameWidth, &PicItem::width, float(10 * Tpp)}};
    for (const auto &t : cases) {
        Drawing copy = d;
        ASSERT_TRUE(alignSelected(copy, t.kind));
        for (int slot : {a, b})
            EXPECT_FLOAT_EQ(copy.items[size_t(slot)].record.*t.field, t.expected) << int(t.kind);
        EXPECT_EQ(copy.items[size_t(a)].record.rotation, RotationStale);
    }

    // Centres at 0, 10 and 29 twips: the step is 14 (14.5 to even), the others at 14 and 28.
    Drawing spaced(Tpp);
    std::vector<int> spacedSlots;
    for (float left : {29.0f, 0.0f, 10.0f}) {
        const int s = addPictureAt(spaced, solid(2, 2, Qt::red), QRect(0, 0, 2, 2));
        spaced.items[size_t(s)].record.left = left - 5;   // 10 twips wide
        spaced.items[size_t(s)].record.width = 10;
        spacedSlots.push_back(s);
    }
    selectSlots(spaced, spacedSlots);
    ASSERT_TRUE(spaceSelectedEqually(spaced, true));
    const auto centre = [&](int s) { return spaced.items[size_t(s)].record.left + 5; };
    EXPECT_FLOAT_EQ(centre(spacedSlots[1]), 0);
    EXPECT_FLOAT_EQ(centre(spacedSlots[2]), 14);
    EXPECT_FLOAT_EQ(centre(spacedSlots[0]), 28);
    EXPECT_FALSE(spaceSelectedEqually(spaced, true));   // already equal
    selectSlots(spaced, {spacedSlots[0], spacedSlots[1]});
    EXPECT_FALSE(spaceSelectedEqually(spaced, true));   // needs three
}
