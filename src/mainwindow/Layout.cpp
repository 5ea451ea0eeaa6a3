/*
 * Turns scaled reference measures into pixel geometry: overlapping row tops, a DPI-scaled margin,
 * the window's client size and the key-label squares at each row's left.
 */
#include "mainwindow/Layout.h"

#include <cmath>

namespace tansy::mainwindow {

std::array<int, 30> rowTops(int row0Top, int rowHeight)
{
    std::array<int, 30> tops{};
    tops[0] = row0Top;
    for (int i = 1; i < 30; ++i)
        tops[i] = tops[i - 1] + rowHeight - 1;
    return tops;
}

RowGeometry RowGeometry::fromScaled(const QRect &row0, int keyLabelWidth)
{
    RowGeometry g;
    g.height = row0.height();
    g.left = row0.left();
    g.width = row0.width();
    g.tops = rowTops(row0.top(), g.height);
    g.keyLabelWidth = keyLabelWidth;
    return g;
}

// 144 DPI gives 12 pixels and 120 DPI gives 10.
int layoutMargin(int layoutDpi) { return int(std::lround(8.0 * layoutDpi / 96.0)); }

LayoutResult computeLayout(const LayoutInput &in)
{
    LayoutResult out;
    // The compact display adds no hover button height, and its width is the viewer's right edge
    // plus the margin.
    if (in.compact) {
        out.width = in.compactViewerRight + layoutMargin(in.layoutDpi);
        out.height = in.compactButtonsBottom;
        out.panelHeight = in.row29Bottom;
        return out;
    }
    out.panelHeight = in.row29Bottom + in.hoverButtonHeight;
    // A single column takes exactly the Clipboard panel's width, with no margin added.
    out.width = in.singleColumn ? in.clipboardPanelWidth : in.helpRight + layoutMargin(in.layoutDpi);
    out.height = out.panelHeight;
    return out;
}

QRect keyLabelRect(const QRect &row, int labelSize) { return QRect(row.left(), row.top(), labelSize, row.height()); }

QRect rowBesideKeyLabel(const QRect &row, int labelSize)
{
    return QRect(row.left() + labelSize, row.top(), row.width() - labelSize, row.height());
}

}  // namespace tansy::mainwindow
