// A small tmpfs mounted over a folder for the length of a test, so that the disk really fills
// up. Mounting needs root (CI runs as root); without it the test is skipped with a message.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tansy::test {

class SmallDisk {
public:
    SmallDisk(const QString &folder, int kib) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0700";
        if (::geteuid() != 0)
            skipReason = "mounting a small tmpfs to fill the disk needs root";
        else if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
            skipReason = std::string("mounting a small tmpfs failed: ") + std::strerror(errno);
        else
            m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

    // Takes every free block with a filler file, so that the next write fails.
    void fill()
    {
        QFile f(m_folder + "/filler");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
        f.close();
        // tmpfs may still take a few bytes into a partly used page: take those too.
        QFile g(m_folder + "/filler2");
        if (g.open(QIODevice::WriteOnly))
            while (g.write("x", 1) == 1 && g.flush()) {
            }
    }
    void freeFiller()
    {
        QFile::remove(m_folder + "/filler");
        QFile::remove(m_folder + "/filler2");
    }

    std::string skipReason;

private:
    QString m_folder;
    bool m_mounted = false;
};

#define SKIP_WITHOUT(disk)        \
    if (!(disk).mounted())        \
    GTEST_SKIP() << (disk).skipReason

}  // namespace tansy::test
