// The idle cost of the activation key poll: one tick of the poll, and an event loop running
// the poll's timer at its 50 ms for a while with the key unused, as CPU seconds per hour, also
// with the poll sleeping between keys. With
// $DISPLAY set the X11 keyboard is measured (its key watch on the server); without it, the fake.
#include "mainwindow/Activation.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Keyboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

using namespace tansy;

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

platform::Keyboard &keyboard()
{
    static std::unique_ptr<platform::Keyboard> kb = []() -> std::unique_ptr<platform::Keyboard> {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            auto x11 = std::make_unique<platform::x11::X11Keyboard>();
            if (x11->isOpen())
                return x11;
        }
        return std::make_unique<platform::fake::FakeKeyboard>();
    }();
    return *kb;
}

const char *backendName() { return dynamic_cast<platform::fake::FakeKeyboard *>(&keyboard()) ? "fake" : "X11"; }

// One tick of the poll with F9 and Ctrl chosen and the key unused.
void BM_PollTick(benchmark::State &state)
{
    mainwindow::FunctionKeyPoll poll;
    for (auto _ : state)
        benchmark::DoNotOptimize(poll.poll(keyboard(), 9, 1));
    state.SetLabel(backendName());
}
BENCHMARK(BM_PollTick);

// The poll's timer in a running event loop for `seconds` (first argument) of wall time.
void BM_PollIdleHour(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        mainwindow::FunctionKeyPoll poll;
        QTimer timer;
        timer.setInterval(poll.intervalMs());
        int ticks = 0;
        const bool polling = state.range(1) != 0;
        // Mode 2: the poll sleeps between keys, woken by the keyboard's key news.
        const bool sleeps = state.range(1) == 2 && keyboard().notifyKeyNews([&] {
            poll.keyNews();
            if (!timer.isActive())
                timer.start();
        });
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (polling)
                poll.poll(keyboard(), 9, 1);
            timer.setInterval(poll.intervalMs());
            if (sleeps && poll.maySleep())
                timer.stop();
            ++ticks;
        });
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        timer.start();
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        const double hours = double(wall.elapsed()) / 3600e3;
        state.counters["ticks"] = ticks;
        state.counters["cpu_s_per_hour"] = cpu / hours;
        if (sleeps)
            keyboard().notifyKeyNews({});
    }
    state.SetLabel(backendName());
}
// Second argument 0: the same timer without the poll, for the event loop's own share; 2: the
// poll sleeping between keys where the keyboard tells of them (the window's way on X11).
BENCHMARK(BM_PollIdleHour)->Args({20, 1})->Args({20, 0})->Args({20, 2})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
