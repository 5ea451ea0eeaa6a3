// End-to-end helper: plays the window manager's ping. Sends _NET_WM_PING to a window every
// 50 ms for the given seconds and prints the slowest answer and the pings never answered:
//   ping_probe WINDOW_ID SECONDS      ->  "pings N slowest_ms M unanswered K"
// A ping still unanswered at the end counts with the time it has waited.
#include "platform/x11/X11ClientCatchUp.h"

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
    using tansy::platform::x11::X11ClientCatchUp;
    X11ClientCatchUp::watchPingAnswers(d, true);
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
            const auto answer = X11ClientCatchUp::pingAnswer(d, ev);
            if (!answer)
                continue;
            auto it = waiting.find(answer->id);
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
            X11ClientCatchUp::sendPing(d, target, next);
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
