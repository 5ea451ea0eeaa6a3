// Types its first argument, a keystroke string, into the focused window through the real X11
// keyboard, as the program does when it pastes. With a second argument N it then runs its event
// loop for N milliseconds before it ends, as the program goes on running after a paste.
#include "paste/Keysend.h"
#include "platform/Platform.h"
#include "platform/x11/X11Keyboard.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s KEYSTROKES [MILLISECONDS_TO_RUN_ON]\n", argv[0]);
        return 2;
    }
    tansy::platform::x11::X11Keyboard keyboard;
    if (!keyboard.isOpen()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    tansy::platform::Platform p;
    p.keyboard = &keyboard;
    tansy::platform::install(p);
    tansy::paste::SendKeyString(QString::fromUtf8(argv[1]), -1);
    if (argc == 3) {
        QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt(), &app, &QCoreApplication::quit);
        app.exec();
    }
    return 0;
}
