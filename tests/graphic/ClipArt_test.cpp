// The clip art: 23 different pictures on the white the editor keys as transparent, kept exactly
// through their GIF files, and added from those files as transparent picture items.
#include "graphic/ClipArt.h"
#include "graphic/DrawingTestSupport.h"
#include "graphic/Shapes.h"
#include "platform/ImageLib.h"
#include "startup/Environment.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tansy;
using namespace tansy::graphic;

// A screen reader reads the chooser's picture buttons and the shape previews by these names:
// each says what it shows, and no two are alike.
TEST(ClipArt, EveryPictureAndShapeHasANameOfItsOwn)
{
    const struct {
        const char *what;
        int count;
        QString (*nameOf)(int);
    } lists[] = {{"clip art", ClipArtCount, clipArtName}, {"shape", ShapeCount, shapeName}};
    for (const auto &list : lists) {
        QSet<QString> names;
        for (int n = 0; n < list.count; ++n) {
            EXPECT_FALSE(list.nameOf(n).isEmpty()) << list.what << " " << n;
            names.insert(list.nameOf(n));
        }
        EXPECT_EQ(names.size(), list.count) << list.what << ": two share a name";
        EXPECT_TRUE(list.nameOf(-1).isEmpty() && list.nameOf(list.count).isEmpty()) << list.what;
    }
    EXPECT_EQ(clipArtName(3), "Arrow pointing down");
    EXPECT_EQ(clipArtName(15), "Number 1 in a circle");
    EXPECT_EQ(shapeName(ShapeRectangle), "Rectangle");
}

TEST(ClipArt, PicturesAreDistinctAndKeepTheirColoursThroughTheirFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeClipArt(dir.path() + "/ClipArt").isEmpty());
    std::vector<QImage> seen;
    for (int n = 0; n < ClipArtCount; ++n) {
        const QImage drawn = drawClipArt(n);
        ASSERT_FALSE(drawn.isNull()) << n;
        EXPECT_EQ(drawn.pixel(0, 0), qRgb(255, 255, 255)) << n << ": the key colour in the corner";
        const QImage read = platform::loadImageFile(QStringLiteral("%1/ClipArt/%2.gif").arg(dir.path()).arg(n));
        ASSERT_EQ(read.size(), drawn.size()) << n;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), drawn) << n << ": a colour changed in the GIF";
        for (const QImage &other : seen)
            EXPECT_NE(other, drawn) << n;
        seen.push_back(drawn);
    }
    EXPECT_TRUE(drawClipArt(ClipArtCount).isNull());
    EXPECT_TRUE(drawClipArt(-1).isNull());
}

TEST(ClipArt, AddedAsATransparentPictureOnlyWhenItsFileReads)
{
    QTemporaryDir dir;
    const QString kept = env().programFolder;
    env().programFolder = dir.path() + "/";
    ASSERT_TRUE(writeClipArt(dir.path() + "/ClipArt").isEmpty());
    Drawing d(15);
    d.background = 0x00FF00;
    // The number in a circle: its white digit stays, the white round it shows the canvas.
    const int slot = addClipArt(d, 15, QSizeF(30000, 30000));
    ASSERT_GE(slot, 0);
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.record.transparent, 1);
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::Image));
    EXPECT_EQ(item.record.rotation, NeverRotated);
    EXPECT_EQ(item.picture.size(), drawClipArt(15).size());
    const QImage flat = d.flatten();
    EXPECT_EQ(flat.pixel(1, 1), qRgb(0, 255, 0));
    int offWhite = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            offWhite += flat.pixel(x, y) == qRgb(254, 254, 254);
    EXPECT_GT(offWhite, 20) << "the digit is drawn";

    QFile::remove(dir.path() + "/ClipArt/4.gif");
    EXPECT_EQ(addClipArt(d, 4, QSizeF(30000, 30000)), -1);
    EXPECT_EQ(d.liveCount(), 1);
    env().programFolder = kept;
}
