// The drawing editor's model: erasing and renumbering, selection by band and Ctrl, the limits of
// the size keys and buttons, bringing items back on screen, and the flattening of pictures and
// text into one picture.
#include "graphic/Drawing.h"
#include "graphic/DrawingTestSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tansy::graphic;
using namespace tansy::graphic::test;

namespace {

constexpr double Tpp = 15;   // twips per pixel

}  // namespace

TEST(Drawing, ErasedItemsAreLeftOutAndTheRestRenumberedInStackingOrder)
{
    Drawing d(Tpp);
    for (int i = 0; i < 4; ++i)
        d.addPicture(solid(10, 10, Qt::red), QSizeF(9000, 9000));
    d.sendToBack(3);           // order 3 0 1 2
    EXPECT_TRUE(d.erase(1));   // the slot stays taken while the editor is open
    EXPECT_EQ(d.items.size(), 4u);
    EXPECT_EQ(d.liveCount(), 3);
    EXPECT_EQ(d.selectedItem, 3);   // the highest-numbered live item
    EXPECT_FALSE(d.erase(1));

    const Drawing kept = d.compacted();
    ASSERT_EQ(kept.items.size(), 3u);
    // Slots 0 2 3 became 0 1 2; the order 3 0 2 becomes 2 0 1.
    EXPECT_EQ(kept.zOrder, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(kept.selectedItem, 1);
}

TEST(Drawing, RubberBandSelectsLiveItemsItMeetsButNotOnesItOnlyTouches)
{
    Drawing d(Tpp);
    const int a = addPictureAt(d, solid(4, 4, Qt::red), QRect(0, 0, 10, 10));
    const int b = addPictureAt(d, solid(4, 4, Qt::red), QRect(20, 0, 10, 10));
    const int c = addPictureAt(d, solid(4, 4, Qt::red), QRect(40, 0, 10, 10));
    d.erase(c);
    // A band over a and c, touching b's left edge only.
    EXPECT_TRUE(d.selectInBand(QRectF(5 * Tpp, 5 * Tpp, 15 * Tpp, 2 * Tpp)));
    EXPECT_EQ(d.selection, (std::vector<int>{a}));
    EXPECT_FALSE(d.selectInBand(QRectF(41 * Tpp, 1 * Tpp, 2 * Tpp, 2 * Tpp)));   // only the erased one
    EXPECT_FALSE(d.selectionActive);

    d.toggleSelected(b);   // Ctrl+click with no selection starts one
    d.toggleSelected(a);
    EXPECT_EQ(d.targets(), (std::vector<int>{b, a}));
    d.toggleSelected(b);
    EXPECT_EQ(d.targets(), (std::vector<int>{a}));
    d.toggleSelected(a);
    EXPECT_FALSE(d.selectionActive);
    d.selectedItem = b;
    EXPECT_EQ(d.targets(), (std::vector<int>{b}));   // no selection: the selected item
}

TEST(Drawing, SizeKeysStayBetweenTwoAndNineThousandPixels)
{
    struct Case {
        int widthPixels, dx, expected;
    } cases[] = {{3, -1, 2}, {2, -1, 2}, {8999, +1, 9000}, {9000, +1, 9000}, {50, +1, 51}};
    for (const Case &c : cases) {
        Drawing d(Tpp);
        const int slot = addPictureAt(d, solid(4, 4, Qt::red), QRect(0, 0, c.widthPixels, 40));
        d.items[size_t(slot)].record.rotation = 30;
        const bool changed = d.resizeByPixel({slot}, c.dx, 0);
        const PicItem &r = d.items[size_t(slot)].record;
        EXPECT_EQ(r.width, float(c.expected * Tpp)) << c.widthPixels << " by " << c.dx;
        EXPECT_EQ(r.height, float(40 * Tpp));
        EXPECT_EQ(changed, c.expected != c.widthPixels);
        EXPECT_EQ(r.rotation, changed ? RotationStale : 30);   // a turned item's source goes stale
    }
}

TEST(Drawing, SizeButtonStopsAtTheLimitWithTheOtherSideInProportion)
{
    Drawing d(Tpp);
    const float limit = float(LargestItemPixels * Tpp);
    const int slot = addPictureAt(d, solid(4, 4, Qt::red), QRect(0, 0, 8950, 4000));
    // 2 % of 8950 pixels passes the limit: the width step is cut to the room left, and the
    // height step (2 % of 4000 pixels) in proportion.
    const float roomTwips = limit - d.items[0].record.width;
    const double heightStep = std::round(4000 * Tpp * 0.02) * roomTwips / std::round(8950 * Tpp * 0.02);
    EXPECT_TRUE(d.sizeStep(slot, +1, +1));
    EXPECT_EQ(d.items[0].record.width, limit);
    EXPECT_NEAR(d.items[0].record.height, 4000 * Tpp + heightStep, 0.01);
    const float height = d.items[0].record.height;
    EXPECT_FALSE(d.sizeStep(slot, +1, +1));   // at the limit: nothing more
    EXPECT_EQ(d.items[0].record.height, height);

    // Width alone: at least a pixel a step, never under two pixels.
    const int small = addPictureAt(d, solid(4, 4, Qt::red), QRect(0, 0, 3, 3));
    EXPECT_TRUE(d.sizeStep(small, -1, 0));
    EXPECT_EQ(d.items[size_t(small)].record.width, float(2 * Tpp));
    EXPECT_FALSE(d.sizeStep(small, -1, 0));
}

TEST(Drawing, FitTrueSizeAndOffScreen)
{
    Drawing d(Tpp);
    const QSizeF screen(800 * Tpp, 600 * Tpp);
    const int big = d.addPicture(solid(1600, 600, Qt::red), screen);
    EXPECT_EQ(d.pixelRect(big), QRect(0, 150, 800, 300));   // reduced in proportion, centred
    const int small = d.addPicture(solid(100, 80, Qt::red), screen);
    EXPECT_EQ(d.pixelRect(small), QRect(350, 260, 100, 80));   // never enlarged
    EXPECT_TRUE(d.trueSize(big));
    EXPECT_EQ(d.pixelRect(big).size(), QSize(1600, 600));

    PicItem &r = d.items[size_t(small)].record;
    r.top = -float(90 * Tpp);   // bottom edge 10 pixels below the screen's top
    r.left = float(795 * Tpp);  // left edge in the last 200 twips
    EXPECT_TRUE(d.fixOffScreen(small, screen));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_FALSE(d.fixOffScreen(small, screen));
}

namespace {
// A text item "Hello" in 14 points at a place in pixels; its slot.
int addHelloAt(Drawing &d, QRect pixels)
{
    TextStyle style;
    style.fontSize = 14;
    const int text = d.addText(style, QSizeF(0, 0));
    PicItem &t = d.items[size_t(text)].record;
    t.left = float(pixels.left() * Tpp);
    t.top = float(pixels.top() * Tpp);
    t.width = float(pixels.width() * Tpp);
    t.height = float(pixels.height() * Tpp);
    d.items[size_t(text)].text = QStringLiteral("Hello");
    return text;
}
}  // namespace

TEST(Drawing, FlatteningPaintsPicturesAndTextInStackingOrder)
{
    Drawing d(Tpp);
    d.background = 0x00FF00;   // green canvas
    addPictureAt(d, solid(20, 20, Qt::red), QRect(10, 10, 200, 100));
    const int text = addHelloAt(d, QRect(20, 20, 150, 40));

    QPoint origin;
    const QImage flat = d.flatten(false, &origin);
    EXPECT_EQ(origin, QPoint(10, 10));
    ASSERT_EQ(flat.size(), QSize(200, 100));
    EXPECT_EQ(QColor(flat.pixel(5, 5)), QColor(Qt::red));          // the picture, stretched
    EXPECT_EQ(QColor(flat.pixel(190, 90)), QColor(Qt::red));
    EXPECT_EQ(QColor(flat.pixel(10, 10)), QColor(Qt::black));      // the text's border
    EXPECT_EQ(QColor(flat.pixel(150, 40)), QColor(Qt::white));     // its background, right of the word
    EXPECT_GT(darkPixels(flat, QRect(12, 12, 60, 25)), 20);        // the word's ink

    // Selected only: the text alone, at its own place.
    d.selectOnly(text);
    const QImage part = d.flatten(true, &origin);
    EXPECT_EQ(origin, QPoint(20, 20));
    EXPECT_EQ(part.size(), QSize(150, 40));
}

TEST(Drawing, TransparentPicturesLetTheirTopLeftColourThrough)
{
    Drawing d(Tpp);
    addPictureAt(d, solid(10, 10, Qt::blue), QRect(0, 0, 10, 10));
    QImage keyed = solid(10, 10, Qt::white);
    keyed.setPixel(5, 5, qRgb(255, 0, 0));
    const int top = addPictureAt(d, keyed, QRect(0, 0, 10, 10));
    d.items[size_t(top)].record.transparent = 1;
    const QImage flat = d.flatten();
    EXPECT_EQ(QColor(flat.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(flat.pixel(5, 5)), QColor(Qt::red));
}

TEST(Drawing, TextWrapsAtSpacesAndAWordWiderThanTheItemEndsIt)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics m(font);
    const int width = m.horizontalAdvance(QStringLiteral("alpha beta")) + 2;
    EXPECT_EQ(wrappedLines(QStringLiteral("alpha beta gamma"), font, width),
              (QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(wrappedLines(QStringLiteral("one\r\ntwo"), font, width), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The only word is wider than the item: nothing is printed for it.
    EXPECT_TRUE(wrappedLines(QStringLiteral("Supercalifragilistic"), font, m.horizontalAdvance(QStringLiteral("Super"))).isEmpty());
    // Lines before such a word stay.
    EXPECT_EQ(wrappedLines(QStringLiteral("alpha Supercalifragilisticexpialidocious"), font, width),
              (QStringList{QStringLiteral("alpha")}));

    Drawing d(Tpp);
    const int text = d.addText(TextStyle{}, QSizeF(0, 0));
    d.items[size_t(text)].text = QStringLiteral("Supercalifragilisticexpialidocious");
    d.items[size_t(text)].record.width = float(20 * Tpp);
    d.items[size_t(text)].record.border = 0;
    const QImage flat = d.flatten();
    EXPECT_EQ(darkPixels(flat, flat.rect()), 0);
}

// A picture fitted to the screen keeps every pixel of its own when the drawing is saved: the
// items are flattened at the picture's own scale, the text drawn on it scaled alike. A picture
// shown at its own size saves as shown, and a drawing that would grow past the largest picture
// kept is saved at the size shown.
TEST(Drawing, SavingKeepsEveryPixelOfAPictureShownSmaller)
{
    Drawing d(Tpp);
    QImage stripes(400, 200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
    addPictureAt(d, stripes, QRect(0, 0, 200, 100));   // shown at half its size
    addHelloAt(d, QRect(100, 50, 80, 40));

    EXPECT_DOUBLE_EQ(d.savingScale(), 2.0);
    const QImage saved = d.flattenForSaving();
    ASSERT_EQ(saved.size(), QSize(400, 200));
    for (int x = 0; x < 4; ++x)   // single-pixel stripes survive
        EXPECT_EQ(saved.pixel(x, 10), stripes.pixel(x, 10)) << x;
    EXPECT_EQ(QColor(saved.pixel(200, 100)), QColor(Qt::black));    // the text's border, at twice its place
    EXPECT_EQ(QColor(saved.pixel(350, 170)), QColor(Qt::white));    // its background
    EXPECT_EQ(d.flatten().size(), QSize(200, 100));                 // the canvas still shows it small

    Drawing own(Tpp);
    addPictureAt(own, stripes, QRect(0, 0, 400, 200));
    EXPECT_DOUBLE_EQ(own.savingScale(), 1.0);
    EXPECT_EQ(own.flattenForSaving(), own.flatten());

    // A small picture shown tiny in a drawing as large as an item can be: no growth past the
    // largest picture kept.
    Drawing wide(Tpp);
    addPictureAt(wide, solid(100, 100, Qt::red), QRect(0, 0, 10, 10));
    const int far = wide.addText(TextStyle{}, QSizeF(0, 0));
    wide.items[size_t(far)].record.left = float(8000 * Tpp);
    wide.items[size_t(far)].record.top = float(8000 * Tpp);
    EXPECT_DOUBLE_EQ(wide.savingScale(), 1.0);
}
