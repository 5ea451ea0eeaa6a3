/*
 * Lets Qt's X11 connection catch up to the server's time without letting user input through. A
 * zero-length append to a property on the root window makes the server send a PropertyNotify. A
 * static filter watches for that event, and the caller pumps Qt's event loop until the filter
 * reports it or the deadline passes. The filter, its root, its atom and the installed flag are set
 * once, on the first call made on the GUI thread with a connection.
 */
#include "platform/x11/QtServerTime.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tansy::platform::x11 {

namespace {

// Sees the property change arrive on Qt's connection; Qt handles the event (and takes its
// time) right after the filter lets it through.
class TimeEventFilter : public QAbstractNativeEventFilter {
public:
    xcb_window_t root = 0;
    xcb_atom_t atom = 0;
    bool seen = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            // Only this root window and this atom set the flag, so other property changes on the
            // root are ignored.
            if (notify->window == root && notify->atom == atom)
                seen = true;
        }
        return false;
    }
};

}  // namespace

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // A blocking round trip to the server; with a null reply, meaning an error, the result is 0.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    free(reply);
    return atom;
}

bool bringQtServerTimeUpToDate(int ms)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;

    static TimeEventFilter filter;
    static bool installed = false;
    if (!installed) {
        // The root window of the connection's first screen.
        filter.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        filter.atom = internAtom(c, "_TANSY_CLIPS_TIME");
        QCoreApplication::instance()->installNativeEventFilter(&filter);
        installed = true;
    }
    // The installed flag is already set at this point, so a failed intern makes every later call
    // return false.
    if (!filter.atom)
        return false;

    // The flag is cleared before sending, so an event from an earlier call cannot satisfy this
    // one.
    filter.seen = false;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, filter.root, filter.atom, XCB_ATOM_STRING, 8, 0, nullptr);
    // Flushing sends the request now rather than leaving it in xcb's output buffer.
    xcb_flush(c);
    const QDeadlineTimer deadline(ms);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                        | QEventLoop::X11ExcludeTimers);
        if (filter.seen)
            return true;
        // The flag is checked before the deadline, so even ms = 0 gets one dispatch pass; each
        // later pass sleeps 1 ms.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

}  // namespace tansy::platform::x11
