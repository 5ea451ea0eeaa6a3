// The four crop lines round an item (pixels of the screen): two bars across the screen above
// and below it, two down the screen left and right of it. The crop rectangle lies between their
// inner edges. A press chooses the bars it drags by where it is against them; dragging keeps the
// rectangle at least MinimumCropPixels wide and high, never past the item's edges and never off
// the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace tansy::graphic {

inline constexpr int MinimumCropPixels = 4;

struct CropLines {
    int thickness = 4;   // each bar, pixels
    // Where each bar starts: the top and bottom bars' top edges, the left and right bars' left edges.
    int top = 0, bottom = 0, left = 0, right = 0;
    QRect item;      // the item being cropped
    QSize screen;

    // The lines round `item`, or none when they cannot frame it on the screen.
    static std::optional<CropLines> around(const QRect &item, QSize screen, int thickness);
    QRect cropRect() const;

    enum Zone : unsigned { None = 0, Top = 1, Bottom = 2, Left = 4, Right = 8 };
    // The bars a press at `at` moves: above the top bar's lower edge the top one, and so on;
    // corners move two.
    unsigned zoneAt(QPoint at) const;
    // Moves the zone's bars by `by` within the limits; true when a bar moved.
    bool move(unsigned zone, QPoint by);
};

}  // namespace tansy::graphic
