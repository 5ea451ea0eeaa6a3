// End-to-end helper: plays the window manager's ping. Sends _NET_WM_PING to a window every
// 50 ms for the given seconds and prints the slowest answer and the pings never answered:
//   ping_probe WINDOW_ID SECONDS      ->  "pings N slowest_ms M unanswered K"
// A ping still unanswered at the end counts with the time it has waited.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>

using Clock = std::chrono::steady_clock;

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const auto duration = std::chrono::duration<double>(std::atof(argv[2]));
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const Window root = DefaultRootWindow(d);
    // Answers go to the root window (Qt sends them with the structure-notify mask, others with
    // substructure-notify).
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    auto ms = [](Clock::duration t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t).count(); };

    std::map<long, Clock::time_point> waiting;
    long next = 1;
    long long slowest = 0;
    auto takeAnswers = [&] {
        pollfd pfd{ConnectionNumber(d), POLLIN, 0};
        poll(&pfd, 1, 10);
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != ClientMessage || ev.xclient.message_type != protocols || Atom(ev.xclient.data.l[0]) != ping
                || ev.xclient.window != root)
                continue;
            auto it = waiting.find(ev.xclient.data.l[1]);
            if (it == waiting.end())
                continue;
            slowest = std::max<long long>(slowest, ms(Clock::now() - it->second));
            waiting.erase(it);
        }
    };

    const auto start = Clock::now();
    auto nextPing = start;
    while (Clock::now() - start < duration) {
        if (Clock::now() >= nextPing) {
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = target;
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = long(ping);
            ev.xclient.data.l[1] = next;   // the timestamp field: echoed back as it was sent
            ev.xclient.data.l[2] = long(target);
            XSendEvent(d, target, False, NoEventMask, &ev);
            XFlush(d);
            waiting[next++] = Clock::now();
            nextPing += std::chrono::milliseconds(50);
        }
        takeAnswers();
    }
    // Pings sent just before the end get a moment to come back.
    const auto grace = Clock::now() + std::chrono::milliseconds(500);
    while (!waiting.empty() && Clock::now() < grace)
        takeAnswers();
    for (const auto &[id, when] : waiting)
        slowest = std::max<long long>(slowest, ms(Clock::now() - when));
    std::printf("pings %ld slowest_ms %lld unanswered %zu\n", next - 1, slowest, waiting.size());
    return 0;
}
