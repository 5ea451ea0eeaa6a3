/*
 * Tracks whether other clients have read the events sent to them, using _NET_WM_PING on a private
 * Xlib connection opened on first use. Each ping round raises a serial number, sends one
 * ClientMessage to each target, and selects structure events on the root window so echoed answers
 * arrive. answered drains the queue and removes the windows whose echo carries the current serial.
 * waitAnswered sleeps on the socket between drains, and forget clears the round, stops watching
 * and discards queued events. The expected order of calls is ping, then answered or waitAnswered,
 * then forget.
 */
#include "platform/x11/X11ClientCatchUp.h"

#include <algorithm>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tansy::platform::x11 {

namespace {

// A window may be gone by the time it is asked about: such errors are expected here, and the
// process's own error handler (which may end the program) must not see them.
int ignoreError(Display *, XErrorEvent *) { return 0; }

// Swaps the Xlib error handler for the lifetime of the object. The Xlib error handler is
// process-wide, so the swap covers every connection in the process while it lasts.
class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display *d) : dpy_(d), previous_(XSetErrorHandler(ignoreError)) {}
    ~ErrorsIgnored()
    {
        XSync(dpy_, False);   // errors of the requests above arrive while ignored
        XSetErrorHandler(previous_);
    }
    ErrorsIgnored(const ErrorsIgnored &) = delete;
    ErrorsIgnored &operator=(const ErrorsIgnored &) = delete;

private:
    Display *dpy_;
    XErrorHandler previous_;
};

// Ids of rounds of pings start far from small numbers, which a window manager's own pings (the
// server's time) are unlikely to reach soon after start-up.
constexpr uint32_t FirstSerial = 0x5A000000u;

}  // namespace

X11ClientCatchUp::~X11ClientCatchUp()
{
    if (dpy_)
        XCloseDisplay(dpy_);
}

unsigned long X11ClientCatchUp::focusedWindow(Display *display)
{
    if (!display)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot and None name no single window, so both give 0.
    return focus == None || focus == PointerRoot ? 0 : focus;
}

void X11ClientCatchUp::sendPing(Display *display, unsigned long window, long id)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display, "_NET_WM_PING", False));
    // The window is carried in l[2] so that each answer says which window sent it.
    ev.xclient.data.l[1] = id;   // the timestamp field: echoed back as it was sent
    ev.xclient.data.l[2] = long(window);
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &ev);
}

void X11ClientCatchUp::watchPingAnswers(Display *display, bool watch)
{
    // Passing NoEventMask removes this connection's selection on the root window.
    XSelectInput(display, DefaultRootWindow(display), watch ? StructureNotifyMask | SubstructureNotifyMask : NoEventMask);
}

std::optional<X11ClientCatchUp::PingAnswer> X11ClientCatchUp::pingAnswer(Display *display, const XEvent &event)
{
    if (event.type != ClientMessage || event.xclient.format != 32
        || event.xclient.window != DefaultRootWindow(display)
        || event.xclient.message_type != XInternAtom(display, "WM_PROTOCOLS", False)
        || Atom(event.xclient.data.l[0]) != XInternAtom(display, "_NET_WM_PING", False))
        return std::nullopt;
    return PingAnswer{event.xclient.data.l[1], (unsigned long)(event.xclient.data.l[2])};
}

unsigned long X11ClientCatchUp::focusedWindow() { return open() ? focusedWindow(dpy_) : 0; }

// A failed XOpenDisplay leaves the display null, so the next call tries again.
bool X11ClientCatchUp::open()
{
    if (!dpy_) {
        dpy_ = XOpenDisplay(nullptr);
        serial_ = FirstSerial;
    }
    return dpy_ != nullptr;
}

unsigned long X11ClientCatchUp::pingableAncestor(unsigned long window)
{
    const Atom ping = XInternAtom(dpy_, "_NET_WM_PING", False);
    Window w = window;
    // A bounded walk: windows are rarely nested more than a few deep below a top-level.
    for (int depth = 0; w != None && depth < 32; ++depth) {
        Atom *list = nullptr;
        int count = 0;
        if (XGetWMProtocols(dpy_, w, &list, &count) && list) {
            const bool takes = std::find(list, list + count, ping) != list + count;
            XFree(list);
            if (takes)
                return w;
        }
        Window root = None, parent = None, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        // The walk has reached a top-level window, one whose parent is the root, that takes no
        // ping; there is nothing higher to try.
        if (parent == root)
            return 0;
        w = parent;
    }
    return 0;
}

bool X11ClientCatchUp::ping(const std::vector<unsigned long> &windows)
{
    // Clearing the earlier round first means its late answers cannot mark windows of this round.
    forget();
    if (windows.empty() || !open())
        return false;
    ErrorsIgnored trap(dpy_);
    // Each round gets a new id. The first ping after opening sends FirstSerial + 1, and answers
    // carrying older ids are ignored.
    ++serial_;
    for (const unsigned long window : windows) {
        const Window target = pingableAncestor(window);
        // Several windows under one pingable top-level are pinged only once.
        if (target == None || std::find(waiting_.begin(), waiting_.end(), target) != waiting_.end())
            continue;
        // Root events are selected only once a target exists, so a round with nothing to ping
        // leaves the selection alone.
        if (!watching_) {
            watchPingAnswers(dpy_, true);
            watching_ = true;
        }
        sendPing(dpy_, target, long(serial_));
        waiting_.push_back(target);
    }
    return !waiting_.empty();
}

bool X11ClientCatchUp::answered()
{
    // No connection, or nothing pinged, counts as all answered.
    if (!dpy_ || waiting_.empty())
        return true;
    // The loop consumes every queued event; events that are not ping answers are dropped.
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        const auto answer = pingAnswer(dpy_, ev);
        // The cast compares only the 32 bits a format-32 field carries on the wire.
        if (answer && uint32_t(answer->id) == serial_)
            waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), answer->window), waiting_.end());
    }
    return waiting_.empty();
}

bool X11ClientCatchUp::waitAnswered(std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    while (!answered()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A zero bound still gets one answered check before this returns false.
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        ::poll(&fd, 1, int(std::min<long long>(left.count(), 100)));
    }
    return true;
}

void X11ClientCatchUp::forget()
{
    waiting_.clear();
    if (!dpy_ || !watching_)
        return;
    watchPingAnswers(dpy_, false);
    // Discarding the queue after deselecting means an answer already in flight cannot reach the
    // next round.
    XSync(dpy_, True);   // drops what came meanwhile, late answers included
    watching_ = false;
}

}  // namespace tansy::platform::x11
