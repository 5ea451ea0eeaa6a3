/*
 * Paints the 23 clip art pictures with QPainter on white RGB32 images and names them for the
 * chooser. It also writes the pictures as numbered GIFs and adds one from its file to a drawing.
 * drawClipArt picks a canvas size by number and hands off to small painters for arrows, digits in
 * circles, frames and callouts; clipArtName keeps the same numbering. writeClipArt and addClipArt
 * meet only through the files: one produces n.gif, the other loads it back through clipArtFile.
 */
#include "graphic/ClipArt.h"

#include "platform/ImageLib.h"
#include "startup/ProgramFiles.h"
#include "storage/FileIO.h"

#include <QDir>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace tansy::graphic {

namespace {

// Marks filled with this stay distinct from the pure white ground.
const QColor OffWhite(254, 254, 254);
const QColor Red(220, 30, 30), Green(30, 160, 60), Blue(30, 90, 210), Yellow(255, 230, 0), Orange(255, 150, 0);

// An arrow from the left edge to the right, pointing right, turned by `degrees`.
void arrow(QPainter &p, QSize size, double degrees, QColor color)
{
    p.save();
    // The shape is built around the canvas centre, so rotate() turns it in place.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(degrees);
    // On a 160 x 64 canvas half is 64/2 - 6 = 26, so the arrow runs from x -26 to its tip at 26,
    // with the 26 px head starting at 0; on 112 x 112 half is 50.
    const double half = std::min(size.width(), size.height()) / 2.0 - 6;
    QPolygonF shape;
    shape << QPointF(-half, -8) << QPointF(half - 26, -8) << QPointF(half - 26, -22) << QPointF(half, 0) << QPointF(half - 26, 22)
          << QPointF(half - 26, 8) << QPointF(-half, 8);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(color);
    p.drawPolygon(shape);
    p.restore();
}

// Digits 1 to 9 as strokes on a 3 x 5 grid (seven-segment), so that no font is needed.
void digit(QPainter &p, int d, QPointF centre, double height, QColor color)
{
    // Segments: top, upper right, lower right, bottom, lower left, upper left, middle.
    static const std::array<unsigned, 10> segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The digit is `height` tall and half as wide: its corners lie height/2 above and below the
    // centre and height/4 to each side.
    const double w = height / 2, h = height / 2;
    const QPointF tl = centre + QPointF(-w / 2, -h), tr = centre + QPointF(w / 2, -h), ml = centre + QPointF(-w / 2, 0),
                  mr = centre + QPointF(w / 2, 0), bl = centre + QPointF(-w / 2, h), br = centre + QPointF(w / 2, h);
    // The lines follow the segment order above, so bit s of a table entry draws lines[s]; `d` must
    // be 0 to 9.
    const QLineF lines[7] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}};
    p.setPen(QPen(color, height / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int s = 0; s < 7; ++s)
        if (segments[size_t(d)] & (1u << s))
            p.drawLine(lines[s]);
}

void numberInCircle(QPainter &p, QSize size, int n, QColor color)
{
    // On the 112 x 112 canvas the circle is 104 across and the digit 52 tall, stroked about 7.4 px
    // wide.
    const QRectF circle = QRectF(QPointF(4, 4), QSizeF(size) - QSizeF(8, 8));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(color);
    p.drawEllipse(circle);
    digit(p, n, circle.center(), circle.height() * 0.5, OffWhite);
}

void frame(QPainter &p, QSize size, QColor color, double radius, bool ellipse)
{
    p.setPen(QPen(color, 6));
    p.setBrush(Qt::NoBrush);
    // The 6 px pen is centred on a rectangle inset by 5 px, so the stroke reaches to 2 px from the
    // edge; a radius of 0 gives square corners.
    const QRectF r = QRectF(QPointF(5, 5), QSizeF(size) - QSizeF(10, 10));
    if (ellipse)
        p.drawEllipse(r);
    else
        p.drawRoundedRect(r, radius, radius);
}

void callout(QPainter &p, QSize size, bool round)
{
    QPainterPath body;
    // The bubble takes the top 68% of the height: on 112 x 112 it spans y 4 to about 80, leaving
    // the tail room down to y 108.
    const QRectF box(4, 4, size.width() - 8, size.height() * 0.68);
    if (round)
        body.addEllipse(box);
    else
        body.addRoundedRect(box, 10, 10);
    QPainterPath tail;
    tail.moveTo(box.left() + box.width() * 0.25, box.bottom() - 8);
    tail.lineTo(box.left() + box.width() * 0.12, size.height() - 4);
    tail.lineTo(box.left() + box.width() * 0.45, box.bottom() - 8);
    tail.closeSubpath();
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(OffWhite);
    // Uniting the tail with the body strokes a single outline, with no line across where they
    // meet.
    p.drawPath(body.united(tail));
}

}  // namespace

QImage drawClipArt(int n)
{
    if (n < 0 || n >= ClipArtCount)
        return {};
    // Arrows and bars are wide, the rest square.
    const bool wide = n <= 1 || n == 11 || n == 12;
    const bool tall = n == 2 || n == 3;
    const QSize size = wide ? QSize(160, 64) : tall ? QSize(64, 160) : QSize(112, 112);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    switch (n) {
    case 0: arrow(p, size, 0, Red); break;
    case 1: arrow(p, size, 180, Red); break;
    case 2: arrow(p, size, -90, Red); break;
    case 3: arrow(p, size, 90, Red); break;
    case 4: arrow(p, size, 45, Red); break;
    case 5: {   // check mark
        p.setPen(QPen(Green, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(18, 58) << QPointF(44, 88) << QPointF(94, 22));
        break;
    }
    case 6: {   // cross
        p.setPen(QPen(Red, 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 22), QPointF(90, 90));
        p.drawLine(QPointF(90, 22), QPointF(22, 90));
        break;
    }
    case 7: {   // star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // The ten points alternate an outer radius of 52 and an inner one of 22, 36 degrees
            // apart, starting straight up around (56, 60).
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 22 : 52;
            star << QPointF(56 + r * std::cos(a), 60 + r * std::sin(a));
        }
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Yellow);
        p.drawPolygon(star);
        break;
    }
    case 8: frame(p, size, Red, 0, false); break;
    case 9: frame(p, size, Blue, 18, false); break;
    case 10: frame(p, size, Red, 0, true); break;
    case 11:
    case 12: {   // highlighter bars
        p.setPen(Qt::NoPen);
        p.setBrush(n == 11 ? QColor(255, 240, 60) : QColor(120, 240, 120));
        p.drawRoundedRect(QRectF(4, 12, size.width() - 8, size.height() - 24), 6, 6);
        break;
    }
    case 13: callout(p, size, false); break;
    case 14: callout(p, size, true); break;
    case 22: {   // warning sign
        QPolygonF sign;
        sign << QPointF(56, 8) << QPointF(106, 100) << QPointF(6, 100);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Orange);
        p.drawPolygon(sign);
        p.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(56, 40), QPointF(56, 70));
        p.drawPoint(QPointF(56, 88));
        break;
    }
    default:   // 15 to 21: the numbers 1 to 7 in circles, red, blue and green in turn
        // Here the digit is n - 14 and the colour index is (n - 15) % 3, so 15 is red, 16 blue, 17
        // green and 18 red again.
        numberInCircle(p, size, n - 14, std::array<QColor, 3>{Red, Blue, Green}[size_t((n - 15) % 3)]);
        break;
    }
    return image;
}

QString clipArtName(int n)
{
    static const char *const names[] = {
        "Arrow pointing right", "Arrow pointing left", "Arrow pointing up", "Arrow pointing down",
        "Arrow pointing down and right", "Check mark", "Cross", "Star", "Red rectangle frame", "Blue rounded frame",
        "Red oval frame", "Yellow highlighter bar", "Green highlighter bar", "Speech callout", "Round speech callout"};
    // Only 0 to 14 have fixed names; 17, say, becomes Number 3 in a circle.
    if (n >= 0 && n < int(std::size(names)))
        return QString::fromLatin1(names[n]);
    if (n >= 15 && n <= 21)
        return QStringLiteral("Number %1 in a circle").arg(n - 14);
    return n == 22 ? QStringLiteral("Warning sign") : QString();
}

QString writeClipArt(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder ") + folder;
    for (int n = 0; n < ClipArtCount; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1.gif").arg(n));
        const QByteArray gif = platform::encodeGif(drawClipArt(n), false);
        // The first failure returns its message at once, and the files written before it stay in
        // place.
        if (gif.isEmpty() || !storage::writeFileAtomic(path, gif))
            return QStringLiteral("cannot write ") + path;
    }
    return {};
}

QString clipArtFile(int n) { return startup::programFile(QStringLiteral("ClipArt/%1.gif").arg(n)); }

int addClipArt(Drawing &drawing, int n, QSizeF canvasTwips)
{
    if (n < 0 || n >= ClipArtCount)
        return -1;
    const QImage picture = platform::loadImageFile(clipArtFile(n));
    if (picture.isNull())
        return -1;
    // The picture is converted to RGB32 before it becomes an item, and the item is marked
    // transparent so the editor keys out its white ground.
    const int slot = drawing.addPicture(picture.convertToFormat(QImage::Format_RGB32), canvasTwips);
    drawing.items[size_t(slot)].record.transparent = 1;
    return slot;
}

}  // namespace tansy::graphic
