// Looks into what the drawing editor wrote, for the end-to-end tests:
//   drawing_probe --items DRAWING_FILE   one line per item: "KIND WxH+X+Y TEXT" (pixels; KIND
//                                        "text" or "picture"), in item order
//   drawing_probe --records DRAWING_FILE one line per item: "KIND WxH+X+Y TRANSPARENT POINTS"
//                                        (the record's kind number, pixels, 0 or 1, the number
//                                        of points of its line or curve drawing)
//   drawing_probe --colour FILE X Y      "#rrggbb" of that pixel of the picture ("#aarrggbb"
//                                        where it is not opaque)
//   drawing_probe --size FILE            "WIDTHxHEIGHT" of a picture file or a clip's data file
//   drawing_probe --ink FILE X Y W H     the number of dark pixels in that part of the picture
// Exit 1 when the file cannot be read.
#include "graphic/ClipDrawing.h"
#include "graphic/DrawingFile.h"
#include "graphic/Shapes.h"
#include "platform/ImageLib.h"
#include "storage/FileIO.h"

#include <QColor>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

using namespace tansy;

namespace {
QImage pictureOf(const QString &path)
{
    const QImage picture = platform::decodeImage(storage::readWholeFile(path));
    return picture.isNull() ? graphic::clipPicture(path) : picture;
}
}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && (args[1] == "--items" || args[1] == "--records")) {
        const graphic::DrawingRead read = graphic::readDrawingFile(args[2], 15);
        if (!read.drawing)
            return 1;
        for (size_t i = 0; i < read.drawing->items.size(); ++i) {
            const graphic::DrawingItem &item = read.drawing->items[i];
            const QRect r = read.drawing->pixelRect(int(i));
            const QString geometry = QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
            if (args[1] == "--items") {
                std::printf("%s %s %s\n", item.isText() ? "text" : "picture", qPrintable(geometry), qPrintable(item.text));
                continue;
            }
            const std::optional<graphic::PointList> points = graphic::decodePointList(item.points);
            std::printf("%d %s %d %d\n", int(item.record.kind), qPrintable(geometry), item.record.transparent ? 1 : 0,
                        points ? points->pointCount() : 0);
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == "--colour") {
        const QImage picture = pictureOf(args[2]);
        const QPoint at(args[3].toInt(), args[4].toInt());
        if (!picture.rect().contains(at))
            return 1;
        const QColor colour = QColor::fromRgba(picture.pixel(at));
        std::printf("%s\n", qPrintable(colour.name(colour.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb)));
        return 0;
    }
    if (args.size() == 3 && args[1] == "--size") {
        const QImage picture = pictureOf(args[2]);
        if (picture.isNull())
            return 1;
        std::printf("%dx%d\n", picture.width(), picture.height());
        return 0;
    }
    if (args.size() == 7 && args[1] == "--ink") {
        const QImage picture = pictureOf(args[2]);
        if (picture.isNull())
            return 1;
        const QRect area = QRect(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt()).intersected(picture.rect());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 100)
                    ++dark;
        std::printf("%d\n", dark);
        return 0;
    }
    std::fprintf(stderr, "usage: drawing_probe --items FILE | --records FILE | --colour FILE X Y | --size FILE | --ink FILE X Y W H\n");
    return 2;
}
