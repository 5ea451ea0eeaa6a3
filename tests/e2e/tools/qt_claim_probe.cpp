// qt_claim_probe [--refresh] CMD...: shows whether Qt's claim of the clipboard holds after
// another program claimed it while Qt handled no events. It lets Qt take the server's time,
// runs CMD (it is expected to claim the clipboard) without handling any event meanwhile, then
// claims the clipboard through Qt, after handing Qt the server's time again with --refresh.
// Prints "owner" when the claim held, "not owner" when the X server ignored it.
#include "platform/x11/QtServerTime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

using namespace tansy::platform::x11;

// The clipboard's owner as the X server sees it (Qt's own answer trusts its last claim).
xcb_window_t clipboardOwner(xcb_connection_t *c)
{
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    xcb_get_selection_owner_reply_t *owner =
        atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr) : nullptr;
    const xcb_window_t window = owner ? owner->owner : XCB_NONE;
    free(owner);
    free(atom);
    return window;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int first = 1;
    const bool refresh = argc > 1 && std::strcmp(argv[1], "--refresh") == 0;
    if (refresh)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: qt_claim_probe [--refresh] CMD...\n");
        return 2;
    }
    std::string command;
    for (int i = first; i < argc; ++i)
        command += std::string(i > first ? " '" : "'") + argv[i] + "'";
    command += " </dev/null >/dev/null 2>&1";   // a claimer that stays behind keeps no pipe of ours open

    if (!bringQtServerTimeUpToDate(5000)) {
        std::fprintf(stderr, "qt_claim_probe: Qt did not take the server's time\n");
        return 1;
    }
    QThread::msleep(20);   // the other claim comes strictly later on the server's clock
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "qt_claim_probe: the command failed: %s\n", command.c_str());
        return 1;
    }
    QThread::msleep(20);
    if (refresh && !bringQtServerTimeUpToDate(5000)) {
        std::fprintf(stderr, "qt_claim_probe: Qt did not take the server's time again\n");
        return 1;
    }
    xcb_connection_t *c = app.nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t other = clipboardOwner(c);
    QGuiApplication::clipboard()->setText(QStringLiteral("claimed by the probe"));
    const xcb_window_t now = clipboardOwner(c);
    std::printf("%s\n", now != XCB_NONE && now != other ? "owner" : "not owner");
    return 0;
}
