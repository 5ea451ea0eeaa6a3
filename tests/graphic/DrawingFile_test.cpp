// The drawing file: byte-exact against a file built by hand from its layout, the round trip of
// every item kind, the density conversion, the JPEG rule for large pictures, and damaged files.
#include "graphic/DrawingFile.h"

#include "TestSupport.h"
#include "platform/ImageLib.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace tansy;
using namespace tansy::graphic;

namespace {

// Four bytes little-endian, the byte order the expected file is built in: 0x123456 gives 56 34 12
// 00.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(int16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Copies the float's IEEE bit pattern into an integer and writes it little-endian: 15.0f is
// 0x41700000, written 00 00 70 41.
QByteArray f32(float v)
{
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}

QImage picture(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Alpha is forced to 0xFF on both sides, so only the colours are compared. An ASSERT failing here
// returns from this helper only, and the calling test goes on.
void expectSamePicture(const QImage &a, const QImage &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.pixel(x, y) | 0xFF000000u, b.pixel(x, y) | 0xFF000000u) << x << "," << y;
}

// A drawing of a picture, an erased picture and a text item.
Drawing sample()
{
    // 15 is the density that the header records twice.
    Drawing d(15);
    d.background = 0x123456;
    d.addPicture(picture(3, 2, Qt::red), QSizeF(9000, 9000));
    d.addPicture(picture(2, 2, Qt::blue), QSizeF(9000, 9000));
    TextStyle style;
    style.fontName = QStringLiteral("DejaVu Sans");
    style.fontSize = 12;
    style.foreColor = 0x0000FF;
    style.bold = true;
    d.addText(style, QSizeF(12000, 9000));
    d.items[2].text = QStringLiteral("Héllo");
    // Checked at record offset 30 in the byte-exact test, so the encoder writes this field as it
    // stands.
    d.items[0].record.reserved1 = 77;   // kept as found
    d.sendToBack(2);                    // order 2 0 1
    // The erased item is left out of the file, so the items after it move down: the text is item 1
    // once read back.
    d.erase(1);
    return d;
}

}  // namespace

TEST(DrawingFile, WritesEveryPartInTheLayoutsOrderByteForByte)
{
    const Drawing d = sample();
    QByteArray expected;
    expected += f32(15) + f32(15) + le32(1) + le32(0x123456);   // header: two items kept
    expected += le32(1) + le32(0);                              // the text (now item 1) at the bottom
    // Builds one 189-byte record: six floats (24 bytes), then kind, border and transparent (6) and
    // reserved1 (4) up to 34. Six int16 fields follow, bringing it to 46, then the font name
    // padded with spaces to 125 bytes, reaching 171. The two colours add 8 to reach 179, and 10
    // closing zero bytes make 189.
    const auto record = [](const PicItem &r, int16_t kind, const QByteArray &font) {
        QByteArray b = f32(r.top) + f32(r.left) + f32(r.height) + f32(r.width) + f32(r.naturalWidth) + f32(r.naturalHeight);
        b += le16(kind) + le16(r.border) + le16(r.transparent) + le32(r.reserved1);
        b += le16(r.rotation) + le16(r.bold) + le16(r.italic) + le16(r.strikethru) + le16(r.underline) + le16(r.fontSize);
        b += font + QByteArray(125 - font.size(), ' ');
        b += le32(r.foreColor) + le32(r.backColor) + le16(0) + le32(0) + le16(0) + le16(0);
        return b;
    };
    // The picture's record carries this font name although the picture has no text.
    const QByteArray image = record(d.items[0].record, 1, "MS Sans Serif");
    const QByteArray text = record(d.items[2].record, 2, "DejaVu Sans");
    ASSERT_EQ(image.size(), 189);
    expected += image + text;
    // Each kept picture item is written as its BMP, preceded by the BMP's length.
    const QByteArray bmp = platform::encodeBmp(d.items[0].picture);
    ASSERT_TRUE(bmp.startsWith("BM"));
    expected += le32(int32_t(bmp.size())) + bmp;                    // pictures: the image only
    // Every kept item has a length-prefixed text: the picture's is empty, and "Héllo" is 6 UTF-8
    // bytes because é takes two.
    expected += le32(0) + le32(6) + QByteArray("H\xC3\xA9llo");      // texts: every item
    // No rotation sources (never turned), no point lists.
    EXPECT_EQ(encodeDrawing(d).toHex(), expected.toHex());

    // Fields at their offsets in a record.
    EXPECT_EQ(qFromLittleEndian<int16_t>(text.constData() + 24), 2);      // kind
    // These offsets follow from the record layout above: bold is the second int16 after rotation
    // at 34, and the font name starts at 46.
    EXPECT_EQ(qFromLittleEndian<int16_t>(text.constData() + 36), 1);      // bold
    EXPECT_EQ(qFromLittleEndian<int16_t>(text.constData() + 44), 12);     // font size
    EXPECT_EQ(text.mid(46, 11), QByteArray("DejaVu Sans"));
    EXPECT_EQ(qFromLittleEndian<int32_t>(text.constData() + 171), 0x0000FF);
    EXPECT_EQ(qFromLittleEndian<int32_t>(image.constData() + 30), 77);   // reserved, as found
}

TEST(DrawingFile, EveryItemKindSurvivesARoundTrip)
{
    Drawing d(15);
    d.background = 0xC0C0C0;
    for (int kind = 1; kind <= 6; ++kind) {
        DrawingItem item;
        item.record.kind = int16_t(kind);
        item.record.left = float(kind * 30);
        item.record.top = float(kind * 45);
        item.record.width = 600;
        item.record.height = 300;
        item.record.naturalWidth = 90;
        item.record.naturalHeight = 60;
        // Only the first kind is transparent. Kind 3 is turned 45 degrees, kind 4 is marked stale
        // and the others were never turned.
        item.record.transparent = int16_t(kind == 1);
        item.record.rotation = kind == 3 ? int16_t(45) : kind == 4 ? RotationStale : NeverRotated;
        if (kind == 2) {
            item.text = QStringLiteral("line one\r\nline two");
            item.record.italic = 1;
            item.record.underline = 1;
            item.record.strikethru = 1;
            item.record.border = 1;
        } else {
            item.picture = picture(6, 4, QColor(kind * 40, 10, 200));
        }
        // Only items whose rotation is not NeverRotated carry a rotation source, matching the
        // encoder writing sources only for turned items.
        if (item.record.rotation != NeverRotated)
            item.rotationSource = "source picture " + QByteArray::number(kind);
        // The explicit length of 10 keeps the bytes after the embedded zero.
        if (kind >= 5)
            item.points = QByteArray("\x01\x02\x03\x00points", 10) + QByteArray::number(kind);
        d.addItem(item);
    }
    // Item 0 is brought to the top, so reading back must select it, as checked below.
    d.bringToFront(0);
    const DrawingRead read = decodeDrawing(encodeDrawing(d), 15);
    ASSERT_TRUE(read.drawing) << read.problem.toStdString();
    const Drawing &back = *read.drawing;
    EXPECT_EQ(back.background, 0xC0C0C0);
    EXPECT_EQ(back.zOrder, d.zOrder);
    ASSERT_EQ(back.items.size(), d.items.size());
    for (size_t i = 0; i < d.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.items[i].record, d.items[i].record);
        EXPECT_EQ(back.items[i].text, d.items[i].text);
        EXPECT_EQ(back.items[i].rotationSource, d.items[i].rotationSource);
        EXPECT_EQ(back.items[i].points, d.items[i].points);
        if (!d.items[i].isText())
            expectSamePicture(back.items[i].picture, d.items[i].picture);
    }
    EXPECT_EQ(back.selectedItem, 0);   // the top item
    // Encoding the read-back drawing to the same bytes shows nothing was lost or changed in the
    // round trip.
    EXPECT_EQ(encodeDrawing(back), encodeDrawing(d));
}

TEST(DrawingFile, ADrawingKeepsItsPixelSizesOnAScreenOfAnotherDensity)
{
    Drawing d(12);
    const int slot = d.addPicture(picture(40, 30, Qt::red), QSizeF(100000, 100000));
    d.items[size_t(slot)].record.left = 10 * 12;
    const DrawingRead read = decodeDrawing(encodeDrawing(d), 15);
    ASSERT_TRUE(read.drawing);
    EXPECT_EQ(read.drawing->pixelRect(0), d.pixelRect(0));
    // Drawn at density 12 and read at 15, the 40-pixel-wide picture's natural width is stored
    // scaled to 40 × 15, so its pixel rectangle stays the same.
    EXPECT_EQ(read.drawing->items[0].record.naturalWidth, 40 * 15);
}

TEST(DrawingFile, LargePicturesAreStoredAsJpeg)
{
    // Qt writes 24-bit BMPs: 54 bytes of headers, rows padded to four bytes.
    const QImage under = picture(1000, 333, Qt::red);   // 999,054 bytes
    const QImage over = picture(1000, 334, Qt::red);    // 1,002,054 bytes
    // Each row is 1000 × 3 = 3,000 bytes, already a multiple of four. 333 rows give 999,054 bytes
    // and 334 rows give 1,002,054, so these two asserts pin LargestStoredBmp between them.
    ASSERT_LE(platform::encodeBmp(under).size(), LargestStoredBmp);
    ASSERT_GT(platform::encodeBmp(over).size(), LargestStoredBmp);
    EXPECT_TRUE(encodeStoredPicture(under).startsWith("BM"));
    // FF D8 FF is the start of every JPEG stream.
    EXPECT_TRUE(encodeStoredPicture(over).startsWith("\xFF\xD8\xFF"));
    // JPEG is lossy, so only the size is compared.
    EXPECT_EQ(decodeStoredPicture(encodeStoredPicture(over)).size(), over.size());
    // JPEG holds no side over 65,500 pixels: such a picture stays a BMP, so the file reads back.
    const QImage tall = picture(5, 70000, Qt::red);
    // A 5-pixel row is 15 bytes padded to 16, so 70,000 rows come to 1,120,054 bytes, over the
    // limit.
    ASSERT_GT(platform::encodeBmp(tall).size(), LargestStoredBmp);
    EXPECT_TRUE(encodeStoredPicture(tall).startsWith("BM"));
    EXPECT_EQ(decodeStoredPicture(encodeStoredPicture(tall)).size(), tall.size());
}

TEST(DrawingFile, DamagedFilesGiveAProblemNeverADrawing)
{
    const QByteArray good = encodeDrawing(sample());
    ASSERT_TRUE(decodeDrawing(good, 15).drawing);
    // Cut short anywhere.
    for (qsizetype n = 0; n < good.size(); ++n)
        ASSERT_FALSE(decodeDrawing(good.left(n), 15).drawing) << n;

    // Copies the good file and overwrites bytes at the given offset with the given bytes.
    const auto patched = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The records follow the 16-byte header and the 8-byte stacking order of two items; the
    // pictures part follows the two 189-byte records, at 402. Offset 8 is the item count, records
    // + 24 is the first record's kind, and pictures + 4 is where the BMP's "BM" begins.
    const qsizetype records = 16 + 8, pictures = records + 2 * 189;
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"zero density", patched(0, f32(0))},
        {"NaN density", patched(4, f32(std::nanf("")))},
        {"huge count", patched(8, le32(0x7FFFFFFF))},
        {"negative count", patched(8, le32(-2))},
        {"NaN position", patched(records, f32(std::nanf("")))},
        {"unknown kind", patched(records + 24, le16(9))},
        {"picture length past the end", patched(pictures, le32(0x7FFFFFF0))},
        {"negative picture length", patched(pictures, le32(-5))},
        {"picture that is no picture", patched(pictures + 4, "XX")},
    };
    for (const Case &c : cases) {
        const DrawingRead read = decodeDrawing(c.bytes, 15);
        EXPECT_FALSE(read.drawing) << c.what;
        // Every damage must give this message rather than a partial drawing.
        EXPECT_TRUE(read.problem.startsWith(QStringLiteral("The drawing file is damaged"))) << c.what;
    }

    // A stacking order with a number out of range or twice still opens, every item once.
    const DrawingRead repaired = decodeDrawing(patched(16, le32(5) + le32(5)), 15);
    // Both stacking entries are overwritten with 5, which is out of range and repeated; reading
    // still places each of the two items once, in order 0, 1.
    ASSERT_TRUE(repaired.drawing);
    EXPECT_EQ(repaired.drawing->zOrder, (std::vector<int>{0, 1}));
}

TEST(DrawingFile, FilesAreWrittenWholeAndAnAbsentOneIsNoProblem)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Clip0.mix";
    EXPECT_FALSE(readDrawingFile(path, 15).drawing);
    // An absent file gives neither a drawing nor a problem, which tells it apart from a damaged
    // file.
    EXPECT_TRUE(readDrawingFile(path, 15).problem.isEmpty());
    ASSERT_TRUE(writeDrawingFile(path, sample()));
    EXPECT_EQ(test::readFile(path), encodeDrawing(sample()));
    const DrawingRead read = readDrawingFile(path, 15);
    ASSERT_TRUE(read.drawing);
    EXPECT_EQ(read.drawing->items[1].text, QStringLiteral("Héllo"));

    test::writeFile(path, "short");
    // Five bytes is a file cut short, and the problem must name the path.
    const DrawingRead bad = readDrawingFile(path, 15);
    EXPECT_FALSE(bad.drawing);
    EXPECT_TRUE(bad.problem.contains(path));
}

TEST(DrawingFile, ReadsAFileWrittenByAnotherWriterFromTheLayout)
{
    // The seed files of the fuzz target are written by a separate script from the layout.
    const DrawingRead read =
        decodeDrawing(test::readFile(test::sourceFile(QStringLiteral("fuzz/corpus/drawing_file_fuzz/every_kind"))), 15);
    ASSERT_TRUE(read.drawing) << read.problem.toStdString();
    const Drawing &d = *read.drawing;
    ASSERT_EQ(d.items.size(), 5u);
    EXPECT_EQ(d.zOrder, (std::vector<int>{4, 2, 0, 1, 3}));
    EXPECT_EQ(d.items[1].text, QStringLiteral("Héllo wörld"));
    EXPECT_EQ(d.items[1].record.foreColor, 0xFF);
    EXPECT_EQ(d.items[2].record.rotation, 45);
    EXPECT_EQ(d.items[2].rotationSource.left(2), QByteArray("BM"));
    // The explicit length of 8 keeps the zero bytes in the expected points.
    EXPECT_EQ(d.items[3].points, QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
    EXPECT_EQ(d.items[0].picture.size(), QSize(3, 2));
    EXPECT_EQ(QColor(d.items[0].picture.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(d.pixelRect(0), QRect(0, 0, 30, 20));

    const DrawingRead smaller =
        decodeDrawing(test::readFile(test::sourceFile(QStringLiteral("fuzz/corpus/drawing_file_fuzz/text_only_12tpp"))), 15);
    ASSERT_TRUE(smaller.drawing);
    EXPECT_EQ(smaller.drawing->background, 0x808080);
    EXPECT_EQ(smaller.drawing->pixelRect(0), QRect(Rounded(150 / 12.0), Rounded(150 / 12.0), 215, 101));
}
