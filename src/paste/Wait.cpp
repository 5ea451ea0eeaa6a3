#include "paste/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tansy::paste {

bool Wait(int ms)
{
    if (ms <= 0)
        return true;
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    // A local loop quit by a timer runs every kind of event meanwhile without spinning.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (clock.elapsed() < ms) {
        timer.start(int(ms - clock.elapsed()));
        // Once the application quits, a loop returns at once with -1.
        if (loop.exec() == -1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, ms - clock.elapsed())));
            return false;
        }
    }
    return true;
}

}  // namespace tansy::paste
