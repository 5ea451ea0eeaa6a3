/*
 * Keeps a block of bytes in memory until moveToFile writes it to a private file without a name and
 * drops the in-memory copy; from then on, read and intact go to the file through its descriptor. A
 * mutex guards the switch from bytes to descriptor, and held() copies both out under it so that
 * readers work outside the lock. The size is fixed at construction and bounds every read.
 * SpooledBytesDevice turns these reads into a seekable QIODevice, and SpooledMimeData serves whole
 * reads for the formats it maps to spooled bytes, offering a format only while its file is intact.
 */
#include "platform/SpooledBytes.h"

#include "storage/FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tansy::platform {

namespace {

// The names a spool file has between its making and its removal, where O_TMPFILE is missing.
constexpr char LeftoverPrefix[] = ".spool-";

// Opens `folder` when it is a folder of ours that no other user can reach into (a folder of
// ours left open to others is made private first); -1 otherwise.
int openPrivateFolder(const QString &folder)
{
    // Only the parent is made here; the folder itself is left to storage::makePrivateFolder, whose
    // result is not checked because the open and the ownership checks below decide.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    storage::makePrivateFolder(folder);
    // O_NOFOLLOW fails when the folder's own path is a symbolic link, and O_DIRECTORY fails on
    // anything but a folder.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return -1;
    // The checks run on the open descriptor, so they concern the very folder used later: it must
    // belong to the effective user, and any group or other bits are cleared, e.g. 0755 becomes
    // 0700.
    struct stat st;
    if (::fstat(dir, &st) != 0 || st.st_uid != ::geteuid()
        || ((st.st_mode & 077) != 0 && ::fchmod(dir, st.st_mode & 0700) != 0)) {
        ::close(dir);
        // Set so that the caller's message, which reads errno, shows a permission error rather
        // than whatever close left.
        errno = EPERM;
        return -1;
    }
    return dir;
}

// A file without a name in the folder, readable and writable by this process alone.
int makeNamelessFile(int dir)
{
    // O_TMPFILE gives a file that never has a name; the three errors tested are taken to mean it
    // is not available, and any other failure is returned as it is.
    int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, storage::PrivateFileMode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // No O_TMPFILE here: a fresh name, made 0600, removed at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id plus a random 64-bit number in base 36; O_EXCL turns a clash into EEXIST
        // and another try.
        const QByteArray name = LeftoverPrefix + QByteArray::number(quint64(::getpid())) + '-'
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(dir, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC,
                      storage::PrivateFileMode);
        if (fd >= 0) {
            ::unlinkat(dir, name.constData(), 0);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    // All 100 names were taken; errno is still EEXIST from the last attempt.
    return -1;
}

}  // namespace

SpooledBytes::SpooledBytes(QByteArray bytes, QString what)
    : m_size(bytes.size()), m_what(std::move(what)), m_bytes(std::move(bytes))
{
}

SpooledBytes::~SpooledBytes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SpooledBytes::moveToFile(const QString &folder)
{
    QByteArray bytes;
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            return true;
        // Copying a QByteArray shares its data, and the write happens outside the lock, so readers
        // keep being served from memory meanwhile.
        bytes = m_bytes;
    }
    const int dir = openPrivateFolder(folder);
    const int fd = dir < 0 ? -1 : makeNamelessFile(dir);
    // Saved before close can change errno.
    const int why = errno;
    if (dir >= 0)
        ::close(dir);
    if (fd < 0) {
        qWarning("Tansy Clips: %s is kept in memory: no private file could be made in %s (%s).",
                 qPrintable(m_what), qPrintable(folder), std::strerror(why));
        return false;
    }
    if (!storage::writeAll(fd, bytes.constData(), bytes.size())) {
        qWarning("Tansy Clips: %s is kept in memory: its file in %s could not be written (%s).",
                 qPrintable(m_what), qPrintable(folder), std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Descriptor and bytes change together under the lock, so held() sees either the bytes or the
    // file.
    std::lock_guard lock(m_mutex);
    m_fd = fd;
    m_bytes = QByteArray();   // the memory goes once the last reader of it is done
    return true;
}

bool SpooledBytes::inFile() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

SpooledBytes::Held SpooledBytes::held() const
{
    std::lock_guard lock(m_mutex);
    return {m_bytes, m_fd};
}

void SpooledBytes::sayUnreadable(const char *why) const
{
    std::lock_guard lock(m_mutex);
    // m_said makes the warning appear once per object, whichever of read or intact fails first.
    if (std::exchange(m_said, true))
        return;
    qWarning("Tansy Clips: %s (%lld bytes) can no longer be read back from its file (%s): it is not served.",
             qPrintable(m_what), static_cast<long long>(m_size), why);
}

std::optional<QByteArray> SpooledBytes::read(qint64 offset, qint64 length) const
{
    // An offset equal to the size is allowed and yields an empty array; e.g. with size 10, offset
    // 4 and length 100, the length is clamped to 6.
    if (offset < 0 || length < 0 || offset > m_size)
        return std::nullopt;
    length = std::min(length, m_size - offset);
    // The file never changes once set, and stays open as long as this object lives.
    const Held h = held();
    if (h.fd < 0)
        return offset == 0 && length == m_size ? h.bytes : h.bytes.mid(offset, length);
    QByteArray out(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        // Each pread asks for at most 1 << 30 bytes and is repeated until the range is filled,
        // since pread may return fewer; EINTR retries.
        const ssize_t n = ::pread(h.fd, out.data() + done, size_t(std::min<qint64>(length - done, qint64(1) << 30)),
                                  off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the expected length.
        if (n <= 0) {
            sayUnreadable(n < 0 ? std::strerror(errno) : "the file is shorter than the bytes written to it");
            return std::nullopt;
        }
        done += n;
    }
    return out;
}

bool SpooledBytes::intact() const
{
    const Held h = held();
    if (h.fd < 0)
        return true;
    struct stat st;
    if (::fstat(h.fd, &st) != 0) {
        sayUnreadable(std::strerror(errno));
        return false;
    }
    // Only a shorter file fails; a longer one is accepted because reads stop at m_size.
    if (st.st_size < m_size) {
        sayUnreadable("the file is shorter than the bytes written to it");
        return false;
    }
    return true;
}

QString spoolFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Falls back to the temporary folder when no cache location is known.
    return QDir(cache.isEmpty() ? QDir::tempPath() : cache).filePath(QStringLiteral("tansyclips"));
}

void removeSpoolLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfo info(folder);
    // Only a real folder owned by the effective user is cleaned; a link or another user's folder
    // is left alone.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid())
        return;
    // QDir::Hidden is needed because the prefix starts with a dot.
    const QStringList names = dir.entryList({QString::fromLatin1(LeftoverPrefix) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

// ---- reading device ----

SpooledBytesDevice::SpooledBytesDevice(std::shared_ptr<const SpooledBytes> bytes) : m_bytes(std::move(bytes))
{
    // Opened at construction so that reads work at once; writeData refuses every write.
    open(QIODevice::ReadOnly);
}

qint64 SpooledBytesDevice::size() const { return m_bytes->size(); }

qint64 SpooledBytesDevice::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    // At or past the end it returns 0, the end of data; a failed read returns -1.
    if (at >= m_bytes->size())
        return 0;
    const std::optional<QByteArray> piece = m_bytes->read(at, maxSize);
    if (!piece)
        return -1;
    std::memcpy(data, piece->constData(), size_t(piece->size()));
    return piece->size();
}

// ---- MIME data ----

void SpooledMimeData::setSpooled(const QString &format, std::shared_ptr<const SpooledBytes> bytes)
{
    // The empty entry makes QMimeData list the format; retrieveData supplies the real bytes.
    setData(format, QByteArray());   // its place among the formats; the bytes come from the spool
    m_spooled[format] = std::move(bytes);
}

std::shared_ptr<const SpooledBytes> SpooledMimeData::spooled(const QString &format) const
{
    auto it = m_spooled.find(format);
    return it == m_spooled.end() ? nullptr : it->second;
}

bool SpooledMimeData::hasFormat(const QString &mimeType) const
{
    // A spooled format is reported only while its file still holds all its bytes.
    if (auto bytes = spooled(mimeType))
        return bytes->intact();
    return QMimeData::hasFormat(mimeType);
}

QVariant SpooledMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (auto bytes = spooled(mimeType)) {
        // A failed read gives an empty QVariant, never partial bytes.
        std::optional<QByteArray> whole = bytes->readAll();
        return whole ? QVariant(std::move(*whole)) : QVariant();
    }
    return QMimeData::retrieveData(mimeType, type);
}

}  // namespace tansy::platform
