// Picture reduction for pasting: the width limit a picture is reduced to, and the
// area-average resampler that does the reduction.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>

namespace tansy::paste {

// The width limit in twips for the reduction settings: `reduceWidth` inches (units 0) or
// centimetres (units 1); none for units 2 ("No Reduction"). At 12 twips per pixel the limit is
// scaled by 12 / 15, so that it holds as many pixels as it does on a 15-twip screen.
std::optional<double> reductionLimitTwips(int reduceUnits, float reduceWidth, double twipsPerPixel);

// The size a picture of `picture` pixels is reduced to, or none when it is not reduced: it is
// reduced when its width in twips (rounded) minus one pixel's twips is above the limit. The
// new width is the limit; the height keeps the picture's proportions.
std::optional<QSize> reducedSize(QSize picture, int reduceUnits, float reduceWidth, double twipsPerPixel);

// Area-average reduction of `source` to `target` pixels. Each target pixel averages a block of
// source pixels: the span factor is (source size - 1) / target size, so the right-most column
// and the bottom row never contribute; an empty span takes the single pixel at its start.
// Blue, green and red are averaged separately and rounded half to even. The result is opaque
// (32 bits, top row first).
QImage ResampleDown(const QImage &source, QSize target);

}  // namespace tansy::paste
