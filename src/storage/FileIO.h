// Data-file access shared by every stored layout: opening and deleting data files with the
// locked-file error, whole-file replacement through a temporary file, bounds-checked
// little-endian reading and writing, and the 8-bit text fields.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

namespace tansy::storage {

// Opens a data file for reading and writing, creating it when missing. An existing file that
// cannot be opened for reading and writing is a locked file: the error box is shown and the
// program ends. Other failures (a folder that does not exist) return nullptr to the caller.
std::unique_ptr<QFile> openDataFile(const QString &path);

// Deletes a data file when it exists; a file that cannot be deleted is a locked file.
void deleteDataFile(const QString &path);

// Shows the locked-file error box and ends the program.
[[noreturn]] void lockedFileError();

// Reads a whole file; an absent or unreadable file gives an empty array.
QByteArray readWholeFile(const QString &path);

// Replaces a file by writing a temporary file beside it and renaming it over the old one,
// so a crash leaves the old file or the new one, never half of one.
bool writeFileAtomic(const QString &path, const QByteArray &bytes);

bool fileExists(const QString &path);

// Bounds-checked little-endian reader over a byte buffer. Any read past the end, or a length
// that is negative or larger than what is left, fails the reader for good and yields zeros.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &bytes, qsizetype pos = 0) : m_bytes(bytes), m_pos(pos) {}
    int32_t readLong();
    int16_t readInteger();
    float readSingle();
    QByteArray readBytes(qint64 n);
    bool skip(qint64 n);
    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }
    bool atEnd() const { return remaining() == 0; }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Little-endian writer.
class ByteWriter {
public:
    void writeLong(int32_t v);
    void writeInteger(int16_t v);
    void writeSingle(float v);
    void writeBytes(const QByteArray &b) { m_out.append(b); }
    void writeText(const QString &text, int width) { m_out.append(fixedText(text, width)); }
    const QByteArray &bytes() const { return m_out; }
    static QByteArray fixedText(const QString &text, int width);

private:
    QByteArray m_out;
};

// Little-endian values at a position of a buffer (the buffer must be large enough).
void putLong(QByteArray &b, qsizetype pos, int32_t v);
void putInteger(QByteArray &b, qsizetype pos, int16_t v);
int32_t getLong(const QByteArray &b, qsizetype pos);   // 0 when out of range
int16_t getInteger(const QByteArray &b, qsizetype pos);

// "ANSI" text: UTF-8 on Linux. Bytes that are not valid UTF-8 (data folders copied from
// Windows) are read as Windows-1252.
QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);
// The text cut at a whole character to at most `width` bytes and blank-padded to exactly `width`.
QByteArray fixedText(const QString &text, int width);

}  // namespace tansy::storage
