/*
 * Checks the picture library: decoding BMP, GIF and JPEG bytes that have trailing data, predicting
 * BMP sizes, converting and turning files, and reporting failures. Each file operation returns a
 * result code that imageLibResult also keeps. Load failures also show one exclamation dialog
 * through the fake platform, while a failed save only returns its code.
 */
#include "TestSupport.h"

#include "platform/ImageLib.h"

#include <QPainter>

using namespace tansy;
using namespace tansy::platform;
using tansy::test::readFile;
using tansy::test::writeFile;

namespace {

// A picture whose corners are told apart: red top-left, green top-right, blue bottom-left,
// the rest white.
QImage cornerPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(w - 1, 0, Qt::green);
    img.setPixelColor(0, h - 1, Qt::blue);
    return img;
}

// Many colours: a smooth gradient over the whole cube.
QImage gradientPicture()
{
    // Every channel stays within 0 to 252, and each of the 4096 pixels differs, which is far more
    // than a 256-colour palette holds.
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    return img;
}

}  // namespace

class ImageLib : public tansy::test::TempHomeTest {
protected:
    QString writeBmp(const QString &name, const QImage &img)
    {
        // Returns the written file's path, so callers can pass it straight to the conversions.
        writeFile(path(name), encodeBmp(img));
        return path(name);
    }
};

TEST_F(ImageLib, LoadersTellFormatsApartAndAcceptTrailingBytes)
{
    const QImage picture = cornerPicture(20, 10);
    // Fifty bytes beginning "Graphic Clip", padded with blanks; each decoder must ignore them
    // after the picture's end.
    const QByteArray trailer = QByteArray("Graphic Clip").leftJustified(50, ' ');
    struct Case {
        const char *format;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"bmp", encodeBmp(picture)},
        {"gif", encodeGif(picture, false)},
        {"jpeg", encodeJpeg(picture, 70)},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.format;
        const QImage back = decodeImage(c.bytes + trailer);
        EXPECT_EQ(back.size(), QSize(20, 10)) << c.format;
    }
    // Text thumbnails are never taken for pictures, even when they look like a simple format.
    EXPECT_TRUE(decodeImage("P1\n2 2\n1 0\n0 1\n" + trailer).isNull());
    EXPECT_TRUE(decodeImage("Hello world" + trailer).isNull());
    EXPECT_TRUE(decodeImage({}).isNull());
}

// The drawing file chooses between BMP and JPEG by this size, without making the BMP first: it
// must be the size the BMP writer gives for every kind of picture.
TEST(ImageLibBmpSize, IsTheSizeTheBmpWriterGives)
{
    // Palettes of 12 and 200 colours, plus one-bit images, cover the different colour-table sizes
    // a BMP can carry.
    QImage fewColours(33, 7, QImage::Format_Indexed8);
    fewColours.setColorCount(12);
    fewColours.fill(3);
    QImage manyColours(33, 7, QImage::Format_Indexed8);
    manyColours.setColorCount(200);
    manyColours.fill(150);
    QImage mono(37, 5, QImage::Format_Mono);
    mono.fill(1);
    const std::vector<std::pair<const char *, QImage>> pictures = {
        {"rgb32", cornerPicture(31, 9)},
        {"argb32", QImage(31, 9, QImage::Format_ARGB32)},
        {"rgb888", QImage(30, 3, QImage::Format_RGB888)},
        {"rgba64", QImage(13, 4, QImage::Format_RGBA64)},
        {"grayscale8", QImage(21, 6, QImage::Format_Grayscale8)},
        {"indexed, 12 colours", fewColours},
        {"indexed, 200 colours", manyColours},
        {"mono", mono},
        {"mono lsb", mono.convertToFormat(QImage::Format_MonoLSB)},
    };
    for (const auto &[name, picture] : pictures)
        EXPECT_EQ(bmpSizeOf(picture), encodeBmp(picture).size()) << name;
    // A null image has size 0.
    EXPECT_EQ(bmpSizeOf(QImage()), 0);
}

TEST_F(ImageLib, JpegAtAQuality)
{
    const QString bmp = writeBmp("Temp.img", gradientPicture());
    // Cleared first, so the ImageOk read afterwards comes from these two conversions.
    clearImageLibResult();
    ASSERT_EQ(convertToJpeg(bmp, path("q100.jpg"), 100), ImageOk);
    ASSERT_EQ(convertToJpeg(bmp, path("q40.jpg"), 40), ImageOk);
    EXPECT_EQ(imageLibResult(), ImageOk);
    const QByteArray q100 = readFile(path("q100.jpg")), q40 = readFile(path("q40.jpg"));
    // FF D8 FF opens every JPEG file.
    EXPECT_TRUE(q100.startsWith("\xFF\xD8\xFF"));
    // The higher quality must give a larger file.
    EXPECT_GT(q100.size(), q40.size());
    EXPECT_EQ(decodeImage(q40).size(), QSize(64, 64));

    // In place, as the editor converts a large item picture.
    ASSERT_EQ(convertToJpeg(bmp, bmp, 100), ImageOk);
    EXPECT_TRUE(readFile(bmp).startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(ImageLib, GifWithAndWithoutTransparentIndex)
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    img.setPixelColor(3, 1, Qt::black);
    // Pixel (0,0) gives the transparent key colour, so every pixel of that colour, including
    // (7,3), must turn transparent.
    img.setPixelColor(0, 0, QColor(0, 128, 255));   // the key colour, also used elsewhere
    img.setPixelColor(7, 3, QColor(0, 128, 255));
    const QString bmp = writeBmp("Temp.img", img);

    ASSERT_EQ(convertToGif(bmp, path("plain.gif"), false), ImageOk);
    ASSERT_EQ(convertToGif(bmp, path("key.gif"), true), ImageOk);
    const QByteArray plain = readFile(path("plain.gif")), key = readFile(path("key.gif"));
    EXPECT_TRUE(plain.startsWith("GIF89a"));
    EXPECT_TRUE(key.startsWith("GIF89a"));
    // Graphics control extension with the transparency flag set.
    EXPECT_FALSE(plain.contains(QByteArray("\x21\xF9\x04\x01", 4)));
    EXPECT_TRUE(key.contains(QByteArray("\x21\xF9\x04\x01", 4)));

    const QImage p = decodeImage(plain).convertToFormat(QImage::Format_ARGB32);
    const QImage k = decodeImage(key).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(p.size(), img.size());
    ASSERT_EQ(k.size(), img.size());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // ORing in full alpha compares the RGB32 source with the ARGB32 decoding. The
            // picture's four colours fit a palette exactly.
            EXPECT_EQ(p.pixel(x, y), img.pixel(x, y) | 0xFF000000) << x << "," << y;   // few colours: exact
            const bool isKey = img.pixel(x, y) == img.pixel(0, 0);
            EXPECT_EQ(qAlpha(k.pixel(x, y)), isKey ? 0 : 255) << x << "," << y;
        }

    // More than 256 colours are reduced to a palette that stays close to the picture.
    const QImage many = gradientPicture();
    const QImage reduced = decodeImage(encodeGif(many, false));
    ASSERT_EQ(reduced.size(), many.size());
    double error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = many.pixel(x, y), b = reduced.pixel(x, y);
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute difference per channel, over 64 × 64 × 3 samples, must stay below 24.
    EXPECT_LT(error / (64 * 64 * 3), 24.0);
}

TEST_F(ImageLib, TurnBy90DegreesInPlace)
{
    struct Case {
        int direction;
        // In the 3 × 2 picture, red starts at (0,0), green at (2,0) and blue at (0,1).
        QPoint red, green, blue;   // where the corners land in the 2 x 3 result
    };
    const Case cases[] = {
        {0, {1, 0}, {1, 2}, {0, 0}},    // clockwise
        {-1, {0, 2}, {0, 0}, {1, 2}},   // anti-clockwise
    };
    for (const Case &c : cases) {
        // The picture is written again for each case, since the turn overwrites the file.
        const QString file = writeBmp("Temp.img", cornerPicture(3, 2));
        ASSERT_EQ(rotateFile90(file, c.direction), ImageOk);
        // The turned file is still a BMP.
        ASSERT_TRUE(readFile(file).startsWith("BM"));
        const QImage out = loadImageFile(file);
        ASSERT_EQ(out.size(), QSize(2, 3));
        EXPECT_EQ(out.pixelColor(c.red), QColor(Qt::red)) << c.direction;
        EXPECT_EQ(out.pixelColor(c.green), QColor(Qt::green)) << c.direction;
        EXPECT_EQ(out.pixelColor(c.blue), QColor(Qt::blue)) << c.direction;
    }
}

TEST(ImageLibTurn, BoundingBoxOfATurn)
{
    struct Case {
        double degrees;
        QSize expected;
    };
    const Case cases[] = {
        {0, {100, 50}}, {90, {50, 100}}, {-90, {50, 100}}, {180, {100, 50}}, {360, {100, 50}},
        {45, {107, 107}},   // 106.07 rounded up
        {30, {112, 94}},    // 86.60 + 25 = 111.60; 50 + 43.30 = 93.30
        {-30, {112, 94}},
    };
    // The bounding box is w·|cos| + h·|sin| by w·|sin| + h·|cos|, rounded up, so 90 and -90 swap
    // the sides.
    for (const Case &c : cases)
        EXPECT_EQ(rotatedSize({100, 50}, c.degrees), c.expected) << c.degrees;
}

TEST_F(ImageLib, TurnByAnAngleOnWhite)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixelColor(0, 0, Qt::red);
    const QString bmp = writeBmp("Rotate.0", img);

    // Positive angles turn anti-clockwise: the top-left corner goes to the bottom-left.
    ASSERT_EQ(rotateFile(bmp, path("Temp.img"), 90), ImageOk);
    QImage out = loadImageFile(path("Temp.img"));
    // The 40 × 20 picture becomes 20 × 40, with the red corner now at (0, 39).
    ASSERT_EQ(out.size(), QSize(20, 40));
    EXPECT_GT(out.pixelColor(0, 39).red(), 200);
    EXPECT_LT(out.pixelColor(0, 39).green(), 60);

    ASSERT_EQ(rotateFile(bmp, path("Temp.img"), 45), ImageOk);
    out = loadImageFile(path("Temp.img"));
    ASSERT_EQ(out.size(), rotatedSize({40, 20}, 45));
    // Corners outside the turned picture are filled white, while its centre is still black.
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::white));   // the ground outside the picture
    EXPECT_EQ(out.pixelColor(out.width() - 1, out.height() - 1), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(Qt::black));
}

TEST_F(ImageLib, FailuresTellTheUserAndKeepTheResultCode)
{
    writeFile(path("garbage.img"), "this is not a picture at all");
    writeFile(path("broken.bmp"), QByteArray("BM") + QByteArray(10, '\0'));
    struct Case {
        QString source;
        int code;
        QString text;
    };
    const Case cases[] = {
        {path("missing.img"), ImageFileNotFound, "Cannot find file"},
        {path("garbage.img"), ImageLoadFailed, "Cannot load file"},
        {path("broken.bmp"), ImageLoadFailed, "Cannot load file"},
    };
    for (const Case &c : cases) {
        // Each bad source is tried with all four operations.
        const auto ops = {
            std::function<int()>([&] { return convertToJpeg(c.source, path("out.jpg"), 70); }),
            std::function<int()>([&] { return convertToGif(c.source, path("out.gif"), true); }),
            std::function<int()>([&] { return rotateFile90(c.source, 0); }),
            std::function<int()>([&] { return rotateFile(c.source, path("out.bmp"), 10); }),
        };
        for (const auto &op : ops) {
            fake.dialogs.shown.clear();
            clearImageLibResult();
            // Each operation must return the code, keep the same code for imageLibResult and show
            // exactly one exclamation dialog.
            EXPECT_EQ(op(), c.code) << c.source.toStdString();
            EXPECT_EQ(imageLibResult(), c.code);
            ASSERT_EQ(fake.dialogs.shown.size(), 1u);
            EXPECT_EQ(fake.dialogs.shown[0].text, c.text);
            EXPECT_EQ(fake.dialogs.shown[0].icon, Dialogs::Exclamation);
        }
    }
    // A failed load leaves no output file behind.
    EXPECT_FALSE(QFile::exists(path("out.jpg")));

    // A save that fails is a result code for the caller, not a message.
    fake.dialogs.shown.clear();
    const QString bmp = writeBmp("Temp.img", cornerPicture(4, 4));
    // The source loads but the folder is missing, so the failure comes from the save and shows no
    // dialog.
    EXPECT_EQ(convertToJpeg(bmp, path("no/such/folder/x.jpg"), 70), ImageSaveFailed);
    EXPECT_EQ(imageLibResult(), ImageSaveFailed);
    EXPECT_TRUE(fake.dialogs.shown.empty());
}
