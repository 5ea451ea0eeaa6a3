// The clipboard mapping between desktop targets and numbered formats, and its byte layouts.
#include "capture/CaptureTestSupport.h"
#include "platform/ClipboardMapping.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tansy::platform;
using namespace tansy::platform::mapping;

namespace {

// Reads the four bytes at pos as an unsigned little-endian value, as every header field of the
// bitmap format is stored; there is no bounds check, so callers keep pos + 4 within the block.
quint32 le32(const QByteArray &b, qsizetype pos) { return qFromLittleEndian<quint32>(b.constData() + pos); }

// Builds a 40-byte header by hand: header size at 0, width at 4, signed height at 8 (negative
// means the rows are stored top-down), one plane at 12, bits per pixel at 14, compression at 16
// and colours used at 32. Every other field stays zero, the image size at 20 included, so the
// tests can feed blocks that imageToDib would never write.
QByteArray dibHeader(qint32 w, qint32 h, quint16 bpp, quint32 compression, quint32 clrUsed = 0)
{
    QByteArray b(40, '\0');
    qToLittleEndian<quint32>(40, b.data());
    qToLittleEndian<qint32>(w, b.data() + 4);
    qToLittleEndian<qint32>(h, b.data() + 8);
    qToLittleEndian<quint16>(1, b.data() + 12);
    qToLittleEndian<quint16>(bpp, b.data() + 14);
    qToLittleEndian<quint32>(compression, b.data() + 16);
    qToLittleEndian<quint32>(clrUsed, b.data() + 32);
    return b;
}

// Four little-endian bytes of v, appended after a header to give the colour masks that a bit-field
// bitmap reads.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The value of a header line of an "HTML Format" block.
qint64 headerValue(const QByteArray &block, const QByteArray &key)
{
    // start is the index just past the colon of "key:". For example, "StartHTML:" found at 13 with
    // a nine-letter key gives start 23; the digits run from there up to the next '\r', and leading
    // zeros parse as the same number.
    qsizetype start = block.indexOf(key + ":") + key.size() + 1;
    return block.mid(start, block.indexOf('\r', start) - start).toLongLong();
}

}  // namespace

// ---- device-independent bitmaps ----

TEST(ClipboardDib, WritesHeaderAndBottomUpPaddedRows)
{
    // Six pixels in three columns and two rows, each with its own colour, so a row or column
    // stored in the wrong place shows in the byte checks below.
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(2, 0, qRgb(4, 5, 6));
    img.setPixel(0, 1, qRgb(7, 8, 9));
    img.setPixel(1, 1, qRgb(10, 11, 12));
    img.setPixel(2, 1, qRgb(13, 14, 15));
    img.setPixel(1, 0, qRgb(16, 17, 18));
    const QByteArray dib = imageToDib(img);
    const int stride = 12;   // 9 bytes of pixels padded to 4
    // 40 header bytes plus two padded rows of 12 bytes gives 64, so no palette or masks follow a
    // 24-bit header.
    ASSERT_EQ(dib.size(), 40 + stride * 2);
    EXPECT_EQ(le32(dib, 0), 40u);
    EXPECT_EQ(qint32(le32(dib, 4)), 3);
    EXPECT_EQ(qint32(le32(dib, 8)), 2);   // positive: bottom-up
    EXPECT_EQ(qFromLittleEndian<quint16>(dib.constData() + 12), 1);
    // The RGB32 source is stored at 24 bits: an opaque picture loses its fourth byte.
    EXPECT_EQ(qFromLittleEndian<quint16>(dib.constData() + 14), 24);
    EXPECT_EQ(le32(dib, 16), 0u);
    // The field at 20 holds the size of the pixel data, 2 rows × 12 = 24.
    EXPECT_EQ(le32(dib, 20), quint32(stride * 2));
    // First stored row is the picture's bottom row, blue first.
    EXPECT_EQ(dib.mid(40, 9), QByteArray("\x09\x08\x07\x0c\x0b\x0a\x0f\x0e\x0d", 9));
    // The second stored row is the picture's top row; its first pixel (1, 2, 3) comes out as 03 02
    // 01.
    EXPECT_EQ(dib.mid(40 + stride, 3), QByteArray("\x03\x02\x01", 3));
    // Reading the block back gives the same pixels once both sides are in one format.
    EXPECT_EQ(dibToImage(dib).convertToFormat(QImage::Format_RGB32), img);
}

// Each case states the depth that imageToDib must choose: 24 bits for the opaque formats and 32
// where the picture has alpha.
TEST(ClipboardDib, RoundTripsPicturesOfEveryShape)
{
    struct Case {
        const char *what;
        int w, h;
        QImage::Format format;
        int bpp;
    } cases[] = {
        {"one pixel", 1, 1, QImage::Format_RGB32, 24},
        {"odd width", 5, 3, QImage::Format_RGB888, 24},
        {"alpha kept", 4, 4, QImage::Format_ARGB32, 32},
        {"wide strip", 1001, 2, QImage::Format_RGB32, 24},
        // Converted a band of rows at a time: rows past the first band, and a last band cut short.
        {"rows over several bands", 1001, 3000, QImage::Format_RGB32, 24},
        {"premultiplied alpha over several bands", 700, 3100, QImage::Format_ARGB32_Premultiplied, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage img(c.w, c.h, c.format);
        // Colours are derived from x and y so that neighbouring rows and columns differ. Alpha
        // varies only in the 32-bit cases, so a band written to the wrong rows or a lost alpha
        // byte fails the comparison.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.setPixelColor(x, y, QColor(x * 37 % 256, y * 91 % 256, (x + y) * 13 % 256,
                                               c.bpp == 32 ? (x * 60 + 15) % 256 : 255));
        const QByteArray dib = imageToDib(img);
        EXPECT_EQ(qFromLittleEndian<quint16>(dib.constData() + 14), c.bpp);
        QImage back = dibToImage(dib);
        ASSERT_FALSE(back.isNull());
        // The alpha channel comes back only when the bitmap was stored at 32 bits.
        EXPECT_EQ(back.hasAlphaChannel(), c.bpp == 32);
        // Both sides go through ARGB32, so an RGB888 or premultiplied source is compared by
        // colour, not by memory layout.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), img.convertToFormat(QImage::Format_ARGB32));
    }
}

// decodePictureAsDib must give byte for byte what decoding the picture and then converting it with
// imageToDib gives, across encodings, depths and palettes.
TEST(ClipboardDib, PictureBytesDecodedStraightIntoTheBitmapAsTheDecodedPictureWouldGive)
{
    struct Case {
        const char *what;
        int w, h;
        QImage::Format format;
        const char *encoding;
    } cases[] = {
        {"opaque, rows padded", 5, 3, QImage::Format_RGB32, "PNG"},
        {"with alpha", 7, 4, QImage::Format_ARGB32, "PNG"},
        {"16 bits a channel", 6, 5, QImage::Format_RGBA64, "PNG"},
        {"a palette", 9, 2, QImage::Format_Indexed8, "PNG"},
        {"JPEG", 33, 17, QImage::Format_RGB32, "JPEG"},
        {"many rows", 1001, 1500, QImage::Format_RGB32, "PNG"},
    };
    // A reader's default limit below the picture's size: our reads take their own.
    const int limitBefore = QImageReader::allocationLimit();
    // Setting the global limit to 1 MiB makes any read that relies on the reader's default limit
    // fail for every case but the smallest.
    QImageReader::setAllocationLimit(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage img(c.w, c.h, c.format == QImage::Format_Indexed8 ? QImage::Format_RGB32 : c.format);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.setPixelColor(x, y, QColor(x * 37 % 256, y * 91 % 256, (x + y) * 13 % 256,
                                               img.hasAlphaChannel() ? (x * 60 + 15) % 256 : 255));
        if (c.format == QImage::Format_Indexed8)
            img = img.convertToFormat(QImage::Format_Indexed8);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&out, c.encoding));
        // Every case that is not a PNG is a JPEG, so the encoding name alone picks the target.
        const QString target = c.encoding == QByteArray("PNG") ? "image/png" : "image/jpeg";
        const std::optional<QByteArray> dib = decodePictureAsDib(bytes, target);
        ASSERT_TRUE(dib);
        EXPECT_EQ(*dib, imageToDib(decodePicture(bytes, target)));
        // The returned block holds no spare capacity beyond its bytes.
        EXPECT_EQ(dib->capacity(), dib->size()) << "no room left over from the decoding";
    }
    // The limit is put back before the failure checks, which do not need it lowered.
    QImageReader::setAllocationLimit(limitBefore);
    // Bytes that are no picture, and empty bytes, give no bitmap at all rather than an empty one.
    EXPECT_FALSE(decodePictureAsDib("not a picture", "image/png"));
    EXPECT_FALSE(decodePictureAsDib({}, "image/png"));
}

// lookAtDibInPlace hands the callback a picture viewing the block's own rows and returns true; the
// checks show that the callback runs exactly once and that the block is unchanged after the look.
TEST(ClipboardDib, ABitmapIsLookedAtInItsOwnMemoryTopDownAndLeftAsItWas)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        QImage img(5, 4, format);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                img.setPixelColor(x, y, QColor(x * 50, y * 60, 7, format == QImage::Format_ARGB32 ? 40 * y + 30 : 255));
        QByteArray dib = imageToDib(img);
        const QByteArray before = dib;
        int looked = 0;
        // The view must show the same pixels as the original picture, top row first, even though
        // the stored rows run bottom-up.
        EXPECT_TRUE(lookAtDibInPlace(dib, [&](const QImage &picture) {
            ++looked;
            EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), img.convertToFormat(QImage::Format_ARGB32));
        }));
        EXPECT_EQ(looked, 1);
        // Looking must not write into the block, for example by flipping rows in place.
        EXPECT_EQ(dib, before);
    }
    // Blocks imageToDib does not make are not looked at: top-down rows, a palette, cut short.
    QByteArray topDown = dibHeader(1, -1, 24, 0) + QByteArray(4, '\0');
    // An 8-bit header followed by 8 bytes: a palette layout that imageToDib never writes.
    QByteArray palette = dibHeader(1, 1, 8, 0) + QByteArray(8, '\0');
    QByteArray cutShort = imageToDib(QImage(8, 8, QImage::Format_RGB32));
    // Dropping one byte of the last row is enough to have the block refused.
    cutShort.chop(1);
    // The callback fails the test if it is ever called; for each of these blocks the function must
    // return false without calling it.
    for (QByteArray *block : {&topDown, &palette, &cutShort})
        EXPECT_FALSE(lookAtDibInPlace(*block, [](const QImage &) { ADD_FAILURE(); }));
}

TEST(ClipboardDib, ReadsPalettesBitFieldsAndTopDownRows)
{
    // 8 bits with a 2-colour palette, top-down (negative height), 2x2.
    QByteArray pal8 = dibHeader(2, -2, 8, 0, 2);
    // Palette entries are four bytes each, blue, green, red and a spare byte.
    pal8 += QByteArray("\x00\x00\xff\x00" "\xff\x00\x00\x00", 8);   // red, blue
    // Two rows of four bytes: the indices 0, 1 and then 1, 0, each row padded to four. Because the
    // height is negative, the first row is the top one, which puts blue at (0, 1).
    pal8 += QByteArray("\x00\x01\x00\x00" "\x01\x00\x00\x00", 8);
    QImage a = dibToImage(pal8);
    ASSERT_EQ(a.size(), QSize(2, 2));
    EXPECT_EQ(a.pixel(0, 0), qRgb(255, 0, 0));   // top row first
    EXPECT_EQ(a.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(a.pixel(0, 1), qRgb(0, 0, 255));

    // 16 bits 5-6-5 with bit fields after the header, one white and one pure green pixel.
    QByteArray bf16 = dibHeader(2, 1, 16, 3) + u32(0xF800) + u32(0x07E0) + u32(0x001F);
    // Two little-endian 16-bit pixels: 0xFFFF sets the bits of all three masks, while 0x07E0 sets
    // only the green mask.
    bf16 += QByteArray("\xff\xff\xe0\x07", 4);
    QImage b = dibToImage(bf16);
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(b.pixel(1, 0), qRgb(0, 255, 0));

    // 32 bits without compression and an all-zero fourth byte is opaque.
    QByteArray x32 = dibHeader(1, 1, 32, 0) + QByteArray("\x10\x20\x30\x00", 4);
    QImage c = dibToImage(x32);
    EXPECT_FALSE(c.hasAlphaChannel());
    // The bytes are stored blue, green, red, so 10 20 30 reads back as red 0x30, green 0x20 and
    // blue 0x10.
    EXPECT_EQ(c.pixel(0, 0), qRgb(0x30, 0x20, 0x10));

    // 1 bit, 9 pixels wide: two bytes of bits padded to four.
    QByteArray mono = dibHeader(9, 1, 1, 0) + QByteArray("\0\0\0\0\xff\xff\xff\0", 8);
    // Nine pixels need two bytes of bits, padded to four. 0x80 sets only the leftmost bit of each
    // byte, which whitens pixels 0 and 8.
    mono += QByteArray("\x80\x80\0\0", 4);
    QImage d = dibToImage(mono);
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(d.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(d.pixel(8, 0), qRgb(255, 255, 255));
}

// Each block below is damaged in one way, and each must give a null picture rather than a read
// past the end or a huge allocation.
TEST(ClipboardDib, DamagedBitmapsGiveNoPicture)
{
    const QByteArray good = imageToDib(QImage(4, 4, QImage::Format_RGB32));
    QByteArray hugeHeader = good;
    // The header-size field claims almost 2 GiB, far past the block's end.
    qToLittleEndian<quint32>(0x7fffffff, hugeHeader.data());
    // 60000 × 60000 pixels at 24 bits would need gigabytes of rows, but only 64 bytes follow the
    // header.
    QByteArray hugeSize = dibHeader(60000, 60000, 24, 0) + QByteArray(64, '\0');
    QByteArray negativeWidth = dibHeader(-4, 4, 24, 0) + QByteArray(64, '\0');
    QByteArray zeroHeight = dibHeader(4, 0, 24, 0) + QByteArray(64, '\0');
    // INT32_MIN has no positive counterpart in 32 bits, so the height cannot be negated to find
    // the row count.
    QByteArray minHeight = dibHeader(4, INT32_MIN, 24, 0) + QByteArray(64, '\0');
    // 200 palette entries take 800 bytes, and only 16 follow the header.
    QByteArray paletteCut = dibHeader(2, 2, 8, 0, 200) + QByteArray(16, '\0');
    // Compression 3 needs twelve bytes of masks, and only four follow.
    QByteArray fieldsCut = dibHeader(1, 1, 32, 3) + QByteArray(4, '\0');
    QByteArray oddDepth = dibHeader(1, 1, 7, 0) + QByteArray(8, '\0');
    // Compression 1 is the run-length case named below; it is refused rather than read as plain
    // rows.
    QByteArray rle = dibHeader(1, 1, 8, 1) + QByteArray(8, '\0');
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header only half", good.left(20)},
        {"rows cut", good.left(good.size() - 5)},
        {"header size past the end", hugeHeader},
        {"huge picture in a small block", hugeSize},
        {"negative width", negativeWidth},
        {"zero height", zeroHeight},
        {"most negative height", minHeight},
        {"palette past the end", paletteCut},
        {"bit fields missing", fieldsCut},
        {"unknown depth", oddDepth},
        {"run-length compression", rle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(dibToImage(c.bytes).isNull());
    }
}

// ---- "HTML Format" ----

TEST(ClipboardHtml, HeaderOffsetsPointAtTheHtmlAndFragment)
{
    // Three shapes of input: a bare fragment that must be wrapped, a document that already marks
    // its fragment, and a document whose body content is the fragment and which carries a source
    // URL.
    const struct {
        const char *what;
        QByteArray html;
        QByteArray fragment;
        QByteArray sourceUrl;
    } cases[] = {
        {"bare fragment is wrapped", "<b>bold</b> caf\xc3\xa9", "<b>bold</b> caf\xc3\xa9", {}},
        {"fragment comments kept", "<html><body><!--StartFragment--><i>x</i><!--EndFragment--></body></html>",
         "<i>x</i>", {}},
        {"body content", "<html><head><meta charset=\"utf-8\"></head><BODY class=a><p>t</p></BODY></html>",
         "<p>t</p>", "https://example.org/page"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Offsets in the header count bytes from the start of the whole block, header included.
        const QByteArray block = buildHtmlFormat(c.html, c.sourceUrl);
        ASSERT_TRUE(block.startsWith("Version:0.9\r\nStartHTML:"));
        const qint64 startHtml = headerValue(block, "StartHTML"), endHtml = headerValue(block, "EndHTML");
        const qint64 startFrag = headerValue(block, "StartFragment"), endFrag = headerValue(block, "EndFragment");
        // The HTML runs to the end of the block, with no trailing bytes after it.
        EXPECT_EQ(endHtml, block.size());
        EXPECT_EQ(block.at(startHtml), '<');
        EXPECT_EQ(block.mid(startFrag, endFrag - startFrag), c.fragment);
        EXPECT_LE(startHtml, startFrag);
        // A full document is kept verbatim after the header; only a bare fragment is wrapped.
        if (c.html.startsWith("<html>")) {
            EXPECT_EQ(block.mid(startHtml), c.html);
        }
        // The SourceURL line appears only when a URL is given.
        if (!c.sourceUrl.isEmpty()) {
            EXPECT_TRUE(block.contains("\r\nSourceURL:" + c.sourceUrl + "\r\n"));
        }

        // Parsing the built block recovers the fragment, the HTML from StartHTML on, and the URL.
        HtmlFormat parsed = parseHtmlFormat(block);
        EXPECT_TRUE(parsed.valid);
        EXPECT_EQ(parsed.fragment, c.fragment);
        EXPECT_EQ(parsed.html, block.mid(startHtml));
        EXPECT_EQ(parsed.sourceUrl, c.sourceUrl);
    }
}

TEST(ClipboardHtml, ReadsOtherHeadersAndRejectsBadOffsets)
{
    // A header as Windows programs write it (nine digits, selection lines, a trailing NUL).
    QByteArray html = "<html><body><!--StartFragment-->hi<!--EndFragment--></body></html>";
    // The header is written with nine zero digits for each value, and put fills them in
    // afterwards.
    QByteArray header = "Version:1.0\r\nStartHTML:000000000\r\nEndHTML:000000000\r\nStartFragment:000000000\r\n"
                        "EndFragment:000000000\r\nStartSelection:000000000\r\nEndSelection:000000000\r\n";
    // put replaces exactly nine digits with v zero-padded to nine, so the header's length never
    // changes and offsets computed before filling stay right.
    auto put = [&](QByteArray &h, const char *key, qint64 v) {
        qsizetype p = h.indexOf(QByteArray(key) + ":");
        h.replace(p + qstrlen(key) + 1, 9, QByteArray::number(v).rightJustified(9, '0'));
    };
    // The HTML follows straight after the header, so StartHTML equals the header's length.
    const qint64 start = header.size();
    const qint64 frag = start + html.indexOf("hi");
    put(header, "StartHTML", start);
    put(header, "EndHTML", start + html.size());
    put(header, "StartFragment", frag);
    put(header, "EndFragment", frag + 2);
    // The trailing NUL lies past EndHTML, so the parsed html stops before it.
    HtmlFormat ok = parseHtmlFormat(header + html + QByteArray(1, '\0'));
    EXPECT_TRUE(ok.valid);
    EXPECT_EQ(ok.html, html);
    EXPECT_EQ(ok.fragment, "hi");

    // Each bad block breaks one offset rule: no header, a fragment past the end, reversed bounds,
    // a negative start, or StartHTML after StartFragment.
    const struct {
        const char *what;
        QByteArray block;
    } bad[] = {
        {"no header", html},
        {"fragment past the end", "StartHTML:10\r\nEndHTML:20\r\nStartFragment:500\r\nEndFragment:600\r\n<p>x</p>"},
        {"fragment reversed", "StartHTML:0\r\nEndHTML:20\r\nStartFragment:15\r\nEndFragment:10\r\n<p>x</p>"},
        {"negative fragment", "StartFragment:-5\r\nEndFragment:3\r\n<p>x</p>"},
        {"html after the fragment", "StartHTML:40\r\nEndHTML:60\r\nStartFragment:30\r\nEndFragment:50\r\n<p>x</p>"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseHtmlFormat(c.block).valid);
    }
}

// ---- file lists ----

TEST(ClipboardFileList, DropFilesBlockIsExact)
{
    // The 20-byte header begins with the offset of the names (20, right after the header), and its
    // last field is 1 for UTF-16 names. Each name ends in a NUL character, and one more ends the
    // list.
    const QByteArray block = buildDropFiles({"/a", "/\xc3\xa9"});
    const QByteArray expected = QByteArray("\x14\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\x01\0\0\0", 20)
                                + QByteArray("/\0a\0\0\0" "/\0\xe9\0\0\0" "\0\0", 14);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(parseDropFiles(block), (QStringList{"/a", QString::fromUtf8("/\xc3\xa9")}));

    // The same header with 0 in its last field holds single-byte names.
    QByteArray ansi = QByteArray("\x14\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0", 20) + QByteArray("/x\0/y\0\0", 7);
    EXPECT_EQ(parseDropFiles(ansi), (QStringList{"/x", "/y"}));

    QByteArray badOffset = block;
    // An offset of 5000 points past the block, so no names are read.
    qToLittleEndian<quint32>(5000, badOffset.data());
    EXPECT_TRUE(parseDropFiles(badOffset).isEmpty());
    // Twelve bytes do not hold the whole 20-byte header.
    EXPECT_TRUE(parseDropFiles(block.left(12)).isEmpty());
    // 26 bytes are the header plus "/a" and its NUL in UTF-16 (six bytes), so only the first name
    // is complete.
    EXPECT_EQ(parseDropFiles(block.left(26)), QStringList{"/a"});   // cut list: what was whole
}

// Comment lines and non-file URLs are dropped, percent escapes are decoded, and both CRLF and bare
// LF endings are accepted.
TEST(ClipboardFileList, UriListGivesLocalPathsOnly)
{
    const QByteArray list = "# comment\r\nfile:///tmp/a%20b.jpg\r\nhttps://example.org/x\r\nfile:///tmp/c\n";
    EXPECT_EQ(localPathsFromUriList(list), (QStringList{"/tmp/a b.jpg", "/tmp/c"}));
    // A path written out as a URI list reads back unchanged.
    EXPECT_EQ(localPathsFromUriList(uriListFromPaths({"/tmp/a b.jpg"})), QStringList{"/tmp/a b.jpg"});
}

// ---- targets to numbered formats ----

TEST(ClipboardTargets, MapInTheOwnersOrderWithEachKindOnce)
{
    // Reduces each mapped format to its id and name, the two parts that these cases fix.
    auto ids = [](const std::vector<MappedFormat> &fs) {
        std::vector<std::pair<FormatId, QString>> out;
        for (const auto &f : fs)
            out.push_back({f.id, f.name});
        return out;
    };
    using V = std::vector<std::pair<FormatId, QString>>;
    // A format known by name has id 0 and the name; a numbered one has an empty name. The expected
    // order follows the owner's order of targets, with each kind of content appearing once.
    const struct {
        const char *what;
        QStringList targets;
        bool localFiles;
        V expected;
    } cases[] = {
        {"xclip text", {"TARGETS", "UTF8_STRING"}, false, V{{1, ""}, {13, ""}, {16, ""}, {7, ""}}},
        {"many text targets count once",
         {"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "UTF8_STRING", "COMPOUND_TEXT", "TEXT", "STRING",
          "text/plain;charset=utf-8", "text/plain"},
         false,
         V{{1, ""}, {13, ""}, {16, ""}, {7, ""}}},
        {"picture with html first",
         {"TARGETS", "text/html", "image/png", "image/bmp", "application/x-qt-image", "BITMAP"},
         false,
         V{{0, "HTML Format"}, {8, ""}, {2, ""}}},
        {"file copy", {"TARGETS", "text/uri-list", "x-special/gnome-copied-files"}, true,
         V{{15, ""}, {0, "FileName"}, {0, "FileNameW"}, {0, "x-special/gnome-copied-files"}}},
        {"links that are no files", {"text/uri-list"}, false, V{{0, "text/uri-list"}}},
        {"own marks and custom targets", {"TansyV6", "UTF8_STRING", "Hopdrop", "tansyv6", "image/svg+xml"}, false,
         V{{0, "TansyV6"}, {1, ""}, {13, ""}, {16, ""}, {7, ""}, {0, "Hopdrop"}, {0, "image/svg+xml"}}},
        {"a word processor's links back to its document are never asked for",
         {"TARGETS", "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"",
          "text/rtf", "application/x-openoffice-link;windows_formatname=\"Link\"",
          "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\"",
          "ObjectLink", "OwnerLink", "Link", "application/x-thing;windows_formatname=\"ObjectLink\"",
          "application/x-link-list", "UTF8_STRING"},
         false,
         V{{0, "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\""},
           {0, "text/rtf"},
           {0, "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\""},
           {0, "application/x-link-list"}, {1, ""}, {13, ""}, {16, ""}, {7, ""}}},
        {"a web browser's picture: every encoding and the icon's other names are the picture",
         {"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "text/html", "text/_moz_htmlinfo",
          "text/_moz_htmlcontext", "image/png", "image/jpeg", "image/bmp", "image/x-bmp", "image/x-MS-bmp",
          "image/x-icon", "image/x-ico", "image/x-win-bitmap", "image/vnd.microsoft.icon", "application/ico",
          "image/ico", "image/icon", "text/ico", "image/tiff"},
         false,
         V{{0, "HTML Format"}, {0, "text/_moz_htmlinfo"}, {0, "text/_moz_htmlcontext"}, {8, ""}, {2, ""}}},
        {"the icon's other names without a readable picture stay formats of their own",
         {"text/ico", "application/ico", "UTF8_STRING"}, false,
         V{{0, "text/ico"}, {0, "application/ico"}, {1, ""}, {13, ""}, {16, ""}, {7, ""}}},
    };
    // localFiles decides whether a URI list also gives the file formats, as the "file copy" and
    // "links that are no files" cases show.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(formatsForTargets(c.targets, c.localFiles)), c.expected);
    }
}

TEST(ClipboardTargets, FormatsFillMimeDataAndReadBackTheSame)
{
    const QString text = QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac");
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    const QByteArray htmlBlock = buildHtmlFormat("<p>x</p>");
    // The 0xC00x ids stand for formats known by the name beside them; fillMimeData must go by
    // those names.
    std::vector<Entry> entries = {
        {CF_UNICODETEXT, {}, unicodeText(text)},
        {CF_LOCALE, {}, localeId()},
        {CF_DIB, {}, imageToDib(picture)},
        {0xC001, "HTML Format", htmlBlock},
        {CF_HDROP, {}, buildDropFiles({"/tmp/one.jpg", "/tmp/two"})},
        {0xC002, "FileName", ansiText("/tmp/ignored")},
        {0xC003, "TansyV6", "ok"},
    };
    QMimeData mime;
    // Each entry is turned into the MIME form Qt offers: text, image, html, URLs or raw bytes.
    fillMimeData(mime, entries);
    EXPECT_EQ(mime.text(), text);
    EXPECT_EQ(qvariant_cast<QImage>(mime.imageData()).convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(mime.data("text/html"), parseHtmlFormat(htmlBlock).html);
    EXPECT_EQ(mime.urls(), (QList<QUrl>{QUrl::fromLocalFile("/tmp/one.jpg"), QUrl::fromLocalFile("/tmp/two")}));
    EXPECT_EQ(mime.data("TansyV6"), "ok");
    EXPECT_FALSE(mime.hasFormat("FileName"));

    // And read back through the mapping of the formats Qt now offers.
    const auto mapped = formatsForTargets(mime.formats(), true);
    // A format that is not mapped returns the sentinel "<missing>", so it fails any comparison
    // instead of passing as empty bytes.
    auto dataOf = [&](FormatId id, const QString &name = {}) {
        for (const auto &f : mapped)
            if (f.id == id && f.name == name)
                return formatData(f, mime);
        return QByteArray("<missing>");
    };
    // The single-byte text is the UTF-8 bytes of the text plus a closing NUL.
    EXPECT_EQ(dataOf(CF_TEXT), text.toUtf8() + QByteArray(1, '\0'));
    EXPECT_EQ(dataOf(CF_UNICODETEXT), unicodeText(text));
    EXPECT_EQ(dataOf(CF_LOCALE), localeId());
    EXPECT_EQ(dataOf(CF_BITMAP), QByteArray());   // never readable as bytes
    EXPECT_EQ(dibToImage(dataOf(CF_DIB)), picture);
    EXPECT_EQ(parseHtmlFormat(dataOf(0, "HTML Format")).fragment, "<p>x</p>");
    EXPECT_EQ(parseDropFiles(dataOf(CF_HDROP)), (QStringList{"/tmp/one.jpg", "/tmp/two"}));
    EXPECT_EQ(dataOf(0, "FileName"), ansiText("/tmp/one.jpg"));
    EXPECT_EQ(dataOf(0, "FileNameW"), unicodeText("/tmp/one.jpg"));
    EXPECT_EQ(dataOf(0, "TansyV6"), "ok");
}

// Each case builds a QMimeData the way our own content would, and checks the two text forms made
// from it.
TEST(ClipboardTargets, OurOwnContentsTextIsReadAsTheToolkitGivesIt)
{
    // Our own published content keeps its text as UTF-8 under text/plain (the toolkit's form,
    // which it serves under every text target); the text formats are made from those bytes.
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, QByteArray>> data;   // empty name: setText
        QString text;
    } cases[] = {
        {"set as a string", {{"", "caf\xc3\xa9"}}, QString::fromUtf8("caf\xc3\xa9")},
        {"UTF-8 bytes", {{"text/plain", "caf\xc3\xa9"}}, QString::fromUtf8("caf\xc3\xa9")},
        {"the charset form first, as the toolkit reads it",
         {{"text/plain", "plain"}, {"text/plain;charset=utf-8", "with charset"}}, "with charset"},
        {"bytes that are no UTF-8 are mended", {{"text/plain", "a\xff"}}, QString::fromUtf8("a\xef\xbf\xbd")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData mime;
        // An empty name stands for setText, as the field comment says.
        for (const auto &[name, bytes] : c.data)
            if (*name)
                mime.setData(name, bytes);
            else
                mime.setText(QString::fromUtf8(bytes));
        auto dataOf = [&](FormatId id) {
            for (const auto &f : formatsForTargets(mime.formats(), false))
                if (f.id == id)
                    return formatData(f, mime);
            return QByteArray("<missing>");
        };
        // Both text forms must match what the helpers make from the expected string, so the chosen
        // bytes and the mending of bad UTF-8 show in both.
        EXPECT_EQ(dataOf(CF_TEXT), ansiText(c.text));
        EXPECT_EQ(dataOf(CF_UNICODETEXT), unicodeText(c.text));
    }
}

// Each text format ends at its first NUL character, whatever follows it.
TEST(ClipboardTargets, TextFromFormatsStopsAtTheFirstNul)
{
    EXPECT_EQ(textFromFormat(CF_TEXT, QByteArray("ab\0cd", 5)), "ab");
    // UTF-16LE units "a", "b" and then NUL, so "c" after it is not read.
    EXPECT_EQ(textFromFormat(CF_UNICODETEXT, QByteArray("a\0b\0\0\0c\0", 8)), "ab");
    EXPECT_EQ(textFromFormat(CF_UNICODETEXT, QByteArray("a\0b", 3)), "a");   // odd byte dropped
    EXPECT_EQ(textFromFormat(CF_OEMTEXT, QByteArray("caf\xe9", 4)), QString::fromUtf8("caf\xc3\xa9"));   // Windows-1252
}

TEST(ClipboardTargets, EveryImageTargetOfAReadablePictureIsThePicture)
{
    // A Qt program offers one picture under a dozen encodings, some the toolkit cannot read.
    const QStringList qtOwner = {"TARGETS", "application/x-qt-image", "image/jpg", "image/ico", "image/pbm",
                                 "image/png", "image/xpm", "image/x-tansy-unknown", "TIMESTAMP"};
    // Of nine targets, TARGETS and TIMESTAMP give no format and all seven image targets fold into
    // one picture, leaving only the two picture formats.
    const auto formats = formatsForTargets(qtOwner, false);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].id, CF_DIB);
    EXPECT_EQ(formats[1].id, CF_BITMAP);
    // The PNG target is read, not the JPEG one.
    EXPECT_EQ(formats[0].target, "image/png") << "the lossless encoding is read";

    // Without a picture the toolkit reads, an image target stays a format of its own.
    const auto unreadable = formatsForTargets({"image/x-tansy-unknown", "UTF8_STRING"}, false);
    ASSERT_FALSE(unreadable.empty());
    EXPECT_EQ(unreadable[0].name, "image/x-tansy-unknown");

    // Given these targets, BMP is preferred over JPEG, and JPEG over Qt's own image target. BITMAP
    // and unknown types are no picture target, which gives the empty string.
    EXPECT_EQ(pictureTarget({"application/x-qt-image", "image/jpeg", "image/bmp"}), "image/bmp");
    EXPECT_EQ(pictureTarget({"application/x-qt-image", "image/jpeg"}), "image/jpeg");
    EXPECT_EQ(pictureTarget({"application/x-qt-image"}), "application/x-qt-image");
    EXPECT_EQ(pictureTarget({"BITMAP", "image/x-tansy-unknown"}), "");
}

TEST(ClipboardTargets, AnOfficeBitmapOfTheSamePixelsRepeatsThePicture)
{
    // 41 pixels at 3 bytes make 123 bytes a row, padded to 124.
    QImage picture(41, 30, QImage::Format_RGB32);   // rows padded in a 24-bit bitmap
    picture.fill(qRgb(200, 10, 10));
    for (int x = 0; x < 20; ++x)
        picture.setPixel(x, 5, qRgb(0, 0, 255));
    QImage onePixelOff = picture;
    // Only the bottom-right pixel changes, the last one a comparison would reach.
    onePixelOff.setPixel(40, 29, qRgb(0, 0, 0));
    QImage halfTransparent = picture.convertToFormat(QImage::Format_ARGB32);
    halfTransparent.setPixel(3, 3, qRgba(200, 10, 10, 128));
    const QByteArray dib = imageToDib(picture);   // 24 bits
    const QByteArray dibWithAlpha = imageToDib(halfTransparent);   // 32 bits
    const QString officeBitmap = "application/x-openoffice-bitmap;windows_formatname=\"Bitmap\"";
    // bmpFile comes from the test support and writes the picture as a BMP file.
    const QByteArray same = tansy::test::bmpFile(picture);
    const struct {
        const char *what;
        QString name;
        QByteArray data;
        QByteArray stored;
        bool repeats;
    } cases[] = {
        {"the same pixels", officeBitmap, same, dib, true},
        {"the same pixels, the stored bitmap at 32 bits", officeBitmap, same,
         imageToDib(picture.convertToFormat(QImage::Format_ARGB32)), true},
        {"the same pixels in a colour table", officeBitmap,
         tansy::test::bmpFile(picture.convertToFormat(QImage::Format_Indexed8)), dib, true},
        {"one pixel differs", officeBitmap, tansy::test::bmpFile(onePixelOff), dib, false},
        {"the stored picture is half transparent there", officeBitmap, same, dibWithAlpha, false},
        {"another size", officeBitmap, tansy::test::bmpFile(picture.scaled(20, 15)), dib, false},
        {"cut short", officeBitmap, same.left(same.size() / 2), dib, false},
        {"not a picture", officeBitmap, "GDIMetaFile", dib, false},
        {"no stored picture", officeBitmap, same, {}, false},
        {"a metafile draws the selection its own way",
         "application/x-openoffice-emf;windows_formatname=\"Image EMF\"", same, dib, false},
        {"another program's format", "application/x-thing", same, dib, false},
    };
    // repeatsPicture is true only when the office bitmap has exactly the stored picture's pixels;
    // the metafile, a foreign format, damaged bytes and a missing stored picture all give false.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatsPicture(c.name, c.data, c.stored), c.repeats);
    }
}

TEST(ClipboardTargets, APictureLargerThanTheReadersDefaultLimitIsDecodedAndTheLimitKept)
{
    // A 16-bit picture decodes to 8 bytes a pixel: 1000 x 1000 of it passes a 1 MiB limit the
    // way a 6000 x 4000 one passes Qt's default 128 MiB.
    QImage deep(1000, 1000, QImage::Format_RGBA64);
    // 1000 × 1000 pixels at 8 bytes each is 8,000,000 bytes, past the 1 MiB limit set below.
    deep.fill(QColor(10, 200, 30, 128));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(deep.save(&out, "PNG"));
    const int limitBefore = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const QImage picture = decodePicture(png, "image/png");
    // decodePicture lifts the limit only for its own read and leaves the global value as it found
    // it.
    EXPECT_EQ(QImageReader::allocationLimit(), 1) << "the limit of other readers is left as it was";
    QImageReader::setAllocationLimit(limitBefore);
    ASSERT_EQ(picture.size(), QSize(1000, 1000));
    const QImage back = dibToImage(imageToDib(picture));
    EXPECT_EQ(back.size(), QSize(1000, 1000));
    // A green of 200 keeps its value through 16-bit decoding and storage at 32 bits.
    EXPECT_EQ(back.pixelColor(500, 500).green(), 200) << "stored as a 32-bit bitmap";
    // pictureSize reads the size without a full decode limit getting in the way.
    EXPECT_EQ(pictureSize(png, "image/png"), QSize(1000, 1000));
    EXPECT_TRUE(decodePicture("not a picture", "image/png").isNull());
}

TEST(ClipboardTargets, TextIsReadFromTheBestTargetInItsEncoding)
{
    // UTF8_STRING is preferred over TEXT and STRING, the charset form over plain text/plain, and
    // STRING over COMPOUND_TEXT; targets with no text give the empty string.
    EXPECT_EQ(textTarget({"STRING", "TEXT", "UTF8_STRING"}), "UTF8_STRING");
    EXPECT_EQ(textTarget({"text/plain", "text/plain;charset=utf-8"}), "text/plain;charset=utf-8");
    EXPECT_EQ(textTarget({"COMPOUND_TEXT", "STRING"}), "STRING");
    EXPECT_EQ(textTarget({"image/png"}), "");

    const QByteArray utf8 = "caf\xc3\xa9", latin1 = "caf\xe9";
    const QString cafe = QString::fromUtf8(utf8);
    EXPECT_EQ(textFromTarget("UTF8_STRING", utf8), cafe);
    // STRING is read as Latin-1, so the single byte e9 becomes é.
    EXPECT_EQ(textFromTarget("STRING", latin1), cafe);
    EXPECT_EQ(textFromTarget("TEXT", latin1), cafe) << "not UTF-8: read as Latin-1";
    // TEXT is taken as UTF-8 when its bytes are valid UTF-8.
    EXPECT_EQ(textFromTarget("TEXT", utf8), cafe);

    // Every text form from one target, as the text formats list them.
    EXPECT_EQ(textFormatData(CF_TEXT, "STRING", latin1), utf8 + QByteArray(1, '\0'));
    EXPECT_EQ(textFormatData(CF_UNICODETEXT, "UTF8_STRING", utf8), unicodeText(cafe));
    EXPECT_EQ(textFormatData(CF_OEMTEXT, "UTF8_STRING", utf8), utf8 + QByteArray(1, '\0'));
    EXPECT_EQ(textFormatData(CF_LOCALE, "UTF8_STRING", utf8), localeId());
}

TEST(ClipboardTargets, ALargeTextIsKeptInOneFormOnly)
{
    // The limit is in bytes of the target's text; only texts longer than this are kept in one
    // form.
    const qsizetype limit = 16;
    const struct {
        const char *what;
        QString target;
        QByteArray bytes;
        QByteArray format1;
    } cases[] = {
        {"UTF-8 kept as it came", "UTF8_STRING", "caf\xc3\xa9 and more than sixteen bytes",
         QByteArray("caf\xc3\xa9 and more than sixteen bytes") + '\0'},
        {"Latin-1 converted", "STRING", "caf\xe9 and more than sixteen bytes",
         QByteArray("caf\xc3\xa9 and more than sixteen bytes") + '\0'},
        {"broken UTF-8 mended as for a small text", "UTF8_STRING", "caf\xe9 and more than sixteen bytes",
         QByteArray("caf\xef\xbf\xbd and more than sixteen bytes") + '\0'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Over the limit only the single-byte form is made, and the other three come back empty.
        EXPECT_EQ(textFormatData(CF_TEXT, c.target, c.bytes, limit), c.format1);
        for (FormatId id : {CF_UNICODETEXT, CF_OEMTEXT, CF_LOCALE})
            EXPECT_TRUE(textFormatData(id, c.target, c.bytes, limit).isEmpty()) << id;
    }
    // "sixteen bytes ok" is exactly 16 bytes, so it is not over the limit and every form is made.
    EXPECT_EQ(textFormatData(CF_UNICODETEXT, "UTF8_STRING", "sixteen bytes ok", limit), unicodeText("sixteen bytes ok"))
        << "at the limit all four forms";
}

TEST(ClipboardTargets, AContentReaderSuppliesEveryFormatFromRawTargets)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::map<QString, QByteArray> owner = {
        {"UTF8_STRING", "hello"},
        {"text/html", "<b>x</b>"},
        {"text/x-moz-url-priv", QByteArray("h\0t\0t\0p\0:\0/\0/\0a\0/\0", 18)},
        {"image/png", png},
        {"application/x-custom", "raw"},
    };
    std::map<QString, int> asked;
    ContentReader reader;
    // Counts each target asked for and gives nullopt for any target the owner lacks.
    reader.bytes = [&](const QString &target) -> std::optional<QByteArray> {
        ++asked[target];
        auto it = owner.find(target);
        return it == owner.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    };
    // The picture goes through reader.bytes too, so its read is counted like any other.
    reader.picture = [&] { return decodePicture(*reader.bytes("image/png"), "image/png"); };
    QStringList targets;
    // The targets come from the map's keys, in sorted order, not the owner's order.
    for (const auto &[t, b] : owner)
        targets << t;
    const auto formats = formatsForTargets(targets, false);
    auto dataOf = [&](FormatId id, const QString &name = {}) {
        for (const auto &f : formats)
            if (f.id == id && f.name == name)
                return formatData(f, reader);
        return QByteArray("<missing>");
    };
    EXPECT_EQ(dataOf(CF_TEXT), QByteArray("hello") + '\0');
    EXPECT_EQ(dataOf(CF_UNICODETEXT), unicodeText("hello"));
    EXPECT_EQ(dibToImage(dataOf(CF_DIB)).convertToFormat(QImage::Format_RGB32), picture);
    const HtmlFormat html = parseHtmlFormat(dataOf(0, "HTML Format"));
    EXPECT_EQ(html.fragment, "<b>x</b>");
    EXPECT_EQ(html.sourceUrl, "http://a/");
    EXPECT_EQ(dataOf(0, "application/x-custom"), "raw");
    // asked.count tells whether a target was ever asked for; STRING never is, since UTF8_STRING
    // was the text target chosen.
    EXPECT_EQ(asked.count("STRING"), 0u) << "only the text target chosen is read";
}
