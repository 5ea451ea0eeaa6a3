#include "storage/WordFiles.h"

#include "storage/FileIO.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::storage {

namespace {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString tempFolder()
{
    QString t = QDir::cleanPath(QDir::tempPath());
    while (t.size() > 1 && t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return t;
}

// Opens the folder below the temporary folder one name at a time, never through a link, and
// only folders of this user; with `create`, missing ones are made 0700.
Fd openBelowTemp(const QStringList &names, bool create)
{
    // The temporary folder itself is the system's: reached as the system names it.
    Fd dir(::open(QFile::encodeName(tempFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString &name : names) {
        if (!dir.ok())
            return dir;
        const QByteArray native = QFile::encodeName(name);
        int fd = ::openat(dir.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(dir.get(), native.constData(), 0700) != 0 && errno != EEXIST)
                return Fd();
            fd = ::openat(dir.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
        }
        dir = Fd(fd);
    }
    return dir;
}

}  // namespace

std::optional<QByteArray> readOpenFile(int fd, qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

std::optional<QStringList> foldersBelowTemp(const QString &folder)
{
    const QString temp = tempFolder();
    const QString inside = temp == QLatin1String("/") ? temp : temp + QLatin1Char('/');
    if (!folder.startsWith(inside) || folder.contains(QChar(0)))
        return std::nullopt;
    const QStringList names = folder.mid(inside.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return std::nullopt;   // the temporary folder itself
    for (const QString &name : names)
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return std::nullopt;
    return names;
}

std::optional<std::vector<WordFile>> readWordFiles(const QString &folder, qint64 totalLimit)
{
    const auto names = foldersBelowTemp(folder);
    if (!names)
        return std::nullopt;
    Fd dir = openBelowTemp(*names, false);
    if (!dir.ok())
        return std::nullopt;
    // The listing gets a descriptor of its own; `dir` stays for opening the files.
    const int listingFd = ::dup(dir.get());
    DIR *listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        if (listingFd >= 0)
            ::close(listingFd);
        return std::nullopt;
    }
    std::vector<WordFile> files;
    qint64 total = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray native(entry->d_name);
        if (native == "." || native == "..")
            continue;
        // Without following a link, and without blocking on a fifo; checked on the open file,
        // so nothing can be swapped in between.
        Fd fd(::openat(dir.get(), native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > totalLimit - total)
            continue;
        auto bytes = readOpenFile(fd.get(), st.st_size);
        if (!bytes)
            continue;
        total += bytes->size();
        files.push_back({QFile::decodeName(native), std::move(*bytes)});
    }
    ::closedir(listing);
    return files;
}

bool writeWordFile(const QString &path, const QByteArray &data)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash + 1 >= path.size())
        return false;
    const auto names = foldersBelowTemp(path.left(slash));
    const QByteArray name = QFile::encodeName(path.mid(slash + 1));
    if (!names || name == "." || name == "..")
        return false;
    Fd dir = openBelowTemp(*names, true);
    if (!dir.ok())
        return false;
    struct stat st {};
    if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return false;   // a link, a folder, a device, or another user's file stays
        if (::unlinkat(dir.get(), name.constData(), 0) != 0)
            return false;
    }
    // A new file, so its mode is 0600 whatever the old one's was; O_EXCL refuses anything that
    // appeared at the name since.
    Fd fd(::openat(dir.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok())
        return false;
    if (!writeAll(fd.get(), data.constData(), data.size())) {
        ::unlinkat(dir.get(), name.constData(), 0);
        return false;
    }
    return true;
}

}  // namespace tansy::storage
