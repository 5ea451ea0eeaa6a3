#include "platform/PngBitmap.h"

#include "platform/DibLayout.h"

#include <QImage>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace tansy::platform::mapping {

namespace {

// Everything one decode holds. libpng leaves a failing decode by a jump back to the setjmp in
// readInto: what lives across that jump lives here, reached through a pointer that never
// changes, so nothing is left half-made on the stack.
struct PngDecode {
    QIODevice *device = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArray dib;
    std::vector<png_bytep> rows;
    char problem[200] = {};
    bool tooLarge = false;
    bool handled = true;

    ~PngDecode()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void readBytes(png_structp png, png_bytep into, size_t length)
{
    auto *d = static_cast<PngDecode *>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        const qint64 n = d->device->read(reinterpret_cast<char *>(into) + done, qint64(length - done));
        if (n <= 0)
            png_error(png, n < 0 ? "its bytes cannot be read" : "it ends before the picture does");
        done += size_t(n);
    }
}

void onError(png_structp png, png_const_charp message)
{
    auto *d = static_cast<PngDecode *>(png_get_error_ptr(png));
    qstrncpy(d->problem, message, sizeof d->problem);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The kinds decoded here give their colours as libpng's expansions give them, which is what
// the toolkit's decoder gives too; the others (palettes, grey under 8 bits, a grey level marked
// transparent) it decodes at one byte a pixel or less, so little is gained here.
bool decodedHere(int bitDepth, int colorType, bool transparentColour)
{
    if (bitDepth != 8 && bitDepth != 16)
        return false;
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return true;
    case PNG_COLOR_TYPE_GRAY:
        return !transparentColour;
    default:
        return false;
    }
}

// The decode itself; false when libpng gave up (d->problem says why) or the picture is not
// one for here. Only `d` is used across the jump back.
bool readInto(PngDecode *const d, qint64 limit)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_read_info(d->png, d->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(d->png, d->info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const bool transparentColour = png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;
    if (!decodedHere(bitDepth, colorType, transparentColour)) {
        d->handled = false;
        return false;
    }
    // libpng keeps both sides to a million pixels; the same size rule as every picture's.
    if (qint64(width) * qint64(height) * 4 > limit) {
        d->tooLarge = true;
        return false;
    }
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (bitDepth == 16)
        png_set_scale_16(d->png);   // rounded to the nearest 8-bit level, as the toolkit does
    png_set_expand(d->png);         // a colour marked transparent becomes an alpha channel
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(d->png);
    png_set_bgr(d->png);
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    const int w = int(width), h = int(height), bpp = alpha ? 32 : 24;
    const qsizetype rowBytes = qsizetype(w) * bpp / 8;
    if (qsizetype(png_get_rowbytes(d->png, d->info)) != rowBytes)
        png_error(d->png, "its rows do not come out as bitmap rows");
    const qsizetype stride = dibStride(w, bpp);
    d->dib = QByteArray(40 + stride * h, Qt::Uninitialized);
    char *block = d->dib.data();
    d->rows.resize(size_t(h));
    for (int y = 0; y < h; ++y) {   // bottom-up: the picture's first row is the block's last
        char *row = block + 40 + stride * (h - 1 - y);
        std::memset(row + rowBytes, 0, size_t(stride - rowBytes));
        d->rows[size_t(y)] = reinterpret_cast<png_bytep>(row);
    }
    png_read_image(d->png, d->rows.data());
    png_read_end(d->png, nullptr);
    // The resolution the toolkit's picture would carry: a fresh picture's, or the file's in
    // dots a metre (a zero leaves the fresh picture's).
    const QImage fresh(1, 1, QImage::Format_RGB32);
    int dotsPerMeterX = fresh.dotsPerMeterX(), dotsPerMeterY = fresh.dotsPerMeterY();
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(d->png, d->info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        if (int(resX) != 0)
            dotsPerMeterX = int(resX);
        if (int(resY) != 0)
            dotsPerMeterY = int(resY);
    }
    writeDibHeader(block, w, h, bpp, dotsPerMeterX, dotsPerMeterY);
    return true;
}

}  // namespace

PngBitmap decodePngAsDib(QIODevice &device, qint64 limit)
{
    PngBitmap out;
    png_byte signature[8] = {};
    if (!device.seek(0) || device.peek(reinterpret_cast<char *>(signature), 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return out;
    PngDecode d;
    d.device = &device;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
    if (d.png)
        d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) {
        out.outcome = PngBitmap::Outcome::Damaged;
        out.problem = QStringLiteral("no memory to decode it");
        return out;
    }
    png_set_read_fn(d.png, &d, readBytes);
    if (readInto(&d, limit)) {
        out.outcome = PngBitmap::Outcome::Decoded;
        out.dib = std::move(d.dib);
    } else if (!d.handled) {
        device.seek(0);
    } else if (d.tooLarge) {
        out.outcome = PngBitmap::Outcome::TooLarge;
    } else {
        out.outcome = PngBitmap::Outcome::Damaged;
        out.problem = QString::fromLatin1(d.problem);
    }
    return out;
}

}  // namespace tansy::platform::mapping
