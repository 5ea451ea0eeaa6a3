// Pastes one clip data file into a window through the real X11 desktop, as a release on the
// clip's row does: the paste engine places the clip, marks it, activates the window and types
// the paste keystroke. It stays the clipboard's owner afterwards (until it is ended), so the
// target and the test can read what it placed.
//
//   paste_driver DATA_FILE WINDOW_ID DATA_FOLDER SETTINGS_FOLDER [REDUCE_INCHES]
//
// Prints "pasted <OL file or ->" when done. With REDUCE_INCHES the picture copy is reduced to
// that width; without it there is no reduction.
#include "capture/MarkClipboard.h"
#include "paste/PasteEngine.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
struct Host : tansy::paste::PasteHost {
    tansy::platform::WindowId target = 0;
    tansy::platform::WindowId pasteTarget() override { return target; }
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: %s DATA_FILE WINDOW_ID DATA_FOLDER SETTINGS_FOLDER [REDUCE_INCHES]\n", argv[0]);
        return 2;
    }
    using namespace tansy;
    platform::x11::installX11Platform();
    if (!platform::x11::sharedDisplay()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Environment &e = env();
    e.profileFolder = QDir::homePath();
    e.dataFolder = QDir(args[3]).absolutePath() + QLatin1Char('/');
    e.defaultDataFolder = QDir(args[4]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(e.defaultDataFolder);
    settings() = Settings();
    if (args.size() > 5) {
        settings().ReduceUnits = 0;
        settings().ReduceWidth = args[5].toFloat();
    } else {
        settings().ReduceUnits = 2;
    }
    capture::registerClipFormats();

    Host host;
    host.target = args[2].toULongLong();
    paste::PasteEngine engine(host);
    engine.PasteDirect = true;
    engine.PasteClip(args[1]);
    const QString ol = e.dataFolder + QStringLiteral("OL%1.jpg").arg(settings().ImageFileCounter);
    std::printf("pasted %s\n", QFileInfo::exists(ol) ? ol.toUtf8().constData() : "-");
    std::fflush(stdout);
    return app.exec();
}
