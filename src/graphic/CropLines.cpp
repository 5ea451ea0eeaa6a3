#include "graphic/CropLines.h"

#include <algorithm>

namespace tansy::graphic {

std::optional<CropLines> CropLines::around(const QRect &item, QSize screen, int thickness)
{
    CropLines c;
    c.thickness = std::max(1, thickness);
    c.item = item;
    c.screen = screen;
    const int t = c.thickness;
    c.top = std::max(t, item.top() - t);
    c.bottom = std::min(screen.height() - t, item.top() + item.height());
    c.left = std::max(t, item.left() - t);
    c.right = std::min(screen.width() - 2 * t, item.left() + item.width());
    if (c.top + t >= c.bottom || c.left + t >= c.right)
        return std::nullopt;
    return c;
}

QRect CropLines::cropRect() const { return QRect(QPoint(left + thickness, top + thickness), QPoint(right - 1, bottom - 1)); }

unsigned CropLines::zoneAt(QPoint at) const
{
    unsigned zone = None;
    if (at.y() < top + thickness)
        zone |= Top;
    else if (at.y() >= bottom)
        zone |= Bottom;
    if (at.x() < left + thickness)
        zone |= Left;
    else if (at.x() >= right)
        zone |= Right;
    return zone;
}

bool CropLines::move(unsigned zone, QPoint by)
{
    const CropLines before = *this;
    const int t = thickness;
    // A bar stays where it is when its limits leave it no room (a tiny item).
    const auto limited = [](int &bar, int wanted, int lowest, int highest) {
        if (lowest <= highest)
            bar = std::clamp(wanted, lowest, highest);
    };
    // No bar goes outward past the item's edge (it stays just outside it) nor off the screen, and
    // each keeps MinimumCropPixels to the opposite one.
    if (zone & Top)
        limited(top, top + by.y(), std::max(0, item.top() - t), bottom - t - MinimumCropPixels);
    if (zone & Bottom)
        limited(bottom, bottom + by.y(), top + t + MinimumCropPixels, std::min(screen.height() - t, item.top() + item.height()));
    if (zone & Left)
        limited(left, left + by.x(), std::max(0, item.left() - t), right - t - MinimumCropPixels);
    if (zone & Right)
        limited(right, right + by.x(), left + t + MinimumCropPixels, std::min(screen.width() - t, item.left() + item.width()));
    return top != before.top || bottom != before.bottom || left != before.left || right != before.right;
}

}  // namespace tansy::graphic
