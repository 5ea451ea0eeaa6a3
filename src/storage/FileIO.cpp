#include "storage/FileIO.h"

#include "platform/Platform.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace tansy::storage {

namespace {
void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}
}  // namespace

[[noreturn]] void lockedFileError()
{
    auto &p = platform::current();
    if (p.dialogs)
        p.dialogs->message(QStringLiteral("Error - One of the program's data files cannot be opened !   \r\n\r\n"
                                          "Either another application has opened it or there is a fault in the "
                                          "Windows file locking system.    \r\n\r\n"
                                          "Please restart your computer.    "),
                           platform::Dialogs::Exclamation);
    if (p.process)
        p.process->exitNow(1);
    std::exit(1);
}

std::unique_ptr<QFile> openDataFile(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    bool existed = file->exists();
    if (existed)
        makeWritable(path);
    if (file->open(QIODevice::ReadWrite))
        return file;
    if (existed)
        lockedFileError();
    return nullptr;
}

void deleteDataFile(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    makeWritable(path);
    if (!QFile::remove(path))
        lockedFileError();
}

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        makeWritable(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }

// ---- reader ----

int32_t ByteReader::readLong()
{
    if (!m_ok || m_bytes.size() - m_pos < 4) {
        m_ok = false;
        return 0;
    }
    int32_t v = getLong(m_bytes, m_pos);
    m_pos += 4;
    return v;
}

int16_t ByteReader::readInteger()
{
    if (!m_ok || m_bytes.size() - m_pos < 2) {
        m_ok = false;
        return 0;
    }
    int16_t v = getInteger(m_bytes, m_pos);
    m_pos += 2;
    return v;
}

float ByteReader::readSingle()
{
    int32_t bits = readLong();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

QByteArray ByteReader::readBytes(qint64 n)
{
    if (!m_ok || n < 0 || n > m_bytes.size() - m_pos) {
        m_ok = false;
        return {};
    }
    QByteArray out = m_bytes.mid(m_pos, n);
    m_pos += n;
    return out;
}

bool ByteReader::skip(qint64 n)
{
    if (!m_ok || n < 0 || n > m_bytes.size() - m_pos) {
        m_ok = false;
        return false;
    }
    m_pos += n;
    return true;
}

// ---- writer ----

void ByteWriter::writeLong(int32_t v)
{
    QByteArray b(4, '\0');
    putLong(b, 0, v);
    m_out.append(b);
}

void ByteWriter::writeInteger(int16_t v)
{
    QByteArray b(2, '\0');
    putInteger(b, 0, v);
    m_out.append(b);
}

void ByteWriter::writeSingle(float v)
{
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    writeLong(bits);
}

QByteArray ByteWriter::fixedText(const QString &text, int width) { return storage::fixedText(text, width); }

void putLong(QByteArray &b, qsizetype pos, int32_t v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((u >> (8 * i)) & 0xFF);
}

void putInteger(QByteArray &b, qsizetype pos, int16_t v)
{
    uint16_t u = uint16_t(v);
    b[pos] = char(u & 0xFF);
    b[pos + 1] = char(u >> 8);
}

int32_t getLong(const QByteArray &b, qsizetype pos)
{
    if (pos < 0 || pos + 4 > b.size())
        return 0;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(b[pos + i])) << (8 * i);
    return int32_t(u);
}

int16_t getInteger(const QByteArray &b, qsizetype pos)
{
    if (pos < 0 || pos + 2 > b.size())
        return 0;
    return int16_t(uint16_t(uint8_t(b[pos])) | uint16_t(uint8_t(b[pos + 1])) << 8);
}

// ---- text ----

namespace {
// Windows-1252 code points of the bytes 0x80 to 0x9F (0 where the code page has none).
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isValidUtf8(const QByteArray &b)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
    qsizetype n = b.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
}  // namespace

QString fromAnsi(const QByteArray &bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        auto c = uint8_t(ch);
        s.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return s;
}

QByteArray toAnsi(const QString &text) { return text.toUtf8(); }

QByteArray fixedText(const QString &text, int width)
{
    QByteArray out;
    out.reserve(width);
    // Whole characters only (a surrogate pair is one character).
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QByteArray ch = text.mid(i, len).toUtf8();
        if (out.size() + ch.size() > width)
            break;
        out.append(ch);
        i += len;
    }
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

}  // namespace tansy::storage
