// Types its first argument, a keystroke string, into the focused window through the real X11
// keyboard, as the program does when it pastes.
#include "paste/Keysend.h"
#include "platform/Platform.h"
#include "platform/x11/X11Keyboard.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s KEYSTROKES\n", argv[0]);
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
    return 0;
}
