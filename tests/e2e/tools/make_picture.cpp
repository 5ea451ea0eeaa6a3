// Writes a test picture: make_picture WIDTH HEIGHT PATH [KIND] (format from the extension).
// KIND: plain (default: red and blue quarters on white), deep (the same at 16 bits a channel),
// alpha (half-transparent quarters), noise (random pixels: a picture that does not compress),
// gradient (a smooth ramp).
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5)
        return 2;
    const QByteArray kind = argc == 5 ? QByteArray(argv[4]) : QByteArray("plain");
    const int w = atoi(argv[1]), h = atoi(argv[2]);
    QImage img;
    if (kind == "noise") {
        img = QImage(w, h, QImage::Format_RGB32);
        QRandomGenerator random(17);
        for (int y = 0; y < h; ++y)
            random.fillRange(reinterpret_cast<quint32 *>(img.scanLine(y)), w);
    } else if (kind == "gradient") {
        img = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgb(255 * x / w, 255 * y / h, 128);
        }
    } else {
        const QImage::Format format = kind == "deep"    ? QImage::Format_RGBA64
                                      : kind == "alpha" ? QImage::Format_ARGB32
                                                        : QImage::Format_RGB32;
        if (kind != "plain" && kind != "deep" && kind != "alpha")
            return 2;
        img = QImage(w, h, format);
        img.fill(kind == "alpha" ? QColor(255, 255, 255, 128) : QColor(Qt::white));
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, w / 2, h / 2, kind == "alpha" ? QColor(255, 0, 0, 64) : QColor(Qt::red));
        p.fillRect(w / 2, h / 2, w / 2, h / 2, Qt::blue);
        p.end();
    }
    return img.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
