/*
 * Builds and repaints the picture items of a Drawing: outline shapes, solid colour blocks and line
 * or curve drawings, plus gradients and textures painted onto colour blocks. New shapes and blocks
 * are placed through addCentred, which converts picture pixels to twips with the drawing's
 * twipsPerPixel and centres the item on the canvas. Each redraw renders a fresh QImage at the
 * item's displayed pixel size (pixelRect) and hands it to Drawing::takePicture. Line and curve
 * drawings keep their points as a flat long-integer stream from encodePointList, which
 * decodePointList checks strictly before rebuilding the figures.
 */
#include "graphic/Shapes.h"

#include "storage/FileIO.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tansy::graphic {

namespace {

// Height-to-width ratio of an equilateral triangle, about 0.866, so a 100-pixel-wide triangle or
// hexagon box is 87 pixels high.
const double Cos30 = std::cos(std::numbers::pi / 6);

// Shapes whose box is forced square by shapeBox, taking the width as the side.
bool isSquareKind(int shape)
{
    return shape == ShapeSquare || shape == ShapeRoundedSquare || shape == ShapeCircle || shape == ShapeRightTriangle ||
           shape == ShapeArrowhead || shape == ShapeOctagon;
}

// Shapes that are widened to 3:2 by shapeBox when they arrive with a square box.
bool isWideKind(int shape)
{
    return shape == ShapeRectangle || shape == ShapeRoundedRectangle || shape == ShapeCapsule || shape == ShapeEllipse;
}

// Snaps each vertex through Rounded so polygon edges land on whole pixel coordinates.
QPolygonF polygon(std::initializer_list<QPointF> points)
{
    QPolygonF out;
    for (QPointF p : points)
        out << QPointF(Rounded(p.x()), Rounded(p.y()));
    return out;
}

// A new item of a picture, centred on the canvas, on top.
int addCentred(Drawing &d, ItemKind kind, QImage picture, QSizeF canvasTwips)
{
    // Width and height are stored in twips as picture pixels times twipsPerPixel, and the natural
    // size starts equal to the shown size; a 200-pixel picture at 15 twips per pixel on a
    // 12000-twip canvas gets width 3000 and left 4500.
    DrawingItem item;
    const float tpp = float(d.twipsPerPixel());
    PicItem &r = item.record;
    r.kind = int16_t(kind);
    r.rotation = NeverRotated;
    r.width = r.naturalWidth = float(picture.width()) * tpp;
    r.height = r.naturalHeight = float(picture.height()) * tpp;
    r.left = float(canvasTwips.width() - r.width) / 2;
    r.top = float(canvasTwips.height() - r.height) / 2;
    item.picture = std::move(picture);
    return d.addItem(std::move(item));
}

QImage filled(QSize size, int32_t color)
{
    // The size is raised to at least 1x1 so a zero-sized area still yields a picture; the fill is
    // skipped if allocation failed, and callers test isNull.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(fromBgr(color));
    return image;
}

// Grid lines every 10 pixels, grey except every 100th, which is black, as a measuring aid behind
// or over a point drawing.
void drawGrid(QPainter &p, QSize area)
{
    p.setBrush(Qt::NoBrush);
    for (int x = 0; x < area.width(); x += 10) {
        p.setPen(QPen(x % 100 == 0 ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0), 1));
        p.drawLine(x, 0, x, area.height() - 1);
    }
    for (int y = 0; y < area.height(); y += 10) {
        p.setPen(QPen(y % 100 == 0 ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0), 1));
        p.drawLine(0, y, area.width() - 1, y);
    }
}

}  // namespace

// ---- shapes ------------------------------------------------------------------------------------

QString shapeName(int shape)
{
    static const char *const names[ShapeCount] = {"Square", "Rectangle", "Rounded Square", "Rounded Rectangle", "Capsule",
                                                  "Circle", "Ellipse", "Triangle", "Right Triangle", "Arrowhead",
                                                  "Hexagon", "Octagon", "Pentagon", "Star"};
    // Any number outside the table gives an empty name rather than reading past it.
    return shape >= 0 && shape < ShapeCount ? QString::fromLatin1(names[shape]) : QString();
}

QSize shapeBox(int shape, QSize box, int penWidth)
{
    // Each side is at least 1 pixel before any ratio is applied.
    int w = std::max(1, box.width()), h = std::max(1, box.height());
    if (isSquareKind(shape)) {
        h = w;
    } else if (isWideKind(shape)) {
        // Only an exactly square box is widened, so a rectangle the user already stretched keeps
        // its proportions; 200x200 becomes 300x200.
        if (h == w)
            w = Rounded(1.5 * w);
    } else if (shape == ShapeTriangle || shape == ShapeHexagon) {
        h = Rounded(w * Cos30);
    } else if (shape == ShapePentagon || shape == ShapeStar) {
        // Pentagons and stars use a 40 by 36 grid, so 200 wide gives 180 high; a pentagon with a
        // 1-pixel pen gets one extra row.
        h = Rounded(w * 36.0 / 40.0) + (shape == ShapePentagon && penWidth == 1 ? 1 : 0);
    }
    // Width and height are capped separately, so a capped box need not keep the shape's ratio.
    return {std::min(w, LargestItemPixels), std::clamp(h, 1, LargestItemPixels)};
}

QImage drawShape(int shape, QSize box, const ShapeStyle &style)
{
    QImage image = filled(box, style.background);
    if (image.isNull())
        return image;
    // W and H are pixel counts, Wp and Hp the last pixel coordinate on each axis.
    const double W = image.width(), H = image.height(), Wp = W - 1, Hp = H - 1;
    const int hp = style.penWidth / 2;
    // The outline is inset by half the pen plus a 10-pixel margin so a wide pen stays inside the
    // picture; a 4-pixel pen gives a = 12.
    const double h = hp, a = hp + 10;
    QPainter p(&image);
    p.setPen(QPen(fromBgr(style.line), style.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fromBgr(style.fill));
    const QRectF inset(QPointF(a, a), QPointF(W - a, H - a));
    switch (shape) {
    case ShapeSquare:
    case ShapeRectangle: p.drawRect(inset); break;
    // The rounded square and circle take both corners from H, so they fill an H by H square from
    // the top-left even if the picture is wider.
    case ShapeRoundedSquare: p.drawRoundedRect(QRectF(QPointF(a, a), QPointF(H - a, H - a)), H / 4, H / 4); break;
    case ShapeRoundedRectangle: p.drawRoundedRect(inset, H / 4, H / 4); break;
    case ShapeCapsule: {
        // A corner radius of half the shorter side, less the margin, makes the short ends fully
        // round; it is kept at zero or more for tiny boxes.
        const double corner = std::max(0.0, (std::min(W, H) - 10) / 2);
        p.drawRoundedRect(inset, corner, corner);
        break;
    }
    case ShapeCircle: p.drawEllipse(QRectF(QPointF(a, a), QPointF(H - a, H - a))); break;
    case ShapeEllipse: p.drawEllipse(inset); break;
    case ShapeTriangle: p.drawPolygon(polygon({{Wp / 2, a}, {Wp - a, Hp - a}, {a, Hp - a}})); break;
    case ShapeRightTriangle: p.drawPolygon(polygon({{a, a}, {Wp - a, Hp - a}, {a, Hp - a}})); break;
    // The fourth point is the notch at the middle of the base, pulled up to three quarters of the
    // height less the margin.
    case ShapeArrowhead: p.drawPolygon(polygon({{Wp / 2, a}, {Wp - a, Hp - a}, {Wp / 2, 0.75 * Hp - 10}, {a, Hp - a}})); break;
    case ShapeHexagon: {
        // q is a quarter of the width inside the pen, placing the top and bottom edges between the
        // first and third quarters; the extra 3 and 12 pixels pull the vertices inward.
        const double q = (Wp - 2 * h) / 4;
        p.drawPolygon(polygon({{h + q + 3, h + 12}, {h + 3 * q - 3, h + 12}, {Wp - h - 12, Hp / 2}, {h + 3 * q - 3, Hp - h - 12},
                               {h + q + 3, Hp - h - 12}, {h + 12, Hp / 2}}));
        break;
    }
    case ShapeOctagon: {
        // The inner width is cut into 17 parts, with corners at 5 and 12 parts, giving a 5:7:5
        // split on each side.
        const double e = (Wp - 2 * h) / 17, s = 5 * e + h, t = s + 7 * e;
        p.drawPolygon(polygon({{s, h}, {t, h}, {Wp - h, s}, {Wp - h, t}, {t, Hp - h}, {s, Hp - h}, {h, t}, {h, s}}));
        break;
    }
    case ShapePentagon:
    case ShapeStar: {
        // One grid unit per axis maps the 40 by 36 design grid onto the area inside half the pen.
        const double x = (W - 2 * h) / 40, y = (H - 2 * h) / 36;
        const auto at = [&](double px, double py) { return QPointF(px * x + h, py * y + h); };
        if (shape == ShapePentagon)
            p.drawPolygon(polygon({at(20, 0), at(40, 14), at(33, 36), at(7, 36), at(0, 14)}));
        else
            p.drawPolygon(polygon({at(20, 0), at(25, 14), at(40, 14), at(28, 22), at(33, 36), at(20, 27), at(7, 36), at(12, 22),
                                   at(0, 14), at(15, 14)}));
        break;
    }
    // An unknown shape number leaves only the background fill.
    default: break;
    }
    return image;
}

int addShape(Drawing &d, int shape, const ShapeStyle &style, QSizeF canvasTwips)
{
    // A square placeholder of the background colour is added first so addCentred can size and
    // place the item, then redrawShape paints the real shape at the box that fits it;
    // redrawShape's result is not checked and the slot is returned either way.
    const int side = Rounded(NewShapeTwips / d.twipsPerPixel());
    const int slot = addCentred(d, ItemKind::Shape, filled(QSize(side, side), style.background), canvasTwips);
    redrawShape(d, slot, shape, style);
    return slot;
}

bool redrawShape(Drawing &d, int slot, int shape, const ShapeStyle &style)
{
    // Refuses dead slots, items that are not shapes and shape numbers outside the name table.
    if (!d.isLive(slot) || d.items[size_t(slot)].record.kind != int16_t(ItemKind::Shape) || shape < 0 || shape >= ShapeCount)
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    const QRect shown = d.pixelRect(slot);
    // The box comes from the displayed rectangle, so a resized shape is redrawn at its new size,
    // adjusted to the shape's ratio.
    QImage picture = drawShape(shape, shapeBox(shape, shown.size(), style.penWidth), style);
    if (picture.isNull())
        return false;
    d.takePicture(item, std::move(picture));
    return true;
}

// ---- colour blocks -----------------------------------------------------------------------------

QSizeF colorBlockSize(int sample)
{
    // Block sizes in twips, indexed by sample number.
    static const QSizeF sizes[ColorBlockSampleCount] = {{6360, 6360}, {6360, 60}, {60, 6360}, {4440, 2340}, {4440, 60}, {60, 2340},
                                                        {4440, 4440}, {60, 4440}, {6360, 420}, {4440, 420}, {1848, 420}};
    // An out-of-range sample gives an empty size, which addColorBlock turns into -1.
    return sample >= 0 && sample < ColorBlockSampleCount ? sizes[sample] : QSizeF();
}

int addColorBlock(Drawing &d, int sample, int32_t color, QSizeF canvasTwips)
{
    const QSizeF twips = colorBlockSize(sample);
    if (twips.isEmpty())
        return -1;
    // Each side is converted to pixels and kept at least 1, so a 60-twip strip at 15 twips per
    // pixel becomes 4 pixels.
    const QSize pixels(std::max(1, Rounded(twips.width() / d.twipsPerPixel())), std::max(1, Rounded(twips.height() / d.twipsPerPixel())));
    return addCentred(d, ItemKind::ColorBlock, filled(pixels, color), canvasTwips);
}

bool resetColorBlock(Drawing &d, int slot, int32_t color)
{
    if (!d.isLive(slot) || d.items[size_t(slot)].record.kind != int16_t(ItemKind::ColorBlock))
        return false;
    // Refilled at the displayed size, so a stretched block is repainted at its stretched size.
    QImage picture = filled(d.pixelRect(slot).size(), color);
    if (picture.isNull())
        return false;
    d.takePicture(d.items[size_t(slot)], std::move(picture));
    return true;
}

// ---- point lists -------------------------------------------------------------------------------

int PointList::pointCount() const
{
    // Total points across all figures, used for the point header of the encoding.
    int n = 0;
    for (const auto &figure : figures)
        n += int(figure.size());
    return n;
}

// Writes figure count, highest figure index, one count per figure, highest point index, then x and
// y per point; one figure of two points becomes 1, 0, 2, 1, 300, 300, 400, 300.
QByteArray encodePointList(const PointList &list)
{
    storage::ByteWriter out;
    out.writeLong(int32_t(list.figures.size()));
    out.writeLong(int32_t(list.figures.size()) - 1);
    for (const auto &figure : list.figures)
        out.writeLong(int32_t(figure.size()));
    out.writeLong(list.pointCount() - 1);
    for (const auto &figure : list.figures)
        for (QPoint p : figure) {
            out.writeLong(p.x());
            out.writeLong(p.y());
        }
    return out.bytes();
}

std::optional<PointList> decodePointList(const QByteArray &bytes)
{
    storage::ByteReader in(bytes);
    const int32_t figureCount = in.readLong(), highestCount = in.readLong();
    // The count table must fit in the bytes left, at four bytes a value, before any is read, so a
    // huge count cannot cause a large allocation; a zero figure count, which an empty list
    // encodes, is refused.
    if (!in.ok() || figureCount < 1 || highestCount < 0 || qint64(highestCount) + 1 > in.remaining() / 4)
        return std::nullopt;
    std::vector<int32_t> counts;
    for (int32_t i = 0; i <= highestCount; ++i)
        counts.push_back(in.readLong());
    const int32_t highestPoint = in.readLong();
    // Exactly highestPoint + 1 pairs of eight bytes must remain, with nothing left over.
    if (!in.ok() || highestPoint < 0 || qint64(highestPoint) + 1 != in.remaining() / 8 || in.remaining() % 8 != 0)
        return std::nullopt;
    const qint64 total = qint64(highestPoint) + 1;
    // Each figure needs at least one point, so more figures than points is refused.
    if (figureCount > total)
        return std::nullopt;
    // Each figure its count; the last one's count may be 0 (not yet closed): the points left.
    PointList list;
    qint64 used = 0;
    for (int32_t f = 0; f < figureCount; ++f) {
        // Figures beyond the stored count table take 0, which only the last figure may use.
        qint64 count = f < int32_t(counts.size()) ? counts[size_t(f)] : 0;
        if (count == 0 && f == figureCount - 1)
            count = total - used;
        // With total 5 and counts 2 and 0, the first figure takes 2 points and the last takes the
        // remaining 3; any count past the points left is refused.
        if (count < 1 || count > total - used)
            return std::nullopt;
        std::vector<QPoint> figure;
        for (qint64 i = 0; i < count; ++i) {
            const int32_t x = in.readLong(), y = in.readLong();
            figure.emplace_back(x, y);
        }
        used += count;
        list.figures.push_back(std::move(figure));
    }
    // Rejects streams whose figures do not use every point.
    if (used != total)
        return std::nullopt;
    return list;
}

PointList newLineDrawing() { return PointList{{{QPoint(300, 300), QPoint(400, 300)}}}; }

// A curve figure is a start point plus groups of three, matching what drawFigures reads.
PointList newCurveDrawing() { return PointList{{{QPoint(300, 300), QPoint(300, 200), QPoint(400, 200), QPoint(400, 300)}}}; }

std::vector<QPoint> nextLine() { return {QPoint(300, 50), QPoint(400, 50)}; }

std::vector<QPoint> nextCurve() { return {QPoint(300, 100), QPoint(300, 50), QPoint(400, 50), QPoint(400, 100)}; }

QImage drawFigures(const PointList &list, bool curves, bool closed, QSize area, const ShapeStyle &style, bool grid)
{
    QImage image = filled(area, style.background);
    if (image.isNull())
        return image;
    QPainter p(&image);
    // With a pen of 1 pixel or less the grid goes underneath; with a wider pen it is drawn after
    // the figures, on top.
    const bool gridFirst = style.penWidth <= 1;
    if (grid && gridFirst)
        drawGrid(p, area);
    p.setPen(QPen(fromBgr(style.line), style.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto &figure : list.figures) {
        if (figure.empty())
            continue;
        if (curves) {
            // A Bezier chain: the start, then three points a segment; never filled.
            QPainterPath path(figure.front());
            // Only complete groups of three are drawn; with 6 points one segment uses points 1 to
            // 3 and points 4 and 5 are left out.
            for (size_t i = 1; i + 2 < figure.size(); i += 3)
                path.cubicTo(figure[i], figure[i + 1], figure[i + 2]);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        } else if (closed) {
            p.setBrush(fromBgr(style.fill));
            // Closed straight figures are filled with the style's fill colour; open ones are drawn
            // as polylines with no brush.
            p.drawPolygon(figure.data(), int(figure.size()));
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(figure.data(), int(figure.size()));
        }
    }
    if (grid && !gridFirst)
        drawGrid(p, area);
    return image;
}

void finishDrawing(Drawing &d, int slot, bool curves, const PointList &list, const QImage &picture, const QRect &areaPixels)
{
    // A dead slot is left alone.
    if (!d.isLive(slot))
        return;
    DrawingItem &item = d.items[size_t(slot)];
    d.takePicture(item, picture);
    const float tpp = float(d.twipsPerPixel());
    // The area's pixel origin becomes the item's position in twips; the item kind follows the
    // curves flag.
    item.record.left = float(areaPixels.x()) * tpp;
    item.record.top = float(areaPixels.y()) * tpp;
    item.record.kind = int16_t(curves ? ItemKind::CurveDrawing : ItemKind::LineDrawing);
    item.record.rotation = NeverRotated;
    // The points are stored in encoded form, readable again through decodePointList.
    item.points = encodePointList(list);
}

}  // namespace tansy::graphic

namespace tansy::graphic {

// ---- block colouring ---------------------------------------------------------------------------

QColor rainbowColor(int n, int shades)
{
    // Shades are split into three bands of b each: red to yellow, then toward cyan, then toward
    // blue; with 12 shades b = 4 and each step is 63.75.
    const int b = std::max(1, Rounded(shades / 3.0));
    const double x = 255.0 / b;
    const auto c = [](double v) { return std::clamp(Rounded(v), 0, 255); };
    // For 12 shades, n = 3 gives green 191.25 before rounding; any n outside 0 to shades - 1 gives
    // black.
    if (n >= 0 && n < b)
        return QColor(255, c(x * n), 0);
    if (n >= b && n < 2 * b)
        return QColor(c(255 - x * (n - b + 1)), 255, c(x * (n - b + 1)));
    if (n >= 2 * b && n < shades)
        return QColor(0, c(255 - x * (n - 2 * b + 1)), 255);
    return QColor(Qt::black);
}

QColor gradientShade(const GradientSettings &s, int i)
{
    if (s.rainbow)
        return rainbowColor(i, s.shades);
    const QColor from = fromBgr(s.from), to = fromBgr(s.to);
    const int shades = std::max(1, s.shades);
    // Linear blend from the start colour to the end one, reaching it at i = shades; red 0 to 255
    // over 10 shades is 127.5 at i = 5 before rounding, and clamping covers i past shades.
    const auto channel = [&](int a, int b) { return std::clamp(Rounded(a + double(b - a) / shades * i), 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

void drawGradient(QImage &picture, const GradientSettings &s)
{
    if (picture.isNull())
        return;
    QPainter p(&picture);
    // At least two shades, since the linear spacing divides by shades - 1.
    const int shades = std::max(2, s.shades);
    const double w = picture.width(), h = picture.height();
    // The pen width is kept between 1 and 50 pixels with flat caps, so each band is a straight
    // stroke.
    const auto pen = [&](int i) { return QPen(gradientShade(s, i), std::clamp(s.shadeWidth, 1, 50), Qt::SolidLine, Qt::FlatCap); };
    p.setBrush(Qt::NoBrush);
    if (s.direction == GradientDirection::EdgeToCenter) {
        const QPointF centre(w / 2, h / 2);
        // Circles start at half the diagonal so the first covers the corners; a 300x400 picture
        // with 10 shades draws radii 250, 225, down to 25, each smaller one on top.
        const int r = Rounded(std::hypot(w, h) / 2);
        for (int i = 0; i < shades; ++i) {
            p.setPen(pen(i));
            const double radius = std::max(1.0, r - double(r) / shades * i);
            p.drawEllipse(centre, radius, radius);
        }
        return;
    }
    // A scale of 0 to shades - 1 across the picture: line i at i / (shades - 1) of the way.
    for (int i = 0; i <= shades; ++i) {
        p.setPen(pen(i));
        if (s.direction == GradientDirection::TopToBottom) {
            // With 10 shades and a 90-pixel height, lines fall at 0, 10, 20 and so on.
            const double y = i * h / (shades - 1);
            p.drawLine(QPointF(0, y), QPointF(w, y));
        } else {
            const double x = i * w / (shades - 1);
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        }
    }
}

void drawTexture(QImage &picture, int n, int32_t color, int penWidth)
{
    // Texture numbers outside 0 to TextureCount - 1 leave the picture unchanged.
    if (picture.isNull() || n < 0 || n >= TextureCount)
        return;
    QPainter p(&picture);
    p.setPen(QPen(fromBgr(color), std::max(1, penWidth), Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    const int w = picture.width(), h = picture.height();
    const auto bezier = [&p](QPointF a, QPointF b, QPointF c, QPointF d) {
        QPainterPath path(a);
        path.cubicTo(b, c, d);
        p.drawPath(path);
    };
    if (n <= 4) {
        // Textures 0 to 4 are dot grids spaced 3 to 7 pixels.
        const int step = n + 3;
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w; x += step)
                p.drawPoint(x, y);
    } else if (n <= 9) {
        // Textures 5 to 9 place a four-pixel diagonal dash on a grid spaced n pixels.
        for (int y = 0; y < h; y += n)
            for (int x = 0; x < w; x += n)
                for (int k = 0; k < 4; ++k)
                    p.drawPoint(x + k, y + k);
    } else if (n <= 14) {
        // Textures 10 to 14 are circles spaced 6 to 10 pixels with radii 3 to 7.
        const int step = n - 4, radius = n - 7;
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w; x += step)
                p.drawEllipse(QPoint(x, y), radius, radius);
    } else if (n == 19) {
        // Texture 19 draws rows 5 pixels apart of 10-pixel runs with a rising tick, each row
        // shifted by half a run.
        bool shifted = true;
        for (int y = 0; y < h; y += 5, shifted = !shifted)
            for (int x = shifted ? -5 : 0; x < w; x += 10)
                p.drawPolyline(QPolygonF() << QPointF(x, y) << QPointF(x + 10, y) << QPointF(x + 10, y - 5));
    } else {
        // The remaining numbers tile one cubic curve per cell: 15 on 15x15 cells, 17 on 15 wide by
        // 13 high, and others on 20x20.
        const int rowStep = n == 15 ? 15 : n == 17 ? 13 : 20, step = n == 17 || n == 15 ? 15 : 20;
        for (int y = 0; y < h; y += rowStep)
            for (int x = 0; x < w; x += step) {
                if (n == 15)
                    bezier(QPointF(x, y + 15), QPointF(x, y + 15), QPointF(x, y), QPointF(x + 15, y));
                else if (n == 16)
                    bezier(QPointF(x, y + 20), QPointF(x - 10, y + 10), QPointF(x, y - 10), QPointF(x + 20, y));
                else if (n == 17)
                    bezier(QPointF(x, y + 15), QPointF(x, y + 10), QPointF(x - 30, y + 15), QPointF(x + 15, y + 2));
                else
                    bezier(QPointF(x, y), QPointF(x - 10, y + 20), QPointF(x + 16, y + 4), QPointF(x + 20, y));
            }
    }
}

bool paintColorBlock(Drawing &d, int slot, const std::function<void(QImage &)> &paint)
{
    // Only live colour blocks can be painted.
    if (!d.isLive(slot) || d.items[size_t(slot)].record.kind != int16_t(ItemKind::ColorBlock))
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    // First the picture as it is shown: a stretched block is fixed at its displayed size.
    QImage picture = item.picture.scaled(d.pixelRect(slot).size().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    // The callback, such as a gradient or texture painter, draws on the RGB32 copy before it
    // replaces the item's picture.
    paint(picture);
    d.takePicture(item, std::move(picture));
    return true;
}

}  // namespace tansy::graphic
