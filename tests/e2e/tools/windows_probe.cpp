// End-to-end helper for the program's X11 window calls.
//   windows_probe window CAPTION SECONDS   shows a plain window with that caption
//   windows_probe find CAPTION             the window's id (0 when none)
//   windows_probe activate CAPTION         brings it to the front: "ok ID" or "fail ID"
//   windows_probe foreground               the foreground window's id
//   windows_probe minimise CAPTION | normal CAPTION
//   windows_probe screen                   "WxH DPI"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

using namespace tansy::platform;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString cmd = args[0];
    if (cmd == "window" && args.size() == 3) {
        QWidget w;
        w.setWindowTitle(args[1]);
        w.resize(300, 200);
        w.show();
        std::printf("%llu\n", (unsigned long long)w.winId());
        std::fflush(stdout);
        QTimer::singleShot(args[2].toInt() * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    x11::installX11Platform();
    Windows &win = *current().windows;
    if (cmd == "find" && args.size() == 2) {
        std::printf("%llu\n", (unsigned long long)win.findByCaption(args[1]));
        return 0;
    }
    if (cmd == "activate" && args.size() == 2) {
        WindowId w = win.findByCaption(args[1]);
        bool ok = win.bringToForeground(w);
        std::printf("%s %llu\n", ok ? "ok" : "fail", (unsigned long long)w);
        return ok ? 0 : 1;
    }
    if (cmd == "foreground") {
        std::printf("%llu\n", (unsigned long long)win.foreground());
        return 0;
    }
    if ((cmd == "minimise" || cmd == "normal") && args.size() == 2) {
        WindowId w = win.findByCaption(args[1]);
        if (!w)
            return 1;
        if (cmd == "minimise")
            win.minimise(w);
        else
            win.showNormal(w);
        return 0;
    }
    if (cmd == "screen") {
        QSize s = win.screenSize();
        std::printf("%dx%d %d\n", s.width(), s.height(), win.logicalDpiX());
        return 0;
    }
    return 2;
}
