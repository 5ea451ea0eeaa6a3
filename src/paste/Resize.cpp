/*
 * Decides whether a pasted picture is reduced, to what size, and performs the reduction.
 * reducedSize converts the setting to a twip limit with reductionLimitTwips and compares it with
 * the picture's width in twips. ResampleDown maps each target column and row to a span of source
 * indices, sums each block per channel using per-column sums for a band of rows, and divides with
 * roundedAverage.
 */
#include "paste/Resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tansy::paste {

std::optional<double> reductionLimitTwips(int reduceUnits, float reduceWidth, double twipsPerPixel)
{
    double limit;
    // 1440 twips per inch: 4 inches give 5760 twips, and 10 cm give 14400 / 2.54, about 5669.3.
    if (reduceUnits == 0)
        limit = double(reduceWidth) * 1440.0;
    else if (reduceUnits == 1)
        limit = double(reduceWidth) * 1440.0 / 2.54;
    else
        return std::nullopt;
    // An exact comparison with 12; any other density keeps the limit unscaled.
    if (twipsPerPixel == 12)
        limit = limit / 15.0 * 12.0;
    return limit;
}

std::optional<QSize> reducedSize(QSize picture, int reduceUnits, float reduceWidth, double twipsPerPixel)
{
    const auto limit = reductionLimitTwips(reduceUnits, reduceWidth, twipsPerPixel);
    if (!limit || picture.isEmpty() || twipsPerPixel <= 0)
        return std::nullopt;
    const double widthTwips = std::round(picture.width() * twipsPerPixel);
    const double heightTwips = picture.height() * twipsPerPixel;
    // With limit 5760 at 15 twips per pixel, a 400-pixel width gives 6000 - 15 = 5985 > 5760 and
    // is reduced. A 385-pixel width gives 5775 - 15 = 5760, which is not above the limit, so it is
    // not reduced.
    if (!(widthTwips - twipsPerPixel > *limit))
        return std::nullopt;
    // Continuing the example, a 400 x 300 picture gives 5760 / 6000 * 4500 = 4320 twips of height,
    // so the new size is 384 x 288. Each side is kept at least 1.
    const double heightLimit = *limit / widthTwips * heightTwips;
    const int w = std::max(1, int(std::lround(*limit / twipsPerPixel)));
    const int h = std::max(1, int(std::lround(heightLimit / twipsPerPixel)));
    return QSize(w, h);
}

namespace {

// Source index ranges [first, last] per target index. The ratio is taken in single precision
// as target / (source - 1), then divided by, as the spans are defined.
struct Span {
    int first;
    int count;
};

// Each span is {first index, count}. A source of one pixel or none makes every target read index 0
// alone.
std::vector<Span> spans(int source, int target)
{
    std::vector<Span> out(size_t(std::max(target, 0)));
    if (source <= 1) {
        for (Span &s : out)
            s = {0, 1};
        return out;
    }
    // For example, source 5 and target 2 give a ratio of 0.5, so target 0 takes indices {0, 1},
    // target 1 takes {2, 3}, and index 4 is never read.
    const float ratio = float(target) / float(source - 1);
    for (int i = 0; i < target; ++i) {
        // When target exceeds source - 1, last can fall below first. Source 2 and target 4 give,
        // for i = 1, first 0 and last -1, so the count becomes 1.
        int first = int(std::floor(double(i) / double(ratio)));
        int last = int(std::floor(double(i + 1) / double(ratio))) - 1;
        first = std::clamp(first, 0, source - 1);
        last = std::min(last, source - 1);
        out[size_t(i)] = {first, last < first ? 1 : last - first + 1};
    }
    return out;
}

// Sum / count rounded to the nearest integer, halves to even.
int roundedAverage(uint64_t sum, uint64_t count)
{
    // The count is never zero, since every span holds at least one index. For example, 5 / 2 gives
    // 2 (2.5 rounds to even), and 7 / 2 gives 4.
    const uint64_t q = sum / count;
    const uint64_t r2 = (sum % count) * 2;
    if (r2 > count || (r2 == count && (q & 1)))
        return int(q + 1);
    return int(q);
}

}  // namespace

QImage ResampleDown(const QImage &source, QSize target)
{
    if (source.isNull() || target.isEmpty())
        return {};
    // These two formats are read directly as QRgb. The alpha of ARGB32 is ignored, and qRgb writes
    // an opaque pixel.
    const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    QImage out(target, QImage::Format_RGB32);
    // A failed conversion or allocation gives a null image.
    if (src.isNull() || out.isNull())
        return {};
    const std::vector<Span> xs = spans(src.width(), target.width());
    const std::vector<Span> ys = spans(src.height(), target.height());

    // Column sums of one target row's band of source rows, then block sums along the row.
    std::vector<uint64_t> colB(size_t(src.width())), colG(colB.size()), colR(colB.size());
    for (int y = 0; y < target.height(); ++y) {
        const Span sy = ys[size_t(y)];
        std::fill(colB.begin(), colB.end(), 0);
        std::fill(colG.begin(), colG.end(), 0);
        std::fill(colR.begin(), colR.end(), 0);
        for (int row = sy.first; row < sy.first + sy.count; ++row) {
            const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(row));
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = line[x];
                colB[size_t(x)] += qBlue(p);
                colG[size_t(x)] += qGreen(p);
                colR[size_t(x)] += qRed(p);
            }
        }
        auto *outLine = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const Span sx = xs[size_t(x)];
            uint64_t b = 0, g = 0, r = 0;
            for (int col = sx.first; col < sx.first + sx.count; ++col) {
                b += colB[size_t(col)];
                g += colG[size_t(col)];
                r += colR[size_t(col)];
            }
            // The number of source pixels in the block, so each channel's sum is divided into its
            // average.
            const uint64_t n = uint64_t(sx.count) * uint64_t(sy.count);
            outLine[x] = qRgb(roundedAverage(r, n), roundedAverage(g, n), roundedAverage(b, n));
        }
    }
    return out;
}

}  // namespace tansy::paste
