/*
 * Counts content requests for the CLIPBOARD selection and uses that count to tell when the focused
 * window has finished reading. A pass-through native event filter on Qt's xcb connection does the
 * counting. It is installed on the first successful call from the GUI thread and kept in a static
 * pointer. waitForFocusedReader repeats rounds of a server round trip, a ping to the focused
 * window's pingable ancestor, and a second round trip. It stops with true when the count does not
 * move across a whole round.
 */
#include "platform/x11/ClipboardRequests.h"

#include "platform/x11/QtServerTime.h"
#include "platform/x11/X11ClientCatchUp.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

namespace tansy::platform::x11 {

namespace {

// Sees each selection request before Qt answers it (the filter lets every event through).
class RequestCounter : public QAbstractNativeEventFilter {
public:
    explicit RequestCounter(xcb_connection_t *c)
        : clipboard(internAtom(c, "CLIPBOARD")), targets(internAtom(c, "TARGETS")), timestamp(internAtom(c, "TIMESTAMP"))
    {
    }
    unsigned count = 0;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // Masking off the high bit, which marks events delivered by SendEvent, lets sent requests
        // match as well.
        if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST)
            return false;
        auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
        if (request->selection == clipboard && request->target != targets && request->target != timestamp)
            ++count;
        return false;
    }

private:
    xcb_atom_t clipboard, targets, timestamp;
};

}  // namespace

std::optional<unsigned> clipboardContentRequests()
{
    // A call from the wrong thread or without an X11 connection leaves this null, so a later call
    // tries the install again.
    static RequestCounter *counter = nullptr;
    if (!counter) {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread())
            return std::nullopt;
        auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11 ? x11->connection() : nullptr;
        if (!c)
            return std::nullopt;
        counter = new RequestCounter(c);   // lives as long as the program
        app->installNativeEventFilter(counter);
    }
    // Only requests that Qt has already dispatched on the GUI thread are counted.
    return counter->count;
}

bool waitForFocusedReader(int ms)
{
    static X11ClientCatchUp catchUp;
    const QDeadlineTimer deadline(ms);
    // A negative remainder is clamped to 0, so later waits get a zero bound rather than a negative
    // one.
    auto left = [&] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    const unsigned long reader = catchUp.focusedWindow();
    // This call also installs the counter, so counting is running before the first round's
    // "before" value is read.
    if (!reader || !clipboardContentRequests())
        return false;
    for (;;) {
        if (!bringQtServerTimeUpToDate(left()))
            return false;
        const std::optional<unsigned> before = clipboardContentRequests();
        // forget runs after every ping, answered or not, so late answers of this round cannot be
        // taken for the next one.
        const bool answered = catchUp.ping({reader}) && catchUp.waitAnswered(std::chrono::milliseconds(left()));
        catchUp.forget();
        if (!answered || !bringQtServerTimeUpToDate(left()))
            return false;
        // An unchanged count means the round brought no new request. For example, 3 before and 5
        // after starts another round; 5 before and 5 after returns true.
        if (clipboardContentRequests() == before)
            return true;
        // The deadline is checked only after a round that did see new requests.
        if (deadline.hasExpired())
            return false;
    }
}

}  // namespace tansy::platform::x11
