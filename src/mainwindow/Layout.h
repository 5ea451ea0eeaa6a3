// The main window's reference layout (twips at 96 DPI, before scaling) and the Layout rule
// that sizes the window and stretches its panels around the 30 rows. Sizes computed here are
// in pixels of the window's client area: the window manager draws caption and frame.
#pragma once

#include <QRect>
#include <array>

namespace tansy::mainwindow {

namespace ref {
// Column panels.
inline constexpr int PanelWidth = 2712;
inline constexpr std::array<int, 3> PanelLeft{0, 2736, 5472};
inline constexpr int HeaderWidth = 2580;
inline constexpr int HeaderHeight = 312;
inline constexpr int RowLeft = 60;
inline constexpr int RowWidth = 2565;
inline constexpr int RowHeight = 240;
inline constexpr int RowTop = 1500;
inline constexpr int MoverWidth = 260;
inline constexpr int KeyLabelSize = 240;
inline constexpr int HoverButtonHeight = 240;
// The control panel of a group position.
inline constexpr int PanelRowTop = 360;
inline constexpr int PanelRowHeight = 285;
inline constexpr int ShowClipboardTop = 930;
// Right of the columns.
inline constexpr int SideLeft = 8208;
inline constexpr int SideWidth = 3648;
inline constexpr int TopFrameHeight = 1464;
inline constexpr int ViewerTop = 1500;
inline constexpr int ViewerHeight = 3612;
inline constexpr int OptionStripTop = 5145;
inline constexpr int HelpTop = 6465;
inline constexpr int HelpWidth = 3650;
inline constexpr int HelpHeight = 1785;
// Areas that appear only while in use wait this far below their place.
inline constexpr int KeptAside = 30000;
}  // namespace ref

// Row tops after scaling: every row takes row 0's height and stands one pixel higher than
// the previous row's bottom, so neighbouring borders overlap.
std::array<int, 30> rowTops(int row0Top, int rowHeight);

// Where the 30 rows of a column stand after scaling, in pixels of their column panel; the same
// for every column.
struct RowGeometry {
    std::array<int, 30> tops{};
    int height = 0;
    int left = 0;
    int width = 0;
    int keyLabelWidth = 0;
    // Added to `left` per display position: the compact display sets its rows in three columns.
    std::array<int, 30> columnShift{};

    // From row 0 and a pasting-key label as scaled.
    static RowGeometry fromScaled(const QRect &row0, int keyLabelWidth);
    // The row at display position `position` (0 to 29).
    QRect atPosition(int position) const
    {
        return QRect(left + columnShift[size_t(position)], tops[size_t(position)], width, height);
    }
    int bottom() const { return tops[29] + height; }
};

// 8 pixels at 96 DPI, scaled with the layout DPI.
int layoutMargin(int layoutDpi);

struct LayoutInput {
    bool compact = false;
    bool singleColumn = false;
    int row29Bottom = 0;          // bottom of row 29
    int hoverButtonHeight = 0;
    int clipboardPanelWidth = 0;
    int helpRight = 0;            // right edge of the help area (the delete area's right edge)
    int compactViewerRight = 0;   // right edge of the compact viewer
    int compactButtonsBottom = 0; // bottom of the compact button row
    int layoutDpi = 96;
};

struct LayoutResult {
    int panelHeight = 0;   // B: the column panels' and the history panel's height
    int width = 0;         // client width of the window
    int height = 0;        // client height
};

LayoutResult computeLayout(const LayoutInput &in);

// Where the pasting-key label of a row stands (at the row's left edge, a square of
// `labelSize`), and the row once narrowed beside it.
QRect keyLabelRect(const QRect &row, int labelSize);
QRect rowBesideKeyLabel(const QRect &row, int labelSize);

}  // namespace tansy::mainwindow
