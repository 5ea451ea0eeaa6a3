// Tells when other programs' windows have read every event sent to them before a given moment.
// A window that takes the window manager's ping (_NET_WM_PING in WM_PROTOCOLS) answers it in the
// order of its events: once the answer is back, every key sent before the ping has been read,
// with the keymap as it was then. The keyboard waits for that before it undoes a keycode it
// bound for a moment, since a client reads a changed keymap only when it gets round to the
// change, and a slow one would otherwise read the keycode already unbound and lose the key.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace tansy::platform::x11 {

class X11ClientCatchUp {
public:
    // Uses a connection of its own (opened at the first ping): the answers come as events on
    // the root window, which must not be taken from anyone else's queue.
    X11ClientCatchUp() = default;
    ~X11ClientCatchUp();
    X11ClientCatchUp(const X11ClientCatchUp &) = delete;
    X11ClientCatchUp &operator=(const X11ClientCatchUp &) = delete;

    // The window holding the input focus now, on the given connection; 0 when none does.
    static unsigned long focusedWindow(Display *display);
    // The same on this object's own connection.
    unsigned long focusedWindow();

    // The ping itself, for whoever plays the window manager: sent to a window, it comes back
    // to the root window carrying `id` and the window. A connection that wants the answers
    // watches the root window's structure (watchPingAnswers; toolkits differ in which of the
    // two structure masks they send the answer to).
    struct PingAnswer {
        long id;
        unsigned long window;
    };
    static void sendPing(Display *display, unsigned long window, long id);
    static void watchPingAnswers(Display *display, bool watch);
    static std::optional<PingAnswer> pingAnswer(Display *display, const XEvent &event);

    // Pings, for each window, the nearest window at or above it that takes pings (a program's
    // top-level window; the focus may be on a child). False when none does: there is then
    // nothing to wait for.
    bool ping(const std::vector<unsigned long> &windows);
    // Reads the answers that have come, never blocks; true once every pinged window answered.
    bool answered();
    // Waits at most `bound` for every answer; true when they all came.
    bool waitAnswered(std::chrono::milliseconds bound);
    // Forgets the pings (late answers are then ignored) and stops watching for answers.
    void forget();

private:
    bool open();
    unsigned long pingableAncestor(unsigned long window);

    Display *dpy_ = nullptr;
    bool watching_ = false;
    uint32_t serial_ = 0;                 // the id of the last round of pings
    std::vector<unsigned long> waiting_;  // pinged windows not yet answered
};

}  // namespace tansy::platform::x11
