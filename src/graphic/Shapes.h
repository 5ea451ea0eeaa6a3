// The drawn kinds of the drawing editor: shape items (fourteen shapes drawn in a box of the
// item's size), colour blocks and lines, and line and curve drawings with their point lists.
// Plain functions over the model and pictures: the editor window wires them, tests call them.
#pragma once

#include "graphic/Drawing.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tansy::graphic {

// ---- shapes ----

enum ShapeNumber : int {
    ShapeSquare, ShapeRectangle, ShapeRoundedSquare, ShapeRoundedRectangle, ShapeCapsule, ShapeCircle, ShapeEllipse,
    ShapeTriangle, ShapeRightTriangle, ShapeArrowhead, ShapeHexagon, ShapeOctagon, ShapePentagon, ShapeStar,
};
inline constexpr int ShapeCount = 14;
// What a shape is called where it is offered ("Rounded Rectangle"); empty for other numbers.
QString shapeName(int shape);
// A new shape item's box, twips.
inline constexpr float NewShapeTwips = 1800;

// The colours (0x00BBGGRR) and pen of shapes and drawings.
struct ShapeStyle {
    int32_t background = 0xFFFF80;
    int32_t line = 0x000000;
    int32_t fill = 0x00FFFF;
    int penWidth = 3;   // pixels: 1, 3, 5 ... 35 (thickness option n draws 2n - 1)
};

// The box a shape takes from a box of `box` pixels: a square for the square kinds, widened by
// half for the wide kinds when it is square, the triangle's and hexagon's height W cos 30
// degrees, the pentagon's and star's 36/40 of the width.
QSize shapeBox(int shape, QSize box, int penWidth);
// The shape drawn in its box: the background, then the outline in the line colour filled with
// the fill colour.
QImage drawShape(int shape, QSize box, const ShapeStyle &style);
// A new shape item in `style` centred on the canvas, on top; returns its slot.
int addShape(Drawing &drawing, int shape, const ShapeStyle &style, QSizeF canvasTwips);
// Draws an item again as `shape` at its displayed size (its box reshaped); false for an item
// that is not a live shape.
bool redrawShape(Drawing &drawing, int slot, int shape, const ShapeStyle &style);

// ---- colour blocks and lines ----

inline constexpr int ColorBlockSampleCount = 11;
// A sample's width and height, twips.
QSizeF colorBlockSize(int sample);
// A new colour block of a sample's size filled with `color`, centred on the canvas; -1 for a
// sample that is none.
int addColorBlock(Drawing &drawing, int sample, int32_t color, QSizeF canvasTwips);
// Fills a colour block with one colour at its displayed size.
bool resetColorBlock(Drawing &drawing, int slot, int32_t color);

// ---- line and curve drawings ----

// The point list of a line or curve drawing: its figures (lines, figures or curves), each its
// points in order, in pixels of the drawing area. A curve is a start point and three points
// (two control points and an end) a segment.
struct PointList {
    std::vector<std::vector<QPoint>> figures;
    bool operator==(const PointList &) const = default;
    int pointCount() const;
};
// As the drawing file keeps it, little-endian 32-bit values: the number of figures; the highest
// index of the count list; each figure's count; the highest index of the point list; each point
// as x, then y.
QByteArray encodePointList(const PointList &list);
// Every count and index is checked against the bytes there are; a list that does not add up
// gives nothing.
std::optional<PointList> decodePointList(const QByteArray &bytes);

// The size of the drawing area, pixels.
inline constexpr QSize DrawingAreaSize(800, 600);
// A new line drawing: one line from (300, 300) to (400, 300). A new curve drawing: one curve
// (300, 300), (300, 200), (400, 200), (400, 300).
PointList newLineDrawing();
PointList newCurveDrawing();
// A line drawing's next line, and a curve drawing's next curve.
std::vector<QPoint> nextLine();
std::vector<QPoint> nextCurve();

// The drawing area's picture: the background, open lines as polylines or closed figures
// filled, or every figure as a Bezier chain (never filled), with the grid (light grey every 10
// pixels, black every 100) under a thin pen or over a thicker one.
QImage drawFigures(const PointList &list, bool curves, bool closed, QSize area, const ShapeStyle &style, bool grid);

// Makes `slot` the finished drawing: its picture, place (`areaPixels` on the canvas), kind and
// point list.
void finishDrawing(Drawing &drawing, int slot, bool curves, const PointList &list, const QImage &picture,
                   const QRect &areaPixels);

}  // namespace tansy::graphic

namespace tansy::graphic {

// ---- block colouring: gradients and textures ----

enum class GradientDirection { LeftToRight, TopToBottom, EdgeToCenter };
struct GradientSettings {
    int32_t from = 0x000000, to = 0xFFFFFF;   // 0x00BBGGRR
    int shades = 99;                          // 11, 33, 66 or 99
    GradientDirection direction = GradientDirection::TopToBottom;
    bool rainbow = false;
    int shadeWidth = 7;                       // pen width, 1 to 50
};
// The n-th of `shades` rainbow colours: red to yellow, to green and cyan, to blue; black past them.
QColor rainbowColor(int n, int shades);
// Shade `i` of a gradient.
QColor gradientShade(const GradientSettings &settings, int i);
// Draws the gradient over the whole picture (lines or circles of the shade width).
void drawGradient(QImage &picture, const GradientSettings &settings);

inline constexpr int TextureCount = 20;
// Repeats texture `n` (0 to 19) from the top-left corner over the whole picture.
void drawTexture(QImage &picture, int n, int32_t color, int penWidth);

// Gradients and textures draw over a block's picture taken at its displayed size first.
bool paintColorBlock(Drawing &drawing, int slot, const std::function<void(QImage &)> &paint);

}  // namespace tansy::graphic
