// Fixture for the capture tests: a temporary data folder with the Clips and History folders,
// the fake desktop, default settings and freshly registered clipboard formats.
#pragma once

#include "TestSupport.h"
#include "capture/MarkClipboard.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace tansy::test {

// A picture as a BMP file: how LibreOffice offers its own bitmap of a selection.
inline QByteArray bmpFile(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Points the system's temporary folder (TMPDIR, which QDir::tempPath() reads) at a folder of
// the test for the life of the object.
class ScopedTempPath {
public:
    explicit ScopedTempPath(const QString &folder) : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", folder.toLocal8Bit());
    }
    ~ScopedTempPath()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_old;
    bool m_had;
};

class CaptureTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Environment &e = env();
        e = Environment();
        e.programFolder = path("program/");
        e.profileFolder = dir.path();
        e.defaultDataFolder = path("data/");
        e.dataFolder = e.defaultDataFolder;
        e.clipboardFolder = e.dataFolder + "Clips/";
        e.historyFolder = e.dataFolder + "History/";
        QDir().mkpath(e.programFolder);
        QDir().mkpath(e.clipboardFolder);
        QDir().mkpath(e.historyFolder);
        settings() = Settings();
        capture::registerClipFormats();
    }
    void TearDown() override
    {
        env() = Environment();
        settings() = Settings();
    }
    QString clips() const { return env().clipboardFolder; }
    QString history() const { return env().historyFolder; }
};

}  // namespace tansy::test
