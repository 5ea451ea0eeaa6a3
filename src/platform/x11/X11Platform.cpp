#include "platform/x11/X11Platform.h"

#include "platform/PasteReads.h"
#include "platform/SerialPort.h"
#include "platform/x11/ClipboardRequests.h"
#include "platform/x11/QtDialogs.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11ClipboardManager.h"
#include "platform/x11/X11Events.h"
#include "platform/x11/X11Shell.h"
#include "platform/x11/X11Sound.h"
#include "platform/x11/X11Windows.h"
#if __has_include("platform/x11/X11Keyboard.h")
#include "platform/x11/X11Keyboard.h"
#define TANSY_HAVE_X11_KEYBOARD 1
#endif

#include "startup/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>

namespace tansy::platform::x11 {

namespace {

Display *g_display = nullptr;

// Errors of our own requests (a window that has gone, a refused focus) are expected results,
// seen through the calls' return values; Xlib's default handler would end the program.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

class X11Process : public Process {
public:
    [[noreturn]] void exitNow(int code) override
    {
        // Ends at once, as the single-copy check and the locked-file error ask: no event
        // loop, no destructors of windows that may be half-way through a handler.
        std::fflush(nullptr);
        if (g_display)
            XFlush(g_display);
        std::_Exit(code);
    }
    bool claimSingleCopy(std::function<void()> comeForward) override
    {
        static startup::SingleInstance single;
        return single.claim(std::move(comeForward));
    }
};

X11EventHub &events()
{
    static X11EventHub hub(g_display);
    return hub;
}

}  // namespace

Display *sharedDisplay() { return g_display; }

void installX11Platform()
{
    if (!g_display) {
        // A connection of our own: the clipboard reads its answers as events on it, which must
        // not be taken from Qt's connection.
        g_display = XOpenDisplay(nullptr);
        XSetErrorHandler(ignoreXError);
    }
    static X11Clipboard clipboard(events());
    static X11Windows windows(g_display);
    windows.useEvents(events());
    static X11Shell shell;
    static X11Sound sound;
    static QtDialogs dialogs;
    static X11Process process;
    Platform p;
    p.clipboard = &clipboard;
    p.windows = &windows;
    p.shell = &shell;
    p.sound = &sound;
    p.dialogs = &dialogs;
    p.process = &process;
    static TermiosSerialPort serial;
    p.serial = &serial;
#ifdef TANSY_HAVE_X11_KEYBOARD
    static X11Keyboard keyboard(g_display);
    p.keyboard = &keyboard;
#else
    // TODO: the XTest keyboard is not in the tree yet; keystrokes need it.
    p.keyboard = nullptr;
#endif
    platform::install(p);
    platform::installFocusedReaderWait(waitForFocusedReader);
}

bool becomeClipboardManager(std::function<bool()> keepOut)
{
    auto *clipboard = dynamic_cast<X11Clipboard *>(platform::current().clipboard);
    if (!clipboard)
        return false;
    static ClipboardManagerRole role(events(), *clipboard, std::move(keepOut));
    return role.start();
}

}  // namespace tansy::platform::x11
