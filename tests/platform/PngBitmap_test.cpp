// PNG pictures decoded by libpng straight into bitmap rows: the block is the one the toolkit's
// decoder and imageToDib give, for every kind of PNG; a damaged one is refused with what was
// wrong, never stored half-read.
#include "platform/ClipboardMapping.h"
#include "platform/PngBitmap.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

using namespace tansy::platform::mapping;
using Outcome = PngBitmap::Outcome;

namespace {

struct PngKind {
    const char *name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    bool transparentColour = false;   // a tRNS chunk
    int width = 13;                   // odd widths: rows with padding
    int height = 9;
    bool resolution = false;          // a pHYs chunk in dots a metre
    // The toolkit's decoder misreads it (a 16-bit picture with a transparent colour: its
    // samples come out shifted into the wrong channels), so the block is checked against the
    // same samples without the mark, the marked pixels made transparent.
    bool toolkitMisreads = false;
};

void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// A PNG of random samples of the kind (alpha 0 and 255 among them), written by libpng.
QByteArray writePng(const PngKind &kind)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(kind.width), png_uint_32(kind.height), kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    QRandomGenerator generator(quint32(kind.colorType * 100 + kind.bitDepth));
    const int levels = 1 << kind.bitDepth;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < levels; ++i) {
            palette.push_back({png_byte(generator.bounded(256)), png_byte(generator.bounded(256)),
                               png_byte(generator.bounded(256))});
            paletteAlpha.push_back(png_byte(i == 0 ? 0 : generator.bounded(256)));
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (kind.transparentColour) {
        if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
        } else {
            png_color_16 marked{};
            marked.red = marked.green = marked.blue = marked.gray = png_uint_16(levels - 1);
            png_set_tRNS(png, info, nullptr, 0, &marked);
        }
    }
    if (kind.resolution)
        png_set_pHYs(png, info, 5906, 2953, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(size_t(kind.height), std::vector<png_byte>(rowBytes));
    const bool hasAlpha = (kind.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    for (int y = 0; y < kind.height; ++y) {
        for (int x = 0; x < kind.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Every sample random, but the first pixels hit the extremes (the marked colour,
                // alpha 0 and full).
                quint32 v = generator.bounded(levels);
                if (x < 2 && y == 0)
                    v = quint32(levels - 1);
                if (hasAlpha && c == channels - 1 && x == 2)
                    v = 0;
                if (kind.bitDepth == 16) {
                    qToBigEndian<quint16>(quint16(v), &rows[size_t(y)][size_t((x * channels + c) * 2)]);
                } else if (kind.bitDepth == 8) {
                    rows[size_t(y)][size_t(x * channels + c)] = png_byte(v);
                } else {   // packed samples, first in the high bits
                    const int bit = x * kind.bitDepth;
                    rows[size_t(y)][size_t(bit / 8)] |= png_byte(v << (8 - kind.bitDepth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto &row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

PngBitmap decode(const QByteArray &bytes, qint64 limit = FormatSizeLimit)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return decodePngAsDib(device, limit);
}

}  // namespace

TEST(PngBitmap, EveryKindOfPngGivesTheBlockTheToolkitsDecoderGives)
{
    const PngKind kinds[] = {
        {"opaque 8-bit", PNG_COLOR_TYPE_RGB, 8},
        {"alpha 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8},
        {"grey with alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"opaque 16-bit", PNG_COLOR_TYPE_RGB, 16},
        {"alpha 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},
        {"grey with alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"opaque 8-bit with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"opaque 16-bit with a transparent colour", PNG_COLOR_TYPE_RGB, 16, false, true, 13, 9, false, true},
        {"interlaced opaque 8-bit", PNG_COLOR_TYPE_RGB, 8, true},
        {"interlaced alpha 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
        {"interlaced, one pixel", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 1, 1},
        {"a resolution in dots a metre", PNG_COLOR_TYPE_RGB, 8, false, false, 13, 9, true},
        {"wide", PNG_COLOR_TYPE_RGB, 8, false, false, 1001, 3},
        // Left to the toolkit's decoder: one byte a pixel or less there.
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette of 4 bits, interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 8-bit with a transparent level", PNG_COLOR_TYPE_GRAY, 8, false, true},
    };
    for (const PngKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray png = writePng(kind);
        ASSERT_FALSE(png.isEmpty());
        QImage picture;
        if (kind.toolkitMisreads) {
            PngKind unmarked = kind;
            unmarked.transparentColour = false;
            picture = decodePicture(writePng(unmarked), QStringLiteral("image/png")).convertToFormat(QImage::Format_ARGB32);
            for (int x : {0, 1})   // the samples writePng gives the marked colour
                picture.setPixel(x, 0, picture.pixel(x, 0) & 0x00FFFFFFu);
        } else {
            picture = decodePicture(png, QStringLiteral("image/png"));
        }
        ASSERT_FALSE(picture.isNull());
        const QByteArray expected = imageToDib(picture);
        const PngBitmap direct = decode(png);
        const bool decodedHere = kind.colorType != PNG_COLOR_TYPE_PALETTE && kind.bitDepth >= 8
                                 && !(kind.colorType == PNG_COLOR_TYPE_GRAY && kind.transparentColour);
        EXPECT_EQ(direct.outcome, decodedHere ? Outcome::Decoded : Outcome::NotHandled);
        if (decodedHere) {
            EXPECT_EQ(direct.dib, expected);
        }
        // Whoever decodes it, the block of the picture's bytes is the same.
        EXPECT_EQ(decodePictureAsDib(png, QStringLiteral("image/png")), expected);
    }
}

TEST(PngBitmap, ADamagedPngIsRefusedWithWhatWasWrong)
{
    const QByteArray png = writePng({"opaque", PNG_COLOR_TYPE_RGB, 8, false, false, 64, 64});
    const qsizetype idat = png.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    QByteArray badChecksum = png;
    badChecksum[idat + 10] = char(badChecksum[idat + 10] ^ 0x55);
    const qsizetype iend = png.indexOf("IEND");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *problem;
    } cases[] = {
        {"a byte changed in its picture data", badChecksum, ""},   // zlib or the checksum finds it
        {"cut in its picture data", png.left(idat + 40), "ends before the picture does"},
        {"cut before its end mark", png.left(iend - 4), "ends before the picture does"},
        {"cut in its header", png.left(20), "ends before the picture does"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PngBitmap got = decode(c.bytes);
        EXPECT_EQ(got.outcome, Outcome::Damaged);
        EXPECT_TRUE(got.dib.isEmpty());
        EXPECT_TRUE(got.problem.contains(QLatin1String(c.problem))) << got.problem.toStdString();
        QString problem;
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        EXPECT_FALSE(decodePictureAsDib(device, QStringLiteral("image/png"), &problem));
        EXPECT_EQ(problem, got.problem);
    }
}

TEST(PngBitmap, APictureLargerThanTheLimitIsNotDecodedAndOtherBytesAreLeftAlone)
{
    const QByteArray png = writePng({"opaque", PNG_COLOR_TYPE_RGB, 8, false, false, 100, 50});
    EXPECT_EQ(decode(png, 100 * 50 * 4 - 1).outcome, Outcome::TooLarge);
    EXPECT_EQ(decode(png, 100 * 50 * 4).outcome, Outcome::Decoded);

    // Not a PNG: left to the toolkit, the device back at its start.
    QImage jpegPicture(8, 8, QImage::Format_RGB32);
    jpegPicture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(jpegPicture.save(&out, "JPEG"));
    QBuffer device;
    device.setData(jpeg);
    device.open(QIODevice::ReadOnly);
    EXPECT_EQ(decodePngAsDib(device).outcome, Outcome::NotHandled);
    EXPECT_EQ(device.pos(), 0);
    EXPECT_EQ(decode(QByteArray("\x89PNG")).outcome, Outcome::NotHandled);
}
