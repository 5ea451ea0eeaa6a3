#include "platform/x11/X11KeyWatch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace tansy::platform::x11 {

X11KeyWatch::X11KeyWatch()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Keys already down when the watch begins.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int kc = 0; kc < 256; ++kc)
        m_down[kc] = keys[kc / 8] & (1 << (kc % 8));
    XSync(display, False);
    m_display = display;
}

X11KeyWatch::~X11KeyWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

const std::vector<int> &X11KeyWatch::keycodes(unsigned long keysym)
{
    auto known = m_keycodes.find(keysym);
    if (known != m_keycodes.end())
        return known->second;
    std::vector<int> &out = m_keycodes[keysym];
    if (!keysym)
        return out;
    int min = 0, max = 0;
    XDisplayKeycodes(m_display, &min, &max);
    for (int kc = min; kc <= max && kc < 256; ++kc)
        for (int level = 0; level < 2; ++level)
            if (XkbKeycodeToKeysym(m_display, KeyCode(kc), 0, level) == keysym) {
                out.push_back(kc);
                break;
            }
    return out;
}

bool X11KeyWatch::anyDown(std::initializer_list<unsigned long> keysyms)
{
    for (unsigned long sym : keysyms)
        for (int kc : keycodes(sym))
            if (m_down[size_t(kc)])
                return true;
    return false;
}

int X11KeyWatch::connectionFd() const { return m_display ? ConnectionNumber(m_display) : -1; }

bool X11KeyWatch::readEvents()
{
    bool keyMoved = false;
    while (XPending(m_display)) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        if (ev.type == MappingNotify) {
            XRefreshKeyboardMapping(&ev.xmapping);
            m_keycodes.clear();
            continue;
        }
        XGenericEventCookie *cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        const int kc = raw->detail;
        if (kc > 0 && kc < 256) {
            keyMoved = true;
            if (cookie->evtype == XI_RawKeyPress) {
                m_heldAtPress[size_t(kc)] = {anyDown({XK_Control_L, XK_Control_R}), anyDown({XK_Alt_L, XK_Alt_R, XK_Meta_L}),
                                            anyDown({XK_Shift_L, XK_Shift_R})};
                m_down[size_t(kc)] = true;
                m_pressedSinceRead[size_t(kc)] = true;
            } else if (cookie->evtype == XI_RawKeyRelease) {
                m_down[size_t(kc)] = false;
            }
        }
        XFreeEventData(m_display, cookie);
    }
    return keyMoved;
}

int16_t X11KeyWatch::state(unsigned long keysym, unsigned long otherKeysym)
{
    if (!m_display)
        return 0;
    readEvents();
    int16_t result = 0;
    for (unsigned long sym : {keysym, otherKeysym})
        for (int kc : keycodes(sym)) {
            if (m_down[size_t(kc)])
                result = int16_t(result | 0x8000);
            if (m_pressedSinceRead[size_t(kc)])
                result = int16_t(result | 1);
            m_pressedSinceRead[size_t(kc)] = false;
        }
    return result;
}

Keyboard::Modifiers X11KeyWatch::modifiersAtPress(unsigned long keysym)
{
    if (!m_display)
        return {};
    readEvents();
    const std::vector<int> &codes = keycodes(keysym);
    return codes.empty() ? Keyboard::Modifiers{} : m_heldAtPress[size_t(codes.front())];
}

}  // namespace tansy::platform::x11
