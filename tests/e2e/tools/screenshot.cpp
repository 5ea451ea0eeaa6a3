// Saves a picture of the X screen (or of a rectangle of it) as PNG:
//   screenshot OUT.png [X Y WIDTH HEIGHT]
// or prints how many pixels of a rectangle are dark (text drawn there):
//   screenshot --ink X Y WIDTH HEIGHT
// or prints the colour most pixels of a rectangle have, as #rrggbb (a row's background):
//   screenshot --colour X Y WIDTH HEIGHT
// or prints how many pixels of a rectangle have one colour (a selection's highlight):
//   screenshot --count '#rrggbb' X Y WIDTH HEIGHT
// The pixels are read from the root window with XGetImage (Xvfb draws every window into it).
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QRgb counted = 0;
    bool colourOk = true;
    if (mode == "--count" && argc == 7) {
        counted = QString::fromLocal8Bit(argv[2]).remove(QLatin1Char('#')).toUInt(&colourOk, 16);
        argv[2] = argv[1];   // the rectangle follows as in the other modes
        ++argv;
        --argc;
    }
    if ((argc != 2 && argc != 6) || !colourOk) {
        std::fprintf(stderr, "usage: screenshot OUT.png [X Y WIDTH HEIGHT] | --ink|--colour X Y WIDTH HEIGHT"
                             " | --count '#rrggbb' X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    int x = 0, y = 0, w = attributes.width, h = attributes.height;
    if (argc == 6) {
        x = std::max(0, atoi(argv[2]));
        y = std::max(0, atoi(argv[3]));
        w = std::min(atoi(argv[4]), attributes.width - x);
        h = std::min(atoi(argv[5]), attributes.height - y);
    }
    XImage *shot = XGetImage(display, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!shot)
        return 1;
    QImage image(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(shot, col, row);
            image.setPixel(col, row, qRgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)));
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    if (QString::fromLocal8Bit(argv[1]) == "--ink") {
        int dark = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                dark += qGray(image.pixel(col, row)) < 128;
        std::printf("%d\n", dark);
        return 0;
    }
    if (mode == "--count") {
        int n = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                n += (image.pixel(col, row) & 0xFFFFFF) == counted;
        std::printf("%d\n", n);
        return 0;
    }
    if (QString::fromLocal8Bit(argv[1]) == "--colour") {
        QHash<QRgb, int> counts;
        QRgb most = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const QRgb p = image.pixel(col, row) & 0xFFFFFF;
                if (++counts[p] > counts.value(most))
                    most = p;
            }
        std::printf("#%06x\n", unsigned(most));
        return 0;
    }
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
