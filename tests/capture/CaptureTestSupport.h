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
#include <QtEndian>
#include <vector>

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

// An enhanced-metafile record: its type, its size, then its body (padded to 4 bytes).
inline QByteArray emfRecord(quint32 type, QByteArray body = {})
{
    while (body.size() % 4)
        body.append('\0');
    QByteArray record(8, '\0');
    qToLittleEndian<quint32>(type, record.data());
    qToLittleEndian<quint32>(quint32(8 + body.size()), record.data() + 4);
    return record + body;
}

// An enhanced metafile: its header, the records given, its end record.
inline QByteArray emfFile(const std::vector<QByteArray> &records)
{
    QByteArray header(100, '\0');
    qToLittleEndian<quint32>(0x464D4520, header.data() + 32);   // " EMF" at 40 of the record
    QByteArray file = emfRecord(1, header);
    for (const QByteArray &record : records)
        file += record;
    file += emfRecord(14, QByteArray(12, '\0'));
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 48);
    return file;
}

// A stretch-DIB-bits record drawing a device-independent bitmap (header, then pixels): the
// source rectangle is the whole bitmap, less `sourceCut` pixels of its width; `rop` is the
// raster operation (source copy by default).
inline QByteArray emfStretchDib(const QByteArray &dib, qint32 sourceCut = 0, quint32 rop = 0x00CC0020)
{
    const quint32 biSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bpp = qFromLittleEndian<quint16>(dib.constData() + 14);
    const quint32 compression = qFromLittleEndian<quint32>(dib.constData() + 16);
    const quint32 used = qFromLittleEndian<quint32>(dib.constData() + 32);
    const quint32 colours = bpp <= 8 ? (used ? used : 1u << bpp) : 0;
    const quint32 bmiSize = biSize + (compression == 3 && biSize == 40 ? 12 : 0) + 4 * colours;
    const qint32 width = qFromLittleEndian<qint32>(dib.constData() + 4);
    const qint32 height = qAbs(qFromLittleEndian<qint32>(dib.constData() + 8));
    QByteArray body(72, '\0');
    auto put = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, body.data() + at - 8); };
    put(40, quint32(width - sourceCut));
    put(44, quint32(height));
    put(48, 80);
    put(52, bmiSize);
    put(56, 80 + bmiSize);
    put(60, quint32(dib.size()) - bmiSize);
    put(68, rop);
    put(72, quint32(width));
    put(76, quint32(height));
    return emfRecord(81, body + dib);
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
