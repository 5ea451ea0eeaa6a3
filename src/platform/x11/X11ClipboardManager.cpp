/*
 * Makes the program the desktop's clipboard manager. A hidden 1×1 window owns the
 * CLIPBOARD_MANAGER selection, and onEvent answers TARGETS requests at once and queues each
 * SAVE_TARGETS request. A zero-interval single-shot timer then runs saveHandOvers. It asks the
 * clipboard to take the content over once and answers every queued requestor with that one result.
 * start() must follow construction for the role to be held, and release() gives the role back at
 * quit or destruction.
 */
#include "platform/x11/X11ClipboardManager.h"

#include "platform/x11/X11Clipboard.h"

#include <QCoreApplication>
#include <cstdio>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tansy::platform::x11 {

namespace {

// A hand-over that cannot be taken now (the clipboard is open) is tried again this soon.
constexpr int RetryMs = 50;
// ...and given up after this many tries: the exiting program is told it failed.
constexpr int MaxTries = 100;

// Tells a requestor its request is done (the property holds the answer) or refused (None).
void answer(Display *d, unsigned long requestor, unsigned long selection, unsigned long target,
            unsigned long property, unsigned long time)
{
    // The requestor learns the outcome from the property field: the property it asked for means
    // the answer is there, and None means refused. The event is sent with no event mask, so it is
    // delivered to the requestor window's owner.
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = requestor;
    reply.xselection.selection = selection;
    reply.xselection.target = target;
    reply.xselection.property = property;
    reply.xselection.time = time;
    XSendEvent(d, requestor, False, NoEventMask, &reply);
    XFlush(d);
}

}  // namespace

ClipboardManagerRole::ClipboardManagerRole(X11EventHub &hub, X11Clipboard &clipboard, std::function<bool()> keepOut)
    : m_hub(hub), m_clipboard(clipboard), m_keepOut(std::move(keepOut))
{
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(0);
    connect(&m_saveSoon, &QTimer::timeout, this, &ClipboardManagerRole::saveHandOvers);
    Display *d = m_hub.display();
    if (!d)
        return;
    // The window is never mapped; it only gives the selection an owner and a requestor target.
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    m_selection = XInternAtom(d, "CLIPBOARD_MANAGER", False);
    m_targets = XInternAtom(d, "TARGETS", False);
    m_saveTargets = XInternAtom(d, "SAVE_TARGETS", False);
    // The hub passes every event to every handler, so onEvent filters by our window itself.
    m_hub.addHandler([this](XEvent &ev) { onEvent(ev); });
}

ClipboardManagerRole::~ClipboardManagerRole() { release(); }

bool ClipboardManagerRole::start()
{
    Display *d = m_hub.display();
    if (!d || m_owned)
        return m_owned;
    if (XGetSelectionOwner(d, m_selection) != None) {
        std::fprintf(stderr, "Tansy Clips: another clipboard manager is running; programs that exit hand their "
                             "clipboard to it, not to Tansy Clips.\n");
        return false;
    }
    XSetSelectionOwner(d, m_selection, m_window, CurrentTime);
    // Ownership is confirmed by reading the owner back, because XSetSelectionOwner reports no
    // failure.
    m_owned = XGetSelectionOwner(d, m_selection) == m_window;
    if (m_owned && QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ClipboardManagerRole::release);
    return m_owned;
}

void ClipboardManagerRole::release()
{
    Display *d = m_hub.display();
    if (!d || !m_owned)
        return;
    if (XGetSelectionOwner(d, m_selection) == m_window)
        XSetSelectionOwner(d, m_selection, None, CurrentTime);
    XFlush(d);
    m_owned = false;
}

void ClipboardManagerRole::onEvent(XEvent &ev)
{
    if (ev.type == SelectionClear && ev.xselectionclear.window == m_window) {
        m_owned = false;   // another manager took over
        return;
    }
    if (ev.type != SelectionRequest || ev.xselectionrequest.owner != m_window)
        return;
    const XSelectionRequestEvent &r = ev.xselectionrequest;
    // Requestors that give no property get the answer in a property named after the target.
    const unsigned long property = r.property != None ? r.property : r.target;
    if (r.target == m_targets) {
        const Atom list[] = {Atom(m_targets), Atom(m_saveTargets)};
        XChangeProperty(m_hub.display(), r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list), 2);
    } else if (r.target == m_saveTargets) {
        // Answered once the content is ours: the requestor waits for it before it exits.
        m_waiting.push_back({r.requestor, property, r.target, r.time});
        m_saveSoon.start(0);   // a retry may have left a longer interval
        return;
    }
    // Any target other than TARGETS and SAVE_TARGETS reaches here and is refused with None.
    answer(m_hub.display(), r.requestor, r.selection, r.target, r.target == m_targets ? property : None, r.time);
}

void ClipboardManagerRole::saveHandOvers()
{
    if (m_waiting.empty())
        return;
    const X11Clipboard::TakeOver result = m_clipboard.takeOver(m_keepOut);
    // Giving up takes 100 NotNow results: the hundredth raises m_tries to 100, which is no longer
    // below MaxTries, so the requestors are answered after 99 retries.
    if (result == X11Clipboard::TakeOver::NotNow && ++m_tries < MaxTries) {
        m_saveSoon.start(RetryMs);
        return;
    }
    m_tries = 0;
    for (const HandOver &h : m_waiting)
        answer(m_hub.display(), h.requestor, m_selection, h.target,
               result == X11Clipboard::TakeOver::Done ? h.property : None, h.time);
    m_waiting.clear();
}

}  // namespace tansy::platform::x11
