// Owns the clipboard with an HTML fragment and its plain text, as a browser's copy does, for
// the number of seconds given as the first argument (10 by default).
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<b>Bold</b> words"));
    data->setText(QStringLiteral("Bold words"));
    QApplication::clipboard()->setMimeData(data);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
