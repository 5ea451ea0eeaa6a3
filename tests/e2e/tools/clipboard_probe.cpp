// End-to-end helper: looks at and fills the desktop clipboard through the program's X11
// clipboard, the way the program's Parts do.
//   clipboard_probe list              "id name size" per format, in the clipboard's order
//                                     (name "-" for predefined formats, size -1 for no data)
//   clipboard_probe dump ID|NAME      the format's bytes on stdout
//   clipboard_probe text              the toolkit text, then "elapsed_ms N" on stderr
//   clipboard_probe copy SECONDS      reads every format, puts them all back (empty, set,
//                                     close), prints "ready" and keeps the content SECONDS
//   clipboard_probe mark SECONDS      adds "TansyV6" and "Hopdrop" holding "ok" to what is there
//   clipboard_probe set SECONDS       empties and sets text, HTML, a file list, a custom format
//   clipboard_probe png W H FILE      writes a test picture (for xclip -t image/png)
//   clipboard_probe qt [FORMAT...]    Qt's own view (no guard): formats, sizes, elapsed time
//   clipboard_probe qtimage W H SECONDS  owns a W x H picture through Qt, as Qt programs do
//                                     (a dozen image targets), then prints "ready"
#include "platform/ClipboardMapping.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <cstdio>

using namespace tansy::platform;

namespace {

void serve(int seconds)
{
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    qApp->exec();
}

FormatId idOf(Clipboard &cb, const QString &arg)
{
    bool ok = false;
    FormatId id = arg.toUInt(&ok, 0);
    return ok ? id : cb.registerFormat(arg);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: clipboard_probe list|dump|text|copy|mark|set|png ...\n");
        return 2;
    }
    const QString cmd = args[0];
    if (cmd == "png" && args.size() == 4) {
        QImage img(args[1].toInt(), args[2].toInt(), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x * 40 % 256, y * 70 % 256, 128));
        return img.save(args[3], "PNG") ? 0 : 1;
    }

    if (cmd == "qtimage" && args.size() == 4) {
        QImage img(args[1].toInt(), args[2].toInt(), QImage::Format_RGB32);
        img.fill(qRgb(30, 120, 200));
        QGuiApplication::clipboard()->setImage(img);
        serve(args[3].toInt());
        return 0;
    }
    if (cmd == "qt") {
        // Qt's own clipboard, without the program's guard: formats and the time they took.
        QElapsedTimer t;
        t.start();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        const QStringList formats = mime ? mime->formats() : QStringList();
        std::printf("%s\n", qPrintable(formats.join(' ')));
        for (const QString &f : args.mid(1))
            std::printf("%s %lld\n", qPrintable(f), (long long)mime->data(f).size());
        std::fprintf(stderr, "elapsed_ms %lld\n", (long long)t.elapsed());
        return 0;
    }
    x11::installX11Platform();
    Clipboard &cb = *current().clipboard;
    QElapsedTimer timer;
    timer.start();

    if (cmd == "list") {
        if (!cb.open())
            return 1;
        for (FormatId id : cb.formats()) {
            auto data = cb.data(id);
            QString name = cb.formatName(id);
            std::printf("%u %s %lld\n", id, name.isEmpty() ? "-" : qPrintable(name),
                        data ? (long long)data->size() : -1LL);
        }
        cb.close();
        std::fprintf(stderr, "elapsed_ms %lld\n", (long long)timer.elapsed());
        return 0;
    }
    if (cmd == "dump" && args.size() == 2) {
        cb.open();
        auto data = cb.data(idOf(cb, args[1]));
        cb.close();
        if (!data)
            return 1;
        std::fwrite(data->constData(), 1, data->size(), stdout);
        return 0;
    }
    if (cmd == "text") {
        const QString t = cb.text();
        std::printf("%s\n", qPrintable(t));
        std::fprintf(stderr, "elapsed_ms %lld\n", (long long)timer.elapsed());
        return 0;
    }
    const int seconds = args.size() > 1 ? args[1].toInt() : 30;
    if (cmd == "copy") {
        struct Item {
            FormatId id;
            QByteArray bytes;
        };
        std::vector<Item> items;
        cb.open();
        for (FormatId id : cb.formats())
            if (auto d = cb.data(id))
                items.push_back({id, *d});
        cb.close();
        cb.open();
        cb.empty();
        for (const Item &i : items)
            cb.setData(i.id, i.bytes);
        cb.close();
        serve(seconds);
        return 0;
    }
    if (cmd == "mark") {
        cb.open();
        cb.setData(cb.registerFormat("TansyV6"), "ok");
        cb.setData(cb.registerFormat("Hopdrop"), "ok");
        cb.close();
        serve(seconds);
        return 0;
    }
    if (cmd == "set") {
        using namespace tansy::platform::mapping;
        cb.open();
        cb.empty();
        cb.setData(CF_UNICODETEXT, unicodeText(QString::fromUtf8("h\xc3\xa9llo")));
        cb.setData(CF_LOCALE, localeId());
        cb.setData(cb.registerFormat("HTML Format"), buildHtmlFormat("<b>bold</b>"));
        cb.setData(CF_HDROP, buildDropFiles({"/tmp/a b.txt"}));
        cb.setData(cb.registerFormat("application/x-tansy-test"), "xyz");
        cb.setData(cb.registerFormat("TansyV6"), "ok");
        cb.close();
        serve(seconds);
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
