// One running copy: the lock in the runtime folder and the request to come forward.
#include "startup/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using tansy::startup::SingleInstance;

namespace {

QString uniqueName(const char *what)
{
    return QStringLiteral("tansy-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(what);
}

// A later start, as another process would make it (its own thread here, since the first copy
// answers from this thread's event loop).
bool claimFromLaterStart(const QString &name, const QString &folder)
{
    std::atomic<bool> done = false, claimed = true;
    std::thread later([&] {
        SingleInstance second(name, folder);
        claimed = second.claim({});
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    return claimed;
}

}  // namespace

TEST(SingleInstance, ALaterStartAsksTheRunningCopyToComeForwardAndEnds)
{
    QTemporaryDir folder;
    const QString name = uniqueName("forward");
    int forward = 0;
    {
        SingleInstance first(name, folder.path());
        ASSERT_TRUE(first.claim([&] { ++forward; }));
        EXPECT_FALSE(claimFromLaterStart(name, folder.path()));
        EXPECT_EQ(forward, 1);
        EXPECT_FALSE(claimFromLaterStart(name, folder.path()));
        EXPECT_EQ(forward, 2);
    }
    // Once the first copy has ended, a new start is the running copy.
    SingleInstance next(name, folder.path());
    EXPECT_TRUE(next.claim({}));
}

TEST(SingleInstance, ALockLeftByACopyThatDiedDoesNotKeepTheNextOut)
{
    QTemporaryDir folder;
    const QString name = uniqueName("stale");
    QFile lock(folder.filePath(name + ".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock file of a process that no longer exists.
    lock.write("2147483000\ntansyclips\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleInstance start(name, folder.path());
    EXPECT_TRUE(start.claim({}));
}
