/*
 * Implements window control over one Xlib display: the foreground window, raising, iconifying and
 * keeping windows on top, captions and class names, the cursor, the screen and the DPI. Most
 * actions first ask managerKeepsActiveWindow whether a running EWMH window manager supports
 * _NET_ACTIVE_WINDOW. With one, requests go to it as client messages on the root window; without
 * one, the code maps, raises and focuses windows itself. Frame windows are mapped to client
 * windows through WM_STATE: topLevelOf walks up the tree and clientOf searches down.
 * notifyForegroundChanges watches the root's _NET_ACTIVE_WINDOW through the event hub.
 */
#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Events.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace tansy::platform::x11 {

namespace {

// Lets the window's events run during a short wait (never a bare sleep on the window thread).
void pause(int ms)
{
    // Qt's events run for up to ms, then poll sleeps ms more, so one call waits at least ms in
    // all; without an application only the sleep remains.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    poll(nullptr, 0, ms);
}

}  // namespace

// Methods that test m_display return 0, empty or false on a null display.
X11Windows::X11Windows(Display *display) : m_display(display) {}

unsigned long X11Windows::atom(const char *name) { return XInternAtom(m_display, name, False); }

// Reads up to 0x10000 format-32 items of exactly `type`; any other type or format yields an empty
// list. Xlib hands the items as unsigned longs, which fill the vector directly.
std::vector<unsigned long> X11Windows::windowListProperty(unsigned long w, unsigned long property, unsigned long type)
{
    std::vector<unsigned long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, w, property, 0, 0x10000, False, type, &actual, &format, &count, &after, &data)
            == Success
        && data && format == 32 && actual == type) {
        const auto *v = reinterpret_cast<const unsigned long *>(data);
        out.assign(v, v + count);
    }
    if (data)
        XFree(data);
    return out;
}

bool X11Windows::exists(unsigned long w)
{
    if (!m_display || w == 0)
        return false;
    XWindowAttributes attr;
    return XGetWindowAttributes(m_display, w, &attr) != 0;
}

// Example: the root names check window 0x200001, and 0x200001's own property names 0x200001 too,
// so a manager is alive. Its _NET_SUPPORTED list must then contain _NET_ACTIVE_WINDOW.
bool X11Windows::managerKeepsActiveWindow()
{
    if (!m_display)
        return false;
    const Window root = DefaultRootWindow(m_display);
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    auto wm = windowListProperty(root, check, XA_WINDOW);
    if (wm.empty() || !wm[0])
        return false;
    // A manager that ended leaves its root properties behind: its check window must still
    // point at itself.
    auto self = windowListProperty(wm[0], check, XA_WINDOW);
    if (self.empty() || self[0] != wm[0])
        return false;
    const auto supported = windowListProperty(root, atom("_NET_SUPPORTED"), XA_ATOM);
    const Atom active = atom("_NET_ACTIVE_WINDOW");
    return std::find(supported.begin(), supported.end(), active) != supported.end();
}

bool X11Windows::hasWmState(unsigned long w)
{
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    // A zero-length read: only whether the property exists matters, and the manager puts WM_STATE
    // on the client windows it manages.
    XGetWindowProperty(m_display, w, atom("WM_STATE"), 0, 0, False, AnyPropertyType, &type, &format, &n, &after, &data);
    if (data)
        XFree(data);
    return type != 0;
}

unsigned long X11Windows::clientOf(unsigned long w)
{
    // Breadth-first over w and up to three levels below it, returning the first window with
    // WM_STATE. Without one, w itself is returned, for instance when no manager sets WM_STATE.
    std::vector<unsigned long> level{w};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<unsigned long> next;
        for (unsigned long c : level) {
            if (hasWmState(c))
                return c;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, c, &root, &parent, &children, &count)) {
                next.insert(next.end(), children, children + count);
                if (children)
                    XFree(children);
            }
        }
        level.swap(next);
    }
    return w;
}

unsigned long X11Windows::topLevelOf(unsigned long w)
{
    const Window rootWindow = DefaultRootWindow(m_display);
    // At most 64 steps up. The result is 0 for the root, for a failed tree query or for a deeper
    // tree.
    for (int guard = 0; w && w != rootWindow && guard < 64; ++guard) {
        if (hasWmState(w))
            return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // w is a direct child of the root, so a frame or an unmanaged window; clientOf looks
        // inside it for the client.
        if (parent == root)
            return clientOf(w);
        w = parent;
    }
    return 0;
}

WindowId X11Windows::focusWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // PointerRoot, None and the root mean no window holds the focus; otherwise the focus, often a
    // child window, is mapped to its top level.
    if (focus == 0 || focus == PointerRoot || focus == DefaultRootWindow(m_display))
        return 0;
    return topLevelOf(focus);
}

WindowId X11Windows::foreground()
{
    if (!m_display)
        return 0;
    // With a manager its _NET_ACTIVE_WINDOW is the answer; otherwise the input focus.
    if (managerKeepsActiveWindow()) {
        // Between two switches the manager sets 0: no foreground window then.
        auto active = windowListProperty(DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        return active.empty() ? 0 : active[0];
    }
    return focusWindow();
}

void X11Windows::sendRootMessage(unsigned long w, unsigned long type, long d0, long d1, long d2)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.serial = 0;
    ev.xclient.send_event = True;
    ev.xclient.display = m_display;
    ev.xclient.window = w;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = d0;
    ev.xclient.data.l[1] = d1;
    ev.xclient.data.l[2] = d2;
    // EWMH requests about window w go to the root window with both substructure masks, where the
    // manager receives them.
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// Returns true only once foreground() reports w within ActivationWaitMs; sending the request alone
// is not taken as success.
bool X11Windows::bringToForeground(WindowId w)
{
    if (!exists(w))
        return false;
    if (managerKeepsActiveWindow()) {
        // Source 2 (a pager): the manager does not apply focus-stealing prevention.
        sendRootMessage(w, atom("_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
        XFlush(m_display);
    } else {
        XWindowAttributes attr;
        XGetWindowAttributes(m_display, w, &attr);
        // Without a manager, a window that is not viewable is mapped and awaited first, because X
        // refuses focus to a window that is not viewable.
        if (attr.map_state != IsViewable) {
            XMapRaised(m_display, w);
            XSync(m_display, False);
            QElapsedTimer t;
            t.start();
            // Polls every 10 ms until the window is viewable or ActivationWaitMs passes.
            while (t.elapsed() < ActivationWaitMs && XGetWindowAttributes(m_display, w, &attr)
                   && attr.map_state != IsViewable)
                pause(10);
            if (attr.map_state != IsViewable)
                return false;
        }
        XRaiseWindow(m_display, w);
        XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    QElapsedTimer t;
    t.start();
    // Polls every 10 ms while Qt events keep running, until the foreground matches or the wait
    // runs out.
    for (;;) {
        if (foreground() == w)
            return true;
        if (t.elapsed() >= ActivationWaitMs)
            return false;
        pause(10);
    }
}

QString X11Windows::caption(WindowId w)
{
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom utf8 = atom("UTF8_STRING");
    // Prefers _NET_WM_NAME as UTF-8, reading at most 0x4000 32-bit units (64 KiB).
    if (XGetWindowProperty(m_display, w, atom("_NET_WM_NAME"), 0, 0x4000, False, utf8, &type, &format, &n, &after, &data)
            == Success
        && data && type == utf8 && format == 8) {
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(data), int(n));
        XFree(data);
        return s;
    }
    if (data)
        XFree(data);
    XTextProperty prop{};
    if (!XGetWMName(m_display, w, &prop) || !prop.value)
        return {};
    QString s;
    // WM_NAME in UTF8_STRING and STRING (Latin-1) is decoded directly; other encodings, such as
    // compound text, go through Xutf8TextPropertyToTextList, and its first string is used.
    if (prop.encoding == utf8 && prop.format == 8) {
        s = QString::fromUtf8(reinterpret_cast<const char *>(prop.value), int(prop.nitems));
    } else if (prop.encoding == XA_STRING && prop.format == 8) {
        s = QString::fromLatin1(reinterpret_cast<const char *>(prop.value), int(prop.nitems));
    } else {
        char **list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted; the text is still used
        // then.
        if (Xutf8TextPropertyToTextList(m_display, &prop, &list, &count) >= Success && list && count > 0)
            s = QString::fromUtf8(list[0]);
        if (list)
            XFreeStringList(list);
    }
    XFree(prop.value);
    return s;
}

WindowId X11Windows::findByCaption(const QString &caption)
{
    if (!m_display)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return 0;
    // Only the root's direct children are searched, each mapped to its client, and the caption
    // must match exactly. XQueryTree lists them bottom to top, hence the reverse walk.
    std::vector<Window> tops(children, children + count);
    if (children)
        XFree(children);
    // Topmost first, as a search of the desktop's windows by caption finds them.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const unsigned long client = clientOf(*it);
        if (this->caption(client) == caption)
            return client;
    }
    return 0;
}

void X11Windows::showNormal(WindowId w)
{
    if (!exists(w))
        return;
    XMapRaised(m_display, w);   // also asks the manager to de-iconify
    // With a manager, activation is also requested, so the window comes forward and gets the
    // focus.
    if (managerKeepsActiveWindow())
        sendRootMessage(w, atom("_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
    XFlush(m_display);
}

void X11Windows::minimise(WindowId w)
{
    if (!exists(w))
        return;
    // With a manager, XIconifyWindow sends the ICCCM iconify request.
    if (managerKeepsActiveWindow())
        XIconifyWindow(m_display, w, DefaultScreen(m_display));
    else
        XUnmapWindow(m_display, w);   // nobody keeps icons without a manager
    XFlush(m_display);
}

void X11Windows::setTopmost(WindowId w, bool on)
{
    if (!exists(w))
        return;
    if (managerKeepsActiveWindow()) {
        // Action 1 adds and 0 removes _NET_WM_STATE_ABOVE. Without a manager, only turning on has
        // an effect, and it is a single raise, not a lasting state.
        sendRootMessage(w, atom("_NET_WM_STATE"), on ? 1 : 0, long(atom("_NET_WM_STATE_ABOVE")), 0);
    } else if (on) {
        XRaiseWindow(m_display, w);
    }
    XFlush(m_display);
}

QPoint X11Windows::cursorPos()
{
    // Qt's position when a GUI application exists; otherwise the server's pointer position on the
    // root.
    if (qGuiApp)
        return QCursor::pos();
    if (!m_display)
        return {};
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

void X11Windows::setCursorPos(QPoint at)
{
    if (!m_display)
        return;
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, at.x(), at.y());
    XFlush(m_display);
}

QSize X11Windows::screenSize()
{
    // Only the primary screen, or only the default X screen without Qt.
    if (qGuiApp && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->size();
    if (!m_display)
        return {};
    return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
}

int X11Windows::logicalDpiX()
{
    // Qt's own pixels are what the program's windows are measured in.
    if (qGuiApp && QGuiApplication::primaryScreen())
        return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    // Without Qt, the Xft.dpi resource from the server's resource string is used. Example:
    // "Xft.dpi: 144" gives 144, while "144.5" does not parse as an integer and falls back to 96.
    if (m_display) {
        if (const char *resources = XResourceManagerString(m_display)) {
            XrmInitialize();
            XrmDatabase db = XrmGetStringDatabase(resources);
            char *type = nullptr;
            XrmValue value{};
            int dpi = 0;
            if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
                dpi = QByteArray(value.addr).toInt();
            if (db)
                XrmDestroyDatabase(db);
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

QStringList X11Windows::windowClass(WindowId w)
{
    if (!m_display || !w || !exists(w))
        return {};
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(m_display, Window(w), &hint))
        return {};
    // Returns [instance name, class name] from WM_CLASS, with an empty string for a missing part;
    // a window without a class hint gives an empty list.
    QStringList names{QString::fromLocal8Bit(hint.res_name ? hint.res_name : ""),
                      QString::fromLocal8Bit(hint.res_class ? hint.res_class : "")};
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return names;
}

bool X11Windows::notifyForegroundChanges(std::function<void()> listener)
{
    // The listener is stored even when false is returned, but it fires only through the root
    // handler, which is installed once.
    m_foregroundListener = std::move(listener);
    if (!m_hub || !m_display || !managerKeepsActiveWindow())
        return false;
    if (!m_watchingRoot) {
        m_watchingRoot = true;
        const Window root = DefaultRootWindow(m_display);
        const Atom active = atom("_NET_ACTIVE_WINDOW");
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, root, &attributes);
        // Adds PropertyChangeMask to the mask this client already selected on the root, keeping
        // its other selections.
        XSelectInput(m_display, root, attributes.your_event_mask | PropertyChangeMask);
        m_hub->addHandler([this, root, active](XEvent &ev) {
            if (ev.type == PropertyNotify && ev.xproperty.window == root && ev.xproperty.atom == active
                && m_foregroundListener)
                m_foregroundListener();
        });
        m_hub->watchFromEventLoop();
        XFlush(m_display);
    }
    return true;
}

}  // namespace tansy::platform::x11
