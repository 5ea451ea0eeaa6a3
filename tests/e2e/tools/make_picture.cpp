// Writes a test picture: make_picture WIDTH HEIGHT PATH (format from the extension).
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QImage img(atoi(argv[1]), atoi(argv[2]), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, img.width() / 2, img.height() / 2, Qt::red);
    p.fillRect(img.width() / 2, img.height() / 2, img.width() / 2, img.height() / 2, Qt::blue);
    p.end();
    return img.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
