// Pictures and picture items for the drawing model's tests.
#pragma once

#include "graphic/Drawing.h"

#include <QImage>
#include <QRect>
#include <algorithm>

namespace tansy::graphic::test {

inline QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The dark pixels (ink) of a picture within an area, clipped to the picture.
inline int darkPixels(const QImage &image, QRect area)
{
    int dark = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// A picture item at a place in pixels.
inline int addPictureAt(Drawing &d, const QImage &picture, QRect pixels)
{
    const int slot = d.addPicture(picture, QSizeF(100000, 100000));
    const float tpp = float(d.twipsPerPixel());
    PicItem &r = d.items[size_t(slot)].record;
    r.left = float(pixels.x()) * tpp;
    r.top = float(pixels.y()) * tpp;
    r.width = float(pixels.width()) * tpp;
    r.height = float(pixels.height()) * tpp;
    return slot;
}

}  // namespace tansy::graphic::test
