// The events of the backend's own X connection. Every part of the backend that listens on it
// (clipboard transfers, owner changes, the active window) registers a handler; the hub reads
// the connection and hands each event to every handler.
//
// Waiting for another program happens in waitForEvents(): it lets the window go on answering
// (repaints, the window manager's ping) without running user input or timers, so no handler
// of the program starts in the middle of a clipboard read.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

class QSocketNotifier;

namespace tansy::platform::x11 {

class X11EventHub : public QObject {
public:
    using Handler = std::function<void(XEvent &)>;

    explicit X11EventHub(Display *display);
    ~X11EventHub() override;

    Display *display() const { return m_display; }
    void addHandler(Handler handler);

    // Reads every event that has arrived and hands it to the handlers.
    void dispatchPending();

    // Waits at most `ms` for the next event on the connection (dispatched before returning);
    // true when one came. Meanwhile the window keeps answering.
    bool waitForEvents(int ms);

    // Lets the window answer when it has not for a slice: a wait whose events keep coming (the
    // chunks of a large incremental transfer) calls it between them, so a long transfer never
    // finds the window silent.
    void keepWindowAnswering();

    // From now on the program's event loop dispatches the connection's events as they come.
    void watchFromEventLoop();

private:
    Display *m_display;
    std::vector<Handler> m_handlers;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_dispatching = false;
    QElapsedTimer m_windowAnswered;   // since the window last answered during a wait
};

}  // namespace tansy::platform::x11
