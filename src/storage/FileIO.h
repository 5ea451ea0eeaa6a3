// Data-file access shared by every stored layout: opening and deleting data files with the
// locked-file error, whole-file replacement through a temporary file, bounds-checked
// little-endian reading and writing, and the 8-bit text fields.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tansy::storage {

// Why a file operation failed: the file and the system's error number (errno).
struct FileError {
    QString path;
    int code = 0;   // 0: no error
    bool failed() const { return code != 0; }
    bool diskFull() const;
    // "the disk is full", "permission denied", "a folder is in its place", or the system's text.
    QString reason() const;
};

// Opens a data file for reading and writing, creating it when missing. A file that cannot be
// opened (another user's file, a folder in its place) gives nullptr; the user is told once
// (reportUnreadable) and the caller carries on with what an empty file would give.
std::unique_ptr<QFile> openDataFile(const QString &path);

// Reads a data file without creating it: nullopt when it exists but cannot be read (the user
// is told once, with `instead` saying what the program does without it), an empty array when
// it is missing. At most `maxBytes` when not negative.
std::optional<QByteArray> readDataFileChecked(const QString &path, qint64 maxBytes = -1,
                                              const QString &instead = QString());

// Deletes a data file when it exists; a file that is absent is not an error. False (and the
// user told once per incident) when it cannot be deleted.
bool deleteDataFile(const QString &path);

// Reads a whole file; an absent or unreadable file gives an empty array.
QByteArray readWholeFile(const QString &path);

// Replaces a file as a whole: the bytes go to a temporary file beside it (created 0600), every
// write is checked, the file synced to disk and closed, and only then renamed over the old
// one. Any failure leaves the old file as it was, removes the temporary file and fills
// `error`. A file found unreadable during this run is not replaced (EACCES): what it holds
// stays for the user to recover.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, FileError *error = nullptr);
// The same with the content given piece by piece: `produce` hands each piece to the put
// function it is given and returns false when a put failed, so a large content is never
// gathered in memory first.
using PiecePut = std::function<bool(const QByteArray &piece)>;
bool writeFileAtomicInPieces(const QString &path, const std::function<bool(const PiecePut &)> &produce,
                             FileError *error = nullptr);

// The same in pieces, for contents too large to hold at once: open(), write() as often as
// needed, then commit(). Destroying it without commit() leaves the old file untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Makes the new file a copy-on-write clone of the open file `sourceFd` where the file
    // system can (nothing written yet); false when it cannot, and nothing is changed.
    bool cloneFrom(int sourceFd);
    bool commit();
    void cancel();
    const FileError &error() const { return m_error; }

private:
    bool fail(int code);
    QString m_path;
    QByteArray m_temp;   // native path of the temporary file
    int m_fd = -1;
    FileError m_error;
};

// Whether a file name is one of the temporary files of an unfinished whole-file write
// (".<name>.part-XXXXXX"); start-up removes those a crash left.
bool isTemporaryWriteFile(const QString &fileName);
// The mkostemp() template of such a temporary file beside `target` (native bytes, ending in
// "XXXXXX").
QByteArray temporaryWriteTemplate(const QString &target);

bool fileExists(const QString &path);

// Writes all `size` bytes to `fd`, retrying after interruptions; false with errno set on failure
// (EIO when the file takes no more).
bool writeAll(int fd, const char *data, qint64 size);

// Permissions: the data folder and its folders are the user's alone (0700), its files 0600.
inline constexpr int PrivateFolderMode = 0700;
inline constexpr int PrivateFileMode = 0600;
// Creates one folder level with mode 0700; true when it exists afterwards.
bool makePrivateFolder(const QString &path);
// Takes access to a folder (and everything in it) away from other users when the folder is
// ours: folders become 0700 and files lose every group and other bit. Links are not followed;
// a folder that is already private is taken as done (its content was tightened with it).
void tightenFolder(const QString &path);

// ---- telling the user --------------------------------------------------------------------
// Every message about a file the program cannot read or write goes through one presenter,
// so a problem is told once, not at every attempt. The default presenter shows a message box.
using FileProblemPresenter = std::function<void(const QString &message)>;
void setFileProblemPresenter(FileProblemPresenter presenter);

// A file that exists but cannot be read: told once per file and run, naming the file and
// the reason and what the program does instead (`instead`). The file is then held as
// unreadable: writeFileAtomic does not replace it during this run.
void reportUnreadable(const FileError &error, const QString &instead = QString());
bool isHeldUnreadable(const QString &path);

// A write that failed, told once per incident: later failures are not told again until a
// write has succeeded. `message` empty: a text naming the file and the reason.
void reportWriteFailure(const FileError &error, const QString &message = QString());
// While one lives, failed writes are collected instead of told, so that the caller can tell
// the user once in its own words ("the last clip was not stored"). One at a time on each thread.
class WriteFailureCollector {
public:
    WriteFailureCollector();
    ~WriteFailureCollector();
    WriteFailureCollector(const WriteFailureCollector &) = delete;
    WriteFailureCollector &operator=(const WriteFailureCollector &) = delete;
    // The first failure collected.
    const std::optional<FileError> &failure() const { return m_failure; }

private:
    friend void reportWriteFailure(const FileError &, const QString &);
    std::optional<FileError> m_failure;
};

// Renames a file over another, replacing it (one step: a crash leaves one or the other).
bool replaceFile(const QString &from, const QString &to);

// Called before every rename, link and delete of the clip moves (replaceFile, deleteDataFile,
// the history copy): tests stop a move at a chosen step by throwing from it.
void setFileChangeHook(std::function<void()> hook);
void beforeFileChange();

// The message reportWriteFailure shows for `error` when given none.
QString writeFailureMessage(const FileError &error);
// Forgets what was told (a new run, or a test).
void resetFileProblems();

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
QString fromWindows1252(QByteArrayView bytes);
// Checks that bytes given in pieces are UTF-8 as a whole: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing beyond U+10FFFF.
class Utf8Check {
public:
    // False once the bytes so far cannot be UTF-8.
    bool feed(QByteArrayView bytes);
    // The bytes fed are UTF-8 and end on a whole character.
    bool valid() const { return !m_bad && m_need == 0; }

private:
    bool m_bad = false;
    int m_need = 0;    // continuation bytes still expected
    int m_extra = 0;   // continuation bytes of the character being read
    char32_t m_cp = 0;
};
QByteArray toAnsi(const QString &text);
// The text cut at a whole character to at most `width` bytes and blank-padded to exactly `width`.
QByteArray fixedText(const QString &text, int width);

}  // namespace tansy::storage
