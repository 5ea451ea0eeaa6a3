// End-to-end helper: owns the clipboard as a password manager does, offering a text together
// with "x-kde-passwordManagerHint" holding "secret". Prints "owning" once it owns the
// clipboard, then one line "served TARGET MS" for every request it answers (MS: milliseconds
// since it took the clipboard), and "lost" when
// another program takes the clipboard over. Exits after the number of seconds given as the
// first argument (30 by default), or when it loses the clipboard.
//   secret_owner [SECONDS [TEXT [--hand-over]]]
// --hand-over: when the time is up it asks the clipboard manager to take its content over
// (SAVE_TARGETS, as toolkits do on exit), serving requests meanwhile, and prints "hand-over
// done", "hand-over refused" or "hand-over unanswered" (after 10 s) before it exits.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace {
long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}
}  // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const char *text = argc > 2 ? argv[2] : "secret password 42";
    const bool handOver = argc > 3 && std::strcmp(argv[3], "--hand-over") == 0;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom plain = XInternAtom(d, "text/plain;charset=utf-8", False);
    const Atom hint = XInternAtom(d, "x-kde-passwordManagerHint", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, clipboard) != w)
        return 1;
    const long long start = nowMs();
    std::printf("owning\n");
    std::fflush(stdout);

    const Atom manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(d, "SAVE_TARGETS", False);
    const Atom saveResult = XInternAtom(d, "TANSY_TEST_SAVE_RESULT", False);
    bool handingOver = false;
    time_t end = time(nullptr) + seconds;
    for (;;) {
        if (time(nullptr) >= end) {
            if (!handOver || handingOver) {
                if (handingOver)
                    std::printf("hand-over unanswered\n");
                return 0;
            }
            // Exiting as a toolkit does: the clipboard manager is asked to take the content over.
            XConvertSelection(d, manager, saveTargets, saveResult, w, CurrentTime);
            XFlush(d);
            handingOver = true;
            end = time(nullptr) + 10;
        }
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionClear) {
            std::printf("lost\n");
            std::fflush(stdout);
            if (!handingOver)
                return 0;
            continue;
        }
        if (e.type == SelectionNotify && handingOver && e.xselection.target == saveTargets) {
            std::printf(e.xselection.property == None ? "hand-over refused\n" : "hand-over done\n");
            return 0;
        }
        if (e.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent &r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = d;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = r.property == None ? r.target : r.property;
        if (r.target == targets) {
            const Atom list[] = {targets, utf8, plain, hint};
            XChangeProperty(d, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(list), 4);
        } else if (r.target == utf8 || r.target == plain) {
            XChangeProperty(d, r.requestor, reply.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text), int(std::strlen(text)));
        } else if (r.target == hint) {
            XChangeProperty(d, r.requestor, reply.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>("secret"), 6);
        } else {
            reply.property = None;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
        XFlush(d);
        char *name = XGetAtomName(d, r.target);
        std::printf("served %s %lld\n", name ? name : "?", nowMs() - start);
        std::fflush(stdout);
        if (name)
            XFree(name);
    }
}
