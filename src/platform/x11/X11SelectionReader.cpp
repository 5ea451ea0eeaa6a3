/*
 * Implements the clipboard reader over the hub's X connection. The constructor creates a 1x1
 * requestor window, subscribes to XFixes owner changes on the root and routes every event to
 * onEvent. onEvent splits events into a count of owner changes with a bounded history, and a queue
 * of arrived answers. request() rotates among four properties and sends XConvertSelection, then
 * waitFor drains the queue until an answer matches or the deadline passes. takeProperty then reads
 * and deletes the value, chunk by chunk for INCR transfers. changeAt places the request's serial
 * in the change history, so each Transfer names the owner that answered.
 */
#include "platform/x11/X11SelectionReader.h"

#include <QDeadlineTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tansy::platform::x11 {

namespace {

// Property reads go in pieces of this many 32-bit units (16 MiB).
constexpr long ReadPieceUnits = 4L << 20;
// How many change events are remembered to tell which owner got a request.
constexpr size_t RememberedChanges = 64;

}  // namespace

// A hub without a display leaves the reader inert: no window and no handler, and m_xfixesEvent
// stays -1.
SelectionReader::SelectionReader(X11EventHub &hub) : m_hub(hub), m_display(hub.display())
{
    if (!m_display)
        return;
    // The window is the requestor and holds the transfer properties; PropertyChangeMask delivers
    // the new-value events the INCR loop waits on.
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(m_display, m_window, PropertyChangeMask);
    m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    m_incr = XInternAtom(m_display, "INCR", False);
    // Several properties in turn, so that a late answer to an abandoned request is never taken
    // for the answer to the next one.
    const char *names[] = {"TANSY_SELECTION_0", "TANSY_SELECTION_1", "TANSY_SELECTION_2", "TANSY_SELECTION_3"};
    for (int i = 0; i < 4; ++i)
        m_properties[i] = XInternAtom(m_display, names[i], False);
    int eventBase = 0, errorBase = 0;
    // Owner-change events are used only with XFixes 1 or later; otherwise m_xfixesEvent stays -1
    // and changeSerial infers changes from the owner window.
    if (XFixesQueryExtension(m_display, &eventBase, &errorBase)) {
        int major = 0, minor = 0;
        XFixesQueryVersion(m_display, &major, &minor);
        if (major >= 1) {
            m_xfixesEvent = eventBase + XFixesSelectionNotify;
            // Three kinds are watched: a new owner, the owner's window destroyed, and the owner's
            // client closed; onEvent marks the last two as ownerLeft.
            XFixesSelectSelectionInput(m_display, DefaultRootWindow(m_display), m_clipboard,
                                       XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                           | XFixesSelectionClientCloseNotifyMask);
        }
    }
    // The starting owner, so that the fallback in changeSerial counts only later changes.
    m_lastOwner = XGetSelectionOwner(m_display, m_clipboard);
    m_hub.addHandler([this](XEvent &ev) { onEvent(ev); });
    XFlush(m_display);
}

SelectionReader::~SelectionReader()
{
    if (m_display && m_window)
        XDestroyWindow(m_display, m_window);
}

void SelectionReader::onEvent(XEvent &ev)
{
    if (m_xfixesEvent >= 0 && ev.type == m_xfixesEvent) {
        const auto &n = reinterpret_cast<const XFixesSelectionNotifyEvent &>(ev);
        if (n.selection == m_clipboard) {
            // Every owner event counts, a re-copy by the same owner included; the event's serial
            // is the last of our requests the server had handled, which changeAt compares against.
            ++m_serial;
            m_lastOwner = n.owner;
            m_changeEvents.push_back({n.serial, m_serial, n.subtype != XFixesSetSelectionOwnerNotify});
            // The history keeps 64 changes; once more follow a serial, onlyOwnerLeftSince can no
            // longer count them all and answers false.
            if (m_changeEvents.size() > RememberedChanges)
                m_changeEvents.pop_front();
            if (m_changeListener)
                m_changeListener();
        }
        return;
    }
    // Only answers to this window for CLIPBOARD are queued, and property notices only for new
    // values, not deletions.
    if (ev.type == SelectionNotify && ev.xselection.requestor == m_window && ev.xselection.selection == m_clipboard)
        m_arrived.push_back({SelectionNotify, ev.xselection.target, ev.xselection.property});
    else if (ev.type == PropertyNotify && ev.xproperty.window == m_window && ev.xproperty.state == PropertyNewValue)
        m_arrived.push_back({PropertyNotify, 0, ev.xproperty.atom});
}

unsigned long SelectionReader::owner()
{
    return m_display ? XGetSelectionOwner(m_display, m_clipboard) : 0;
}

// Example without XFixes: recorded owner 0x400001, owner now 0x500002, so m_serial goes from 3 to
// 4; a program that copies again from the same window is not counted.
quint64 SelectionReader::changeSerial()
{
    if (!m_display)
        return 0;
    // The owner query is a round trip: every change event sent before it is in the queue now.
    const unsigned long now = owner();
    // Dispatching runs onEvent for the XFixes events already queued, so m_serial includes every
    // change sent before the owner query.
    m_hub.dispatchPending();
    if (m_xfixesEvent < 0 && now != m_lastOwner) {   // without change events, a new owner window
        m_lastOwner = now;
        ++m_serial;
    }
    return m_serial;
}

// Example: serial 5, count now 7, and kept events for changes 6 and 7 both mark ownerLeft: left is
// 2, equal to 7 - 5, so true. If change 6 is a new owner, the answer is false.
bool SelectionReader::onlyOwnerLeftSince(quint64 serial)
{
    const quint64 now = changeSerial();
    if (owner() != 0)
        return false;
    if (m_xfixesEvent < 0)
        return true;   // without change events, an owner that is gone is all that can be seen
    quint64 left = 0;
    for (const ChangeEvent &e : m_changeEvents)
        if (e.change > serial) {
            if (!e.ownerLeft)
                return false;
            ++left;
        }
    // Fewer counted events than changes means some fell out of the 64-entry history; that is not
    // taken as proof.
    return left == now - serial;
}

unsigned long SelectionReader::atom(const QString &name)
{
    return XInternAtom(m_display, name.toLatin1().constData(), False);
}

// Names are cached per atom, an empty name included, so repeated lookups make no round trip.
QString SelectionReader::atomName(unsigned long atom)
{
    auto it = m_atomNames.find(atom);
    if (it != m_atomNames.end())
        return it->second;
    char *name = XGetAtomName(m_display, atom);
    QString s = name ? QString::fromLatin1(name) : QString();
    if (name)
        XFree(name);
    m_atomNames[atom] = s;
    return s;
}

unsigned long SelectionReader::nextProperty()
{
    const unsigned long p = m_properties[m_nextProperty];
    // Cycles 0, 1, 2, 3, 0, and so on, so four requests in a row use four different properties.
    m_nextProperty = (m_nextProperty + 1) % 4;
    return p;
}

// Arrivals that do not match are dropped, not kept, so a stale answer seen here cannot satisfy a
// later wait.
bool SelectionReader::waitFor(const std::function<bool(const Arrived &)> &match, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        m_hub.keepWindowAnswering();
        m_hub.dispatchPending();
        while (!m_arrived.empty()) {
            const Arrived a = m_arrived.front();
            m_arrived.pop_front();
            if (match(a))
                return true;
        }
        if (deadline.hasExpired())
            return false;
        // The wait is bounded by what is left of the deadline; the loop then dispatches and checks
        // again.
        m_hub.waitForEvents(int(deadline.remainingTime()));
    }
}

bool SelectionReader::waitSelectionNotify(unsigned long target, unsigned long property, int ms, unsigned long *answered)
{
    // A refusal (property None) names no property, so it matches any outstanding request for this
    // target.
    return waitFor(
        [&](const Arrived &a) {
            // An answer naming another property belongs to an earlier request.
            if (a.type != SelectionNotify || a.target != target || (a.property != None && a.property != property))
                return false;
            *answered = a.property;
            return true;
        },
        ms);
}

bool SelectionReader::waitNewValue(unsigned long property, int ms)
{
    return waitFor([&](const Arrived &a) { return a.type == PropertyNotify && a.property == property; }, ms);
}

// Reads in pieces of ReadPieceUnits 32-bit units. When the total would pass limit, the method
// returns true with tooLarge set and deletes the property anyway.
bool SelectionReader::takeProperty(unsigned long property, unsigned long *type, int *format, QByteArray *out,
                                   qint64 limit, bool *tooLarge)
{
    *tooLarge = false;
    long offset = 0;
    for (;;) {
        Atom actual = 0;
        int fmt = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // A failed read or a missing property (actual None) returns false and deletes nothing.
        if (XGetWindowProperty(m_display, m_window, property, offset, ReadPieceUnits, False, AnyPropertyType, &actual,
                               &fmt, &count, &after, &data)
                != Success
            || actual == None) {
            if (data)
                XFree(data);
            return false;
        }
        *type = actual;
        *format = fmt;
        // Xlib hands 16-bit items as shorts and 32-bit items as longs; the data keeps their
        // size on the wire.
        const int itemBytes = fmt == 32 ? 4 : fmt == 16 ? 2 : 1;
        // Example: limit 1,000,000, nothing read yet, first piece 600,000 bytes of format 8 with
        // 500,000 after: 1,100,000 > limit, so tooLarge.
        if (out->size() + qint64(count) * itemBytes + qint64(after) > limit) {
            XFree(data);
            *tooLarge = true;
            XDeleteProperty(m_display, m_window, property);
            return true;
        }
        if (offset == 0 && after > 0)
            out->reserve(qsizetype(count) * itemBytes + qsizetype(after) + 1);
        if (fmt == 32) {
            const auto *v = reinterpret_cast<const unsigned long *>(data);
            for (unsigned long i = 0; i < count; ++i) {
                const quint32 x = quint32(v[i]);
                out->append(reinterpret_cast<const char *>(&x), 4);
            }
        } else if (fmt == 16) {
            const auto *v = reinterpret_cast<const unsigned short *>(data);
            for (unsigned long i = 0; i < count; ++i) {
                const quint16 x = quint16(v[i]);
                out->append(reinterpret_cast<const char *>(&x), 2);
            }
        } else if (count) {
            out->append(reinterpret_cast<const char *>(data), qsizetype(count));
        }
        XFree(data);
        // Offsets are in 32-bit units: 4,000 bytes of format 8 advance the offset by 1,000.
        offset += long(count) * itemBytes / 4;
        if (after == 0)
            break;
    }
    // Deleting tells the owner the value was taken; in an INCR transfer, that asks for the next
    // chunk.
    XDeleteProperty(m_display, m_window, property);
    XFlush(m_display);
    return true;
}

SelectionReader::Transfer SelectionReader::request(unsigned long target, int firstWaitMs, qint64 limit)
{
    Transfer t;
    if (!m_display)
        return t;
    const unsigned long property = nextProperty();
    // Clearing the property first keeps a leftover value from being read as this answer.
    XDeleteProperty(m_display, m_window, property);
    // The serial this XConvertSelection will carry, which changeAt compares with the change
    // events' serials.
    const unsigned long requestSerial = NextRequest(m_display);
    XConvertSelection(m_display, m_clipboard, target, property, m_window, CurrentTime);
    XFlush(m_display);
    unsigned long answered = None;
    // Without an answer there is nothing to place the request against, so the change is just the
    // current count.
    if (!waitSelectionNotify(target, property, firstWaitMs, &answered)) {
        t.status = Transfer::TimedOut;
        t.change = changeSerial();
        return t;
    }
    // The answer comes after every change event the server sent before it handled the request.
    t.change = changeAt(requestSerial);
    if (answered == None)
        return t;   // refused
    unsigned long type = 0;
    int format = 0;
    bool tooLarge = false;
    // A property already gone leaves the status at Refused.
    if (!takeProperty(property, &type, &format, &t.bytes, limit, &tooLarge))
        return t;
    if (tooLarge) {
        t.status = Transfer::TooLarge;
        t.bytes.clear();
        return t;
    }
    if (type != m_incr) {
        t.status = Transfer::Done;
        t.size = t.bytes.size();
        return t;
    }
    // Incremental transfer: the property announced a lower bound of the size; deleting it
    // (done by takeProperty) asks for the first chunk, an empty chunk ends it.
    const qint64 announced = t.bytes.size() >= 4 ? qint64(*reinterpret_cast<const quint32 *>(t.bytes.constData())) : 0;
    t.bytes.clear();
    if (announced > limit) {
        t.status = Transfer::TooLarge;
        t.size = announced;
        return t;
    }
    if (announced > 0)
        t.bytes.reserve(qsizetype(announced) + 1);
    for (;;) {
        // Each chunk gets a fresh SilenceMs, so a long transfer is bounded per chunk, not in
        // total.
        if (!waitNewValue(property, SilenceMs)) {
            t.status = Transfer::TimedOut;
            t.bytes.clear();
            return t;
        }
        QByteArray chunk;
        // The limit shrinks as data arrives: with limit 100,000 and 80,000 bytes read, a chunk may
        // add at most 20,000.
        if (!takeProperty(property, &type, &format, &chunk, limit - t.bytes.size(), &tooLarge))
            continue;   // the notice of our own deletion, or a value already gone
        if (tooLarge) {
            t.status = Transfer::TooLarge;
            t.size = t.bytes.size();
            t.bytes.clear();
            return t;
        }
        // An empty chunk, already deleted by takeProperty, ends the transfer.
        if (chunk.isEmpty())
            break;
        t.bytes.append(chunk);
    }
    t.status = Transfer::Done;
    t.size = t.bytes.size();
    return t;
}

quint64 SelectionReader::changeAt(unsigned long requestSerial)
{
    if (m_xfixesEvent < 0)
        return changeSerial();   // without change events: the owner window now
    // Events the server sent after it handled the request are changes made after it.
    quint64 change = m_serial;
    // Walks back from the newest event. Each event whose serial reaches requestSerial was sent
    // after the request was handled, so the answering owner is the change before it. Example:
    // m_serial 9, events for 8 and 9 both after the request: change is 7.
    for (auto it = m_changeEvents.rbegin(); it != m_changeEvents.rend() && it->afterRequest >= requestSerial; ++it)
        change = it->change - 1;
    return change;
}

std::optional<QStringList> SelectionReader::targets(quint64 *change)
{
    // A target list is capped at 1 MiB.
    const Transfer t = request(atom(QStringLiteral("TARGETS")), TargetsDeadlineMs, 1 << 20);
    if (change)
        *change = t.change;
    // Only a time-out gives nullopt; a refused or oversized answer gives an empty list.
    if (t.status == Transfer::TimedOut)
        return std::nullopt;
    QStringList out;
    if (t.status != Transfer::Done)
        return out;
    // Each 4-byte item is an atom; zero items are skipped.
    for (qsizetype i = 0; i + 4 <= t.bytes.size(); i += 4) {
        const quint32 a = *reinterpret_cast<const quint32 *>(t.bytes.constData() + i);
        if (a)
            out.append(atomName(a));
    }
    return out;
}

SelectionReader::Transfer SelectionReader::read(const QString &target, qint64 limit)
{
    return request(atom(target), SilenceMs, limit);
}

}  // namespace tansy::platform::x11
