#include "platform/x11/X11Events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <X11/Xlib.h>
#include <poll.h>

namespace tansy::platform::x11 {

namespace {

// The slice between two looks at the window's own events while waiting: short enough that
// the window answers the window manager's ping well within 200 ms.
constexpr int WindowSliceMs = 20;

void letWindowAnswer()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

}  // namespace

X11EventHub::X11EventHub(Display *display) : m_display(display)
{
    addHandler([](XEvent &ev) {
        if (ev.type == MappingNotify)
            XRefreshKeyboardMapping(&ev.xmapping);
    });
}

X11EventHub::~X11EventHub() = default;

void X11EventHub::addHandler(Handler handler) { m_handlers.push_back(std::move(handler)); }

void X11EventHub::dispatchPending()
{
    if (!m_display || m_dispatching)
        return;
    m_dispatching = true;
    while (XPending(m_display)) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        for (const Handler &h : m_handlers)
            h(ev);
    }
    m_dispatching = false;
}

bool X11EventHub::waitForEvents(int ms)
{
    if (!m_display)
        return false;
    XFlush(m_display);
    if (XPending(m_display)) {
        dispatchPending();
        return true;
    }
    QDeadlineTimer deadline(qMax(0, ms));
    for (;;) {
        const int slice = int(qMin<qint64>(deadline.remainingTime(), WindowSliceMs));
        pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
        if (slice > 0 && poll(&pfd, 1, slice) > 0 && XPending(m_display)) {
            dispatchPending();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        letWindowAnswer();
        m_windowAnswered.start();
        if (XPending(m_display)) {   // read by a call made while the window answered
            dispatchPending();
            return true;
        }
    }
}

void X11EventHub::keepWindowAnswering()
{
    if (!m_windowAnswered.isValid()) {
        m_windowAnswered.start();
        return;
    }
    if (m_windowAnswered.elapsed() < WindowSliceMs)
        return;
    letWindowAnswer();
    m_windowAnswered.start();
}

void X11EventHub::watchFromEventLoop()
{
    if (!m_display || m_notifier || !QCoreApplication::instance())
        return;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { dispatchPending(); });
    // A round trip on the connection (another part asking the pointer's place, a window's
    // property, the clipboard's owner) reads the events that came meanwhile off the socket, and
    // the socket does not become readable again for them. Before the loop sleeps, the connection
    // is flushed, Xlib takes up what was read (QueuedAfterReading: a read that does not block)
    // and whatever is queued is dispatched. Counting Xlib's queue first and flushing afterwards
    // left the events the flush took up in the queue while the loop slept, until the next event
    // came: a clipboard change was seen only with the next copy.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            m_windowAnswered.start();   // everything the window had was handled
            XFlush(m_display);
            if (XEventsQueued(m_display, QueuedAfterReading))
                dispatchPending();
        });
}

}  // namespace tansy::platform::x11
