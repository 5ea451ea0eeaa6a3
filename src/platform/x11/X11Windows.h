// Top-level windows of the X11 desktop. With a window manager that keeps _NET_ACTIVE_WINDOW
// the foreground window is read from it and changed with its client message; without one the
// input focus is walked up to its top-level window and XRaiseWindow + XSetInputFocus activate.
// Window ids are client windows (the window that carries the caption), not frames.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <vector>

typedef struct _XDisplay Display;

namespace tansy::platform::x11 {

class X11EventHub;

class X11Windows : public Windows {
public:
    // How long bringToForeground waits for the desktop to confirm the switch.
    static constexpr int ActivationWaitMs = 500;

    explicit X11Windows(Display *display);

    WindowId foreground() override;
    bool bringToForeground(WindowId w) override;
    WindowId findByCaption(const QString &caption) override;
    void showNormal(WindowId w) override;
    void minimise(WindowId w) override;
    void setTopmost(WindowId w, bool on) override;
    QPoint cursorPos() override;
    void setCursorPos(QPoint at) override;
    QSize screenSize() override;
    int logicalDpiX() override;
    QStringList windowClass(WindowId w) override;
    // With a window manager that keeps _NET_ACTIVE_WINDOW: its changes, as root property events
    // on the hub's connection (set by useEvents). Without one there is nothing to watch.
    bool notifyForegroundChanges(std::function<void()> listener) override;
    void useEvents(X11EventHub &hub) { m_hub = &hub; }

    // True when a running window manager supports _NET_ACTIVE_WINDOW.
    bool managerKeepsActiveWindow();
    QString caption(WindowId w);

private:
    unsigned long atom(const char *name);
    std::vector<unsigned long> windowListProperty(unsigned long w, unsigned long property, unsigned long type);
    bool hasWmState(unsigned long w);          // a client window the manager knows
    unsigned long clientOf(unsigned long w);   // the window with WM_STATE at or below w
    unsigned long topLevelOf(unsigned long w); // walks up to the client window
    bool exists(unsigned long w);
    void sendRootMessage(unsigned long w, unsigned long type, long d0, long d1 = 0, long d2 = 0);
    WindowId focusWindow();

    Display *m_display;
    X11EventHub *m_hub = nullptr;
    bool m_watchingRoot = false;
    std::function<void()> m_foregroundListener;
};

}  // namespace tansy::platform::x11
