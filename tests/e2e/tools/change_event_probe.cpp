// End-to-end helper: whether a clipboard change event reaches the program's listener when
// another part of the program made a round trip on the backend's connection after the event
// had arrived (as the pointer watch does several times a second), so that the round trip, not
// the event loop, read the event off the socket.
//   change_event_probe ROUNDS   claims the clipboard from a second connection ROUNDS times,
//                               each time followed by a round trip on the backend's connection;
//                               prints "seen N of ROUNDS" and fails unless every change was
//                               heard within 2 s, with nothing else to wake the event loop.
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>

using namespace tansy::platform;

int main(int argc, char **argv)
{
    // No toolkit connection of its own: nothing but the backend's connection wakes the loop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    x11::installX11Platform();
    Display *other = XOpenDisplay(nullptr);
    if (!x11::sharedDisplay() || !other || rounds <= 0) {
        std::fprintf(stderr, "usage: change_event_probe ROUNDS (with a display)\n");
        return 2;
    }
    const Window owners[2] = {XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0),
                              XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0)};
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);

    int heard = 0;
    QEventLoop loop;
    if (!current().clipboard->notifyChanges([&] {
            ++heard;
            loop.quit();
        })) {
        std::fprintf(stderr, "no change events on this display\n");
        return 2;
    }
    // Whatever the start-up left on the connection is handled first.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    heard = 0;

    int seen = 0;
    for (int i = 0; i < rounds; ++i) {
        // The claim is made and the server has sent its change event before the round trip.
        XSetSelectionOwner(other, clipboard, owners[i % 2], CurrentTime);
        XSync(other, False);
        current().windows->cursorPos();   // a round trip on the backend's connection
        const int before = heard;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(2000);
        loop.exec();
        if (heard > before)
            ++seen;
    }
    std::printf("seen %d of %d\n", seen, rounds);
    XCloseDisplay(other);
    return seen == rounds ? 0 : 1;
}
