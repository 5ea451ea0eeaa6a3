// End-to-end helper: takes the clipboard and never answers a request for it, like a hung
// application. Prints "owning" once it owns the clipboard, then sleeps until killed.
#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

int main()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, clipboard) != w)
        return 1;
    std::printf("owning\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
