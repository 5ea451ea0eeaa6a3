/*
 * Implements the data-file layer: opening, reading and deleting data files, replacing a whole file
 * by writing a temporary file beside it and then syncing and renaming it, tightening folder
 * permissions, little-endian byte reading and writing, and the 8-bit text conversions. Failures go
 * through one process-wide record of what the user was told. A file reported unreadable stays in
 * that record, and AtomicFileWriter::open refuses to replace it until resetFileProblems. A write
 * failure goes to the calling thread's WriteFailureCollector when one lives; otherwise it is shown
 * once, and no further failure is shown until a whole-file write succeeds again. An
 * AtomicFileWriter must be opened before write, cloneFrom or commit, and cancel (run by fail and
 * by the destructor) removes its temporary file.
 */
#include "storage/FileIO.h"

#include "platform/Platform.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::storage {

namespace {

// Adds owner read and write to the existing bits so that the read-write open in openDataFile can
// succeed on a file the user made read-only; the result is not checked, and a refused open below
// reports the problem instead.
void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// What the user has been told during this run.
struct FileProblems {
    std::function<void()> fileChangeHook;
    FileProblemPresenter presenter;
    QSet<QString> unreadable;     // files found unreadable: held, never replaced
    // Set by the first write failure that is shown and cleared by a successful whole-file write;
    // it is atomic because writes run on the capture thread as well as the window's.
    std::atomic<bool> writeIncidentOpen = false;
};

// The collector of the calling thread: the capture writes its clips on a thread of its own,
// and its failures are its own, never the window's.
thread_local WriteFailureCollector *t_collector = nullptr;

FileProblems &problems()
{
    // A function-local static built on first use, so every caller in the process shares one
    // record.
    static FileProblems p;
    return p;
}

// A presenter set by setFileProblemPresenter wins; without one the platform's dialogs show an
// exclamation box, and with neither the message is dropped.
void present(const QString &message)
{
    if (problems().presenter) {
        problems().presenter(message);
        return;
    }
    if (auto *dialogs = platform::current().dialogs)
        dialogs->message(message, platform::Dialogs::Exclamation);
}

// Uses stat, not lstat, so a link to a folder counts as a folder; a failing stat gives false.
bool isDirectory(const QByteArray &nativePath)
{
    struct stat st;
    return ::stat(nativePath.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}


// Syncs the folder that holds a path, so that a rename into it survives a crash. "/a/b" syncs
// "/a", "/b" (slash at 0) syncs "/", and "b" (no slash) syncs "."; a folder that cannot be opened
// is skipped silently.
void syncFolderOf(const QByteArray &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : nativePath.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // Each call asks for at most 1 GiB (1 << 30 bytes); a short write only advances data and
        // size, and the loop goes on.
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero return with bytes still left would loop forever, so it ends the write as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// ---- errors and telling the user ----

bool FileError::diskFull() const { return code == ENOSPC || code == EDQUOT; }

// Codes not listed fall back to strerror in the local 8-bit encoding; code 0 gives an empty text.
QString FileError::reason() const
{
    switch (code) {
    case 0: return QString();
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EISDIR: return QStringLiteral("a folder is in its place");
    case EROFS: return QStringLiteral("the file system is read-only");
    case ENOENT: return QStringLiteral("its folder does not exist");
    case ENOTDIR: return QStringLiteral("a file is in the place of its folder");
    default: return QString::fromLocal8Bit(std::strerror(code));
    }
}

void setFileProblemPresenter(FileProblemPresenter presenter) { problems().presenter = std::move(presenter); }

void reportUnreadable(const FileError &error, const QString &instead)
{
    FileProblems &p = problems();
    // Keyed by path: a second report of the same file in one run shows nothing, and the path stays
    // held for AtomicFileWriter::open to refuse.
    if (p.unreadable.contains(error.path))
        return;
    p.unreadable.insert(error.path);
    present(QStringLiteral("The file ") + error.path + QStringLiteral(" cannot be read: ") + error.reason() +
            QStringLiteral(".\r\n\r\n") +
            (instead.isEmpty() ? QStringLiteral("Tansy Clips goes on without it and leaves the file as it is "
                                                "until the next start.")
                               : instead));
}

bool isHeldUnreadable(const QString &path) { return problems().unreadable.contains(path); }

QString writeFailureMessage(const FileError &error)
{
    if (error.diskFull())
        return QStringLiteral("The disk is full: ") + error.path + QStringLiteral(" was not saved.");
    return QStringLiteral("The file ") + error.path + QStringLiteral(" was not saved: ") + error.reason() +
           QLatin1Char('.');
}

// Becomes the thread's collector and replaces any earlier one; the destructor clears the slot only
// while it still points here.
WriteFailureCollector::WriteFailureCollector() { t_collector = this; }

WriteFailureCollector::~WriteFailureCollector()
{
    if (t_collector == this)
        t_collector = nullptr;
}

void reportWriteFailure(const FileError &error, const QString &message)
{
    FileProblems &p = problems();
    // With a collector on this thread only the first failure is kept; nothing is shown and the
    // incident flag is left alone.
    if (t_collector) {
        if (!t_collector->m_failure)
            t_collector->m_failure = error;
        return;
    }
    // exchange returns the old value, so only the first failure after a reset or after a
    // successful write shows a message.
    if (p.writeIncidentOpen.exchange(true))
        return;
    present(message.isEmpty() ? writeFailureMessage(error) : message);
}

void resetFileProblems()
{
    FileProblems &p = problems();
    p.unreadable.clear();
    p.writeIncidentOpen = false;
}

// ---- opening, reading, deleting ----

std::unique_ptr<QFile> openDataFile(const QString &path)
{
    const QByteArray name = native(path);
    const bool existed = QFileInfo::exists(path);
    // The folder check keeps makeWritable off a folder; the open below then fails with EISDIR and
    // is reported.
    if (existed && !isDirectory(name))
        makeWritable(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, PrivateFileMode);
    // Only a file that existed before and refused read-write access with EACCES is retried
    // read-only; it is then opened without being reported.
    if (fd < 0 && existed && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);   // readable, not ours to change
    if (fd < 0) {
        const int code = errno;
        // A missing file whose creation failed is not reported, unless a folder stands in its
        // place.
        if (existed || code == EISDIR)
            reportUnreadable(FileError{path, code});
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    const int flags = ::fcntl(fd, F_GETFL);
    // The access mode is read back from the descriptor so that the QFile is ReadOnly after the
    // fallback open.
    const auto mode = (flags & O_ACCMODE) == O_RDWR ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    // Once open succeeds the QFile owns the descriptor; on failure it is closed here.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::optional<QByteArray> readDataFileChecked(const QString &path, qint64 maxBytes, const QString &instead)
{
    const QByteArray name = native(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a missing folder on its path, gives an empty array rather than an
        // error.
        if (errno == ENOENT || errno == ENOTDIR)
            return QByteArray();
        reportUnreadable(FileError{path, errno}, instead);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // An O_RDONLY open succeeds on a folder, so the folder case is caught only after opening; the
    // QFile closes the descriptor on return.
    if (isDirectory(name)) {
        reportUnreadable(FileError{path, EISDIR}, instead);
        return std::nullopt;
    }
    return maxBytes < 0 ? file.readAll() : file.read(maxBytes);
}

bool deleteDataFile(const QString &path)
{
    QFileInfo info(path);
    // isSymLink catches a dangling link, for which exists() is false, so the link is still
    // unlinked.
    if (!info.exists() && !info.isSymLink())
        return true;
    beforeFileChange();
    // ENOENT after the check means the file disappeared in between, which still counts as success.
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    const FileError error{path, errno};
    reportWriteFailure(error, QStringLiteral("The file ") + path + QStringLiteral(" could not be deleted: ") +
                                  error.reason() + QLatin1Char('.'));
    return false;
}

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// ---- whole-file writes ----

AtomicFileWriter::AtomicFileWriter(QString path) : m_path(std::move(path)) { m_error.path = m_path; }

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

bool AtomicFileWriter::fail(int code)
{
    // An errno of 0 is recorded as EIO, so error().failed() is true after every failure.
    m_error.code = code ? code : EIO;
    cancel();
    return false;
}

bool AtomicFileWriter::open()
{
    // Removes any temporary file left from an earlier open, so the same writer can be opened
    // again.
    cancel();
    m_error.code = 0;
    // A file held unreadable is refused with EACCES before any temporary file exists.
    if (isHeldUnreadable(m_path))
        return fail(EACCES);
    const QByteArray target = native(m_path);
    if (isDirectory(target))
        return fail(EISDIR);
    // "/d/Lib0.dat" gives "/d/.Lib0.dat.part-XXXXXX". mkostemp fills in the X's and creates the
    // file exclusively, beside the target, so the later rename stays on one file system.
    m_temp = temporaryWriteTemplate(m_path);
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);   // created 0600
    if (m_fd < 0) {
        m_temp.clear();
        return fail(errno);
    }
    return true;
}

bool AtomicFileWriter::write(const char *data, qint64 size)
{
    // Returns false without an error code when not open. A failed write cancels the writer, so
    // later writes and commit return false too.
    if (m_fd < 0)
        return false;
    if (!writeAll(m_fd, data, size))
        return fail(errno);
    return true;
}

bool AtomicFileWriter::cloneFrom(int sourceFd)
{
    // FICLONE makes the temporary file share the source's blocks; when the file system refuses,
    // the empty temporary file stays open for plain writes.
    return m_fd >= 0 && ::ioctl(m_fd, FICLONE, sourceFd) == 0;
}

bool AtomicFileWriter::commit()
{
    if (m_fd < 0)
        return false;
    // The data reaches the disk before the rename, so a crash never leaves the target name on
    // unsynced content.
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // m_fd is cleared before close so that the cancel inside fail does not close the descriptor a
    // second time.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    // The rename replaces the target in one step; when it fails, fail unlinks the temporary file
    // and the old target is untouched.
    if (::rename(m_temp.constData(), native(m_path).constData()) != 0)
        return fail(errno);
    // Cleared so that cancel from the destructor does not unlink the file that now bears the
    // target name.
    m_temp.clear();
    // The result of the folder sync is not checked; commit is already true once the rename is
    // done.
    syncFolderOf(native(m_path));
    return true;
}

void AtomicFileWriter::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, FileError *error)
{
    return writeFileAtomicInPieces(path, [&bytes](const PiecePut &put) { return put(bytes); }, error);
}

bool writeFileAtomicInPieces(const QString &path, const std::function<bool(const PiecePut &)> &produce,
                             FileError *error)
{
    AtomicFileWriter out(path);
    // Short-circuits: produce runs only after open succeeded, and commit only when every put
    // succeeded.
    const bool ok = out.open() && produce([&out](const QByteArray &piece) { return out.write(piece); }) && out.commit();
    // A caller that passes `error` tells the user itself. Otherwise a failure is reported, except
    // for a file already held unreadable while no collector is active, because that file was told
    // about once already.
    if (ok) {
        problems().writeIncidentOpen = false;   // writing works again: a new failure is a new incident
    } else if (error) {
        *error = out.error();
    } else if (t_collector || !isHeldUnreadable(path)) {
        reportWriteFailure(out.error());
    }
    return ok;
}

void setFileChangeHook(std::function<void()> hook) { problems().fileChangeHook = std::move(hook); }

void beforeFileChange()
{
    if (problems().fileChangeHook)
        problems().fileChangeHook();
}

bool replaceFile(const QString &from, const QString &to)
{
    beforeFileChange();
    // The hook runs first, then a plain rename; a failure gives false and nothing is reported.
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

QByteArray temporaryWriteTemplate(const QString &target)
{
    const QByteArray path = native(target);
    const qsizetype slash = path.lastIndexOf('/');
    // A path without a slash gives slash -1, so left(0) is empty and the template names a file in
    // the current folder.
    return path.left(slash + 1) + '.' + path.mid(slash + 1) + ".part-XXXXXX";
}

bool isTemporaryWriteFile(const QString &fileName)
{
    // A dot, at least one character, ".part-", then exactly six letters or digits, the form
    // mkostemp makes from the template.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.part-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

// isFile follows links and is false for a folder.
bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }

// ---- permissions ----

bool makePrivateFolder(const QString &path)
{
    QString p = path;
    // Trailing slashes are dropped so that the path names the folder itself; "/" keeps its one
    // slash.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (::mkdir(native(p).constData(), PrivateFolderMode) == 0)
        return true;
    // Only one level is made: a missing parent makes mkdir fail and isDir false. An existing
    // folder counts as success whatever its mode.
    return QFileInfo(p).isDir();
}

void tightenFolder(const QString &path)
{
    const QByteArray name = native(path);
    struct stat st;
    // lstat never follows a link; only folders owned by the effective user are changed.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return;
    // A folder that is already private was tightened before, or made by this program:
    // everything below it was made private too, so the walk is needed only once.
    if ((st.st_mode & 077) == 0)
        return;
    ::chmod(name.constData(), st.st_mode & 0700);
    // Hidden entries are listed too. Links are listed, but lstat below sees them as links, neither
    // folder nor regular file, so they are skipped.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QByteArray entryName = native(entry);
        struct stat es;
        if (::lstat(entryName.constData(), &es) != 0 || es.st_uid != ::geteuid())
            continue;
        if (S_ISDIR(es.st_mode))
            tightenFolder(entry);
        else if (S_ISREG(es.st_mode) && (es.st_mode & 077) != 0)
            ::chmod(entryName.constData(), es.st_mode & 0700);
    }
}

// ---- reader ----

int32_t ByteReader::readLong()
{
    // m_bytes.size() - m_pos is what is left; once m_ok is false, every later read gives 0 without
    // moving m_pos.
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
    // Goes through readLong, so a short buffer fails the reader and yields the float of bits 0,
    // which is 0.0.
    int32_t bits = readLong();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

QByteArray ByteReader::readBytes(qint64 n)
{
    // An n above what is left fails the reader; there is never a partial read.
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
    // Byte i holds bits 8i to 8i+7: 0x01020304 is stored as 04 03 02 01.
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
    // Out of range gives 0 without failing anything, unlike ByteReader.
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
    // The bytes 0x34 0x12 give 0x1234.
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


}  // namespace

// State persists between calls, so a character split across two pieces is checked as a whole.
bool Utf8Check::feed(QByteArrayView bytes)
{
    for (char ch : bytes) {
        if (m_bad)
            return false;
        const auto c = uint8_t(ch);
        if (m_need > 0) {
            if ((c & 0xC0) != 0x80) {
                m_bad = true;
                break;
            }
            m_cp = (m_cp << 6) | (c & 0x3F);
            // C0 80 decodes to 0 with m_extra 1, which is below 0x80 and so overlong; ED A0 80
            // decodes to 0xD800, a surrogate.
            if (--m_need == 0 && ((m_extra == 1 && m_cp < 0x80) || (m_extra == 2 && m_cp < 0x800) ||
                                  (m_extra == 3 && (m_cp < 0x10000 || m_cp > 0x10FFFF)) || (m_cp >= 0xD800 && m_cp <= 0xDFFF)))
                m_bad = true;   // an overlong form, a surrogate or beyond the last code point
            continue;
        }
        if (c < 0x80)
            continue;
        if ((c & 0xE0) == 0xC0) {
            m_extra = 1;
            m_cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            m_extra = 2;
            m_cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            m_extra = 3;
            m_cp = c & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) in a lead position, or 0xF8 to 0xFF, never starts
            // a character; leads F5 to F7 pass here and fail above 0x10FFFF.
            m_bad = true;
            break;
        }
        m_need = m_extra;
    }
    return !m_bad;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        auto c = uint8_t(ch);
        // Bytes below 0x80 and from 0xA0 up keep their own code point; only 0x80 to 0x9F go
        // through the table.
        s.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return s;
}

QString fromAnsi(const QByteArray &bytes)
{
    Utf8Check check;
    check.feed(bytes);
    // The whole input must be valid UTF-8 that ends on a whole character; otherwise every byte is
    // read as Windows-1252, never a mix of the two.
    return check.valid() ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

// Always writes UTF-8, so text that was read as Windows-1252 is written back as UTF-8.
QByteArray toAnsi(const QString &text) { return text.toUtf8(); }

QByteArray fixedText(const QString &text, int width)
{
    QByteArray out;
    out.reserve(width);
    // Whole characters only (a surrogate pair is one character).
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is measured as one character; a lone surrogate is taken alone.
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QByteArray ch = text.mid(i, len).toUtf8();
        // With width 5 and "aé€": a (1 byte) plus é (2) makes 3, and € (3) would make 6, so the
        // loop stops and 2 spaces are appended.
        if (out.size() + ch.size() > width)
            break;
        out.append(ch);
        i += len;
    }
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

}  // namespace tansy::storage
