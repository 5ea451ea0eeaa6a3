#include "storage/DataFolderTransfer.h"

#include "storage/ClipFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::storage {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QRegularExpression namePattern(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
}

constexpr int LibraryCount = 100;
const char *const ClipFolders[] = {"Clips", "History"};

QString libraryName(int k) { return QStringLiteral("Lib") + QString::number(k); }

// The folders of a data set in copying order, with where their files lie.
const std::vector<std::pair<QString, DataFolderPlace>> &programFolders()
{
    static const std::vector<std::pair<QString, DataFolderPlace>> folders = [] {
        std::vector<std::pair<QString, DataFolderPlace>> list;
        for (int k = 0; k < LibraryCount; ++k)
            list.emplace_back(libraryName(k), DataFolderPlace::Library);
        for (const char *name : ClipFolders)
            list.emplace_back(QString::fromLatin1(name), DataFolderPlace::ClipFolder);
        return list;
    }();
    return folders;
}

// The plain files of a folder (no links, no folders), by name.
QFileInfoList plainFiles(const QString &folder)
{
    QFileInfoList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!f.isSymLink() && f.isFile())
            files << f;
    return files;
}

// A folder of the data set that is really a folder, not a link to one somewhere else.
bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error (errno set).
ssize_t readFully(int fd, char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// Whether an error of a copy inside the kernel is the copy's (its disk), not the source's.
bool isWriteError(int code)
{
    return code == ENOSPC || code == EDQUOT || code == EFBIG || code == EROFS;
}

// The two buffers of a copy made by the program and of a check (the source's, the copy's).
QByteArray &transferBlock(int which)
{
    static thread_local QByteArray blocks[2] = {QByteArray(1 << 20, Qt::Uninitialized),
                                                QByteArray(1 << 20, Qt::Uninitialized)};
    return blocks[which];
}

// Copies `size` bytes from `in` to `out`. Inside the kernel where the file systems allow it
// (no pass through the program: what `cp` does), else block by block. `copied` is what was
// copied: less than `size` when the source shrank meanwhile.
bool copyContent(int in, int out, qint64 size, qint64 &copied, int &error, bool &writing)
{
    copied = 0;
    writing = false;
    bool inKernel = true;
    while (copied < size) {
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - copied), 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0)
                return true;   // the end of the source came early
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
                inKernel = false;   // two file systems, or one that cannot: the program copies
                continue;
            }
            error = errno;
            writing = isWriteError(error);
            return false;
        }
        QByteArray &buffer = transferBlock(0);
        const ssize_t n = readFully(in, buffer.data(), size_t(std::min<qint64>(buffer.size(), size - copied)));
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0)
            return true;
        if (!writeAll(out, buffer.constData(), n)) {
            error = errno;
            writing = true;
            return false;
        }
        copied += n;
    }
    return true;
}

bool closeChecked(int fd, int &error)
{
    if (::close(fd) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    return true;
}

// Copies one plain file to a new file `to` (0600, its modification time kept); `size` is the
// size copied.
TransferResult copyOneFile(const QString &from, const QString &to, qint64 &size)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return {false, {from, errno}, {}};
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = errno ? errno : EINVAL;
        ::close(in);
        return {false, {from, code}, QStringLiteral("it is not a plain file")};
    }
    const int out = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, PrivateFileMode);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return {false, {to, code}, {}};
    }
    int copyError = 0;
    bool writing = false;
    const bool copied = copyContent(in, out, st.st_size, size, copyError, writing);
    ::close(in);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    // The disk starts writing the copy now, while the next files are copied and checked, so
    // the flush before placing has little left to wait for.
    if (copied)
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    int closeError = 0;
    const bool closed = closeChecked(out, closeError);
    if (!copied)
        return {false, {writing ? to : from, copyError}, {}};
    if (!closed)
        return {false, {to, closeError}, {}};
    if (size != st.st_size)
        return {false, {from, EIO}, QStringLiteral("it changed while it was copied")};
    return {};
}

// The copy compared byte for byte with its source, both read again: the same size as was
// copied, the same bytes.
TransferResult checkCopy(const QString &source, const QString &copy, qint64 size)
{
    const int original = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (original < 0)
        return {false, {source, errno}, {}};
    const int copied = ::open(native(copy).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (copied < 0) {
        const int code = errno;
        ::close(original);
        return {false, {copy, code}, {}};
    }
    TransferResult r;
    qint64 compared = 0;
    for (;;) {
        const ssize_t a = readFully(original, transferBlock(0).data(), size_t(transferBlock(0).size()));
        if (a < 0) {
            r = {false, {source, errno}, {}};
            break;
        }
        const ssize_t b = readFully(copied, transferBlock(1).data(), size_t(transferBlock(1).size()));
        if (b < 0) {
            r = {false, {copy, errno}, {}};
            break;
        }
        if (a != b || std::memcmp(transferBlock(0).constData(), transferBlock(1).constData(), size_t(a)) != 0) {
            r = {false, {copy, EIO}, QStringLiteral("the copy differs from its source")};
            break;
        }
        compared += a;
        if (a == 0)
            break;
    }
    ::close(original);
    ::close(copied);
    if (r.ok && compared != size)
        return {false, {source, EIO}, QStringLiteral("it changed while it was copied")};
    return r;
}

// Waits for a flush on a helper thread, telling the progress every 15 ms so events run meanwhile.
template <class T>
T waitTelling(std::future<T> &flush, const TransferProgress &progress, int total)
{
    while (flush.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        if (progress)
            progress(-1, total);
    return flush.get();
}

// Flushes everything written to the file system holding a folder to the disk: the data of many
// new files at once. The flush starts when this is made, on a helper thread that touches
// nothing but its descriptor, so the caller goes on with other work meanwhile; wait() waits
// for its end, telling `progress` every 15 ms (done -1), so a window stays responsive while
// the disk catches up.
class FileSystemFlush {
public:
    explicit FileSystemFlush(const QString &folder) : m_folder(folder)
    {
        m_fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        m_flushed = std::async(std::launch::async, [fd = m_fd] { return ::syncfs(fd) == 0 ? 0 : errno; });
    }
    ~FileSystemFlush()
    {
        if (m_flushed.valid())
            m_flushed.wait();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileSystemFlush(const FileSystemFlush &) = delete;
    FileSystemFlush &operator=(const FileSystemFlush &) = delete;

    TransferResult wait(const TransferProgress &progress, int total)
    {
        if (m_flushed.valid())
            m_error = waitTelling(m_flushed, progress, total);
        if (m_error != 0)
            return {false, {m_folder, m_error}, {}};
        return {};
    }

private:
    QString m_folder;
    int m_fd = -1;
    int m_error = 0;
    std::future<int> m_flushed;
};

// Puts the entries of folders on the disk (files renamed into them, deleted from them): the
// folders' own flush, not the whole file system's, on a helper thread as FileSystemFlush does.
TransferResult flushFolders(const QStringList &folders, const TransferProgress &progress, int total)
{
    std::vector<std::pair<QString, int>> open;
    auto closeAll = [&open] {
        for (const auto &[folder, fd] : open)
            ::close(fd);
    };
    for (const QString &folder : folders) {
        const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT)
            continue;   // a program folder removed as it was left empty: its parent holds that
        if (fd < 0) {
            const int code = errno;
            closeAll();
            return {false, {folder, code}, {}};
        }
        open.emplace_back(folder, fd);
    }
    // The folder that failed, and why; none when all are on the disk.
    auto flushed = std::async(std::launch::async, [&open]() -> std::pair<QString, int> {
        for (const auto &[folder, fd] : open)
            if (::fsync(fd) != 0)
                return {folder, errno};
        return {};
    });
    const auto [failed, code] = waitTelling(flushed, progress, total);
    closeAll();
    if (code != 0)
        return {false, {failed, code}, {}};
    return {};
}

// Creates a folder and its missing parents, each level private to the user.
bool makeFolderPath(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makeFolderPath(parent))
        return false;
    return makePrivateFolder(path);
}


// Deletes the staging folder: everything in it was made by this copy, and nothing else.
void removeStaging(const QString &staging) { QDir(staging).removeRecursively(); }

bool isStagingFolderName(const QString &name)
{
    static const QRegularExpression staging(QStringLiteral("^\\.incoming-[A-Za-z0-9]{6}$"));
    return staging.match(name).hasMatch();
}

// The list of what a copy places, kept in its staging folder from just before the first file
// takes its place until the placing is done and on the disk.
//
// Layout (little-endian): the 16 bytes "TansyPlacing\x01\0\0\0"; 32-bit number of folders,
// each a 16-bit length and the name (UTF-8); 32-bit number of files, each a 16-bit length and
// the path relative to the data folder (UTF-8). Nothing follows.
const QString PlacingListName = QStringLiteral(".placing");
const QByteArray PlacingListMagic("TansyPlacing\x01\0\0\0", 16);

struct PlacingList {
    QStringList folders;   // the program's folders the new data has
    QStringList files;     // every file of the new data, relative to the folder
};

QByteArray encodePlacingList(const PlacingList &list)
{
    ByteWriter out;
    out.writeBytes(PlacingListMagic);
    for (const QStringList *names : {&list.folders, &list.files}) {
        out.writeLong(int32_t(names->size()));
        for (const QString &name : *names) {
            const QByteArray bytes = name.toUtf8();
            out.writeInteger(int16_t(bytes.size()));
            out.writeBytes(bytes);
        }
    }
    return out.bytes();
}

// Where a relative path of the list lies, when it names one of the program's kept files in
// one of its folders (or directly in the folder): nothing else is ever renamed or deleted.
std::optional<DataFolderPlace> placeOfListedFile(const QString &relative, const QStringList &folders)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (parts.size() == 1)
        return isKeptDataFile(DataFolderPlace::Top, relative) ? std::optional(DataFolderPlace::Top) : std::nullopt;
    if (parts.size() != 2 || !folders.contains(parts[0]))
        return std::nullopt;
    for (const auto &[name, place] : programFolders())
        if (name == parts[0])
            return isKeptDataFile(place, parts[1]) ? std::optional(place) : std::nullopt;
    return std::nullopt;
}

// nullopt when the bytes are not a whole list of the program's own names.
std::optional<PlacingList> decodePlacingList(const QByteArray &bytes)
{
    ByteReader in(bytes);
    if (in.readBytes(PlacingListMagic.size()) != PlacingListMagic)
        return std::nullopt;
    PlacingList list;
    for (QStringList *names : {&list.folders, &list.files}) {
        const int32_t count = in.readLong();
        if (!in.ok() || count < 0 || count > in.remaining())
            return std::nullopt;
        for (int32_t i = 0; i < count; ++i) {
            const int16_t length = in.readInteger();
            const QByteArray name = in.readBytes(length);
            if (!in.ok() || length <= 0)
                return std::nullopt;
            *names << QString::fromUtf8(name);
        }
    }
    if (!in.atEnd())
        return std::nullopt;
    QStringList programFolderNames;
    for (const auto &[name, place] : programFolders())
        programFolderNames << name;
    for (const QString &folder : list.folders)
        if (!programFolderNames.contains(folder))
            return std::nullopt;
    for (const QString &file : list.files)
        if (!placeOfListedFile(file, list.folders))
            return std::nullopt;
    return list;
}

// Moves the checked copies of the staging folder into `target`, then deletes the target's own
// files the new data does not have (and its program folders left empty), and last the staging
// folder with its list. A file already moved (a placing cut short and started again) is
// passed over, so this may run any number of times with the same outcome. A rename that
// fails stops it and leaves the staging folder, list and all, for the next start.
TransferResult placeStagedCopies(const QString &target, const QString &staging, const PlacingList &list,
                                 const TransferProgress &progress)
{
    for (const QString &folder : list.folders)
        if (!makePrivateFolder(target + folder))
            return {false, {target + folder, errno}, {}};
    QSet<QString> placed;
    const int total = int(list.files.size());
    for (int i = 0; i < total; ++i) {
        const QString &relative = list.files[i];
        const QByteArray from = native(staging + relative);
        struct stat st;
        if (::lstat(from.constData(), &st) == 0) {
            beforeFileChange();
            if (::rename(from.constData(), native(target + relative).constData()) != 0)
                return {false, {target + relative, errno}, {}};
        }
        placed.insert(relative.toLower());
        if (progress)
            progress(i + 1, total);
    }
    auto deleteOldFiles = [&](const QString &relativeFolder, DataFolderPlace place) {
        const QString prefix = relativeFolder.isEmpty() ? QString() : relativeFolder + QLatin1Char('/');
        for (const QFileInfo &f : plainFiles(target + prefix))
            if (isOwnedDataFile(place, f.fileName()) && !placed.contains((prefix + f.fileName()).toLower()))
                deleteDataFile(f.filePath());
    };
    for (const auto &[name, place] : programFolders()) {
        if (!isRealFolder(target + name))
            continue;
        deleteOldFiles(name, place);
        if (!list.folders.contains(name)) {
            beforeFileChange();
            QDir(target).rmdir(name);   // only when nothing else is left in it
        }
    }
    deleteOldFiles(QString(), DataFolderPlace::Top);
    // The list goes only once all of this is on the disk: the data of the copies was flushed
    // before placing began, what is left is the folders' entries.
    QStringList changed;
    for (const auto &[name, place] : programFolders())
        changed << target + name;
    changed << target;
    if (TransferResult r = flushFolders(changed, progress, total); !r.ok)
        return r;
    beforeFileChange();
    removeStaging(staging);
    return {};
}

}  // namespace

bool isKeptDataFile(DataFolderPlace place, const QString &name)
{
    switch (place) {
    case DataFolderPlace::Top: {
        static const QRegularExpression kept = namePattern(
            "^(libnames\\.dat|libnames\\.hlt|lastset\\.dat|recent\\.dat|history\\.dat|sets\\.dat|bulk\\.dat|"
            "ol\\d{1,3}\\.jpg|temp\\.htm)$");
        return kept.match(name).hasMatch();
    }
    case DataFolderPlace::ClipFolder: {
        static const QRegularExpression kept = namePattern("^clip(\\d{1,3}|new)\\.(img|tmb|mix)$");
        return kept.match(name).hasMatch();
    }
    case DataFolderPlace::Library:
        return isOwnedLibraryFile(name) && !isTemporaryWriteFile(name);
    }
    return false;
}

bool isOwnedDataFile(DataFolderPlace place, const QString &name)
{
    if (isKeptDataFile(place, name) || isTemporaryWriteFile(name))
        return true;
    // Scratch files, made and deleted within one step.
    static const QRegularExpression topScratch = namePattern("^(history\\.tmp|sets\\.tmp|libnames\\.spr)$");
    static const QRegularExpression clipScratch = namePattern("^(temp\\.img|temp\\.dta|rotate\\.\\d{1,2})$");
    switch (place) {
    case DataFolderPlace::Top: return topScratch.match(name).hasMatch();
    case DataFolderPlace::ClipFolder: return clipScratch.match(name).hasMatch();
    case DataFolderPlace::Library: return false;
    }
    return false;
}

DataSet listDataSet(const QString &folder)
{
    DataSet set;
    const QString root = withSlash(folder);
    auto add = [&set](const QString &relative, qint64 size) {
        set.files.push_back({relative, size});
        set.bytes += size;
    };
    for (const auto &[name, place] : programFolders()) {
        if (!isRealFolder(root + name))
            continue;
        set.folders << name;
        for (const QFileInfo &f : plainFiles(root + name))
            if (isKeptDataFile(place, f.fileName()))
                add(name + QLatin1Char('/') + f.fileName(), f.size());
    }
    for (const QFileInfo &f : plainFiles(root))
        if (isKeptDataFile(DataFolderPlace::Top, f.fileName()))
            add(f.fileName(), f.size());
    return set;
}

qint64 spaceNeeded(const DataSet &set, qint64 blockSize)
{
    if (blockSize <= 0)
        blockSize = 4096;
    qint64 blocks = set.folders.size() + 1;
    for (const DataSetFile &f : set.files)
        blocks += (f.size + blockSize - 1) / blockSize;
    return blocks * blockSize;
}

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString TransferResult::describe() const
{
    return error.path + QStringLiteral(": ") + (reason.isEmpty() ? error.reason() : reason);
}

TransferResult copyDataSet(const QString &source, const QString &target, const TransferProgress &progress)
{
    const QString from = withSlash(source);
    const QString to = withSlash(target);
    const bool targetExisted = QFileInfo(to).isDir();
    if (!makeFolderPath(to))
        return {false, {to, errno ? errno : EACCES}, {}};
    // What an earlier copy cut short left in either folder is settled before either is read.
    for (const QString &folder : {from, to})
        if (TransferResult r = finishUnfinishedCopies(folder); !r.ok)
            return r;
    const DataSet set = listDataSet(from);
    const int total = int(set.files.size());
    auto tell = [&progress, total](int done) {
        if (progress)
            progress(done, total);
    };

    // Copying into the staging folder.
    QByteArray stagingTemplate = native(to + QStringLiteral(".incoming-XXXXXX"));
    if (!::mkdtemp(stagingTemplate.data()))
        return {false, {to, errno}, {}};
    const QString staging = QFile::decodeName(stagingTemplate) + QLatin1Char('/');
    ::chmod(stagingTemplate.constData(), PrivateFolderMode);
    auto fail = [&](TransferResult r) {
        removeStaging(staging);
        if (!targetExisted)
            QDir().rmdir(to);   // made for this copy, and empty again
        return r;
    };
    for (const QString &folder : set.folders)
        if (!makePrivateFolder(staging + folder))
            return fail({false, {staging + folder, errno}, {}});
    std::vector<qint64> sizes(set.files.size());
    for (int i = 0; i < total; ++i) {
        const QString &relative = set.files[size_t(i)].relativePath;
        TransferResult r = copyOneFile(from + relative, staging + relative, sizes[size_t(i)]);
        if (!r.ok)
            return fail(r);
        tell(i + 1);
    }

    // Every copy read back and compared with its source, which is read again for it, while
    // the disk writes the copies.
    FileSystemFlush flush(staging);
    for (int i = 0; i < total; ++i) {
        const QString &relative = set.files[size_t(i)].relativePath;
        TransferResult r = checkCopy(from + relative, staging + relative, sizes[size_t(i)]);
        if (!r.ok)
            return fail(r);
        tell(i + 1);
    }
    // Every copy on the disk before any takes the place of an older file.
    if (TransferResult r = flush.wait(progress, total); !r.ok)
        return fail(r);

    // The copies take their places. From the first rename on the target is neither the old data
    // nor the new, so the list of what is placed goes into the staging folder first, whole and
    // on the disk: a placing cut short is finished from it (finishUnfinishedCopies).
    PlacingList list{set.folders, {}};
    for (const DataSetFile &f : set.files)
        list.files << f.relativePath;
    beforeFileChange();
    FileError listError;
    if (!writeFileAtomic(staging + PlacingListName, encodePlacingList(list), &listError))
        return fail({false, listError, {}});
    TransferResult placedResult = placeStagedCopies(to, staging, list, progress);
    // A placing that stopped keeps its staging folder and list: the next start finishes it.
    placedResult.unfinished = !placedResult.ok;
    return placedResult;
}

TransferResult finishUnfinishedCopies(const QString &folder)
{
    const QString root = withSlash(folder);
    const auto entries = QDir(root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    TransferResult result;
    for (const QFileInfo &f : entries) {
        if (f.isSymLink() || !isStagingFolderName(f.fileName()))
            continue;
        const QString staging = withSlash(f.filePath());
        const QString listPath = staging + PlacingListName;
        if (!QFileInfo(listPath).isFile() || QFileInfo(listPath).isSymLink()) {
            // Placing had not begun: the copies are all still here, and so is their source.
            removeStaging(staging);
            continue;
        }
        const std::optional<PlacingList> list = decodePlacingList(readWholeFile(listPath));
        if (!list) {
            // Nothing is guessed: the folder keeps the copies for the user.
            if (result.ok)
                result = {false, {listPath, EINVAL}, QStringLiteral("the list of the files being placed is damaged")};
            continue;
        }
        if (TransferResult r = placeStagedCopies(root, staging, *list, {}); !r.ok && result.ok)
            result = r;
    }
    return result;
}

int countOwnedFiles(const QString &folder)
{
    const QString root = withSlash(folder);
    int count = 0;
    for (const auto &[name, place] : programFolders())
        if (isRealFolder(root + name))
            for (const QFileInfo &f : plainFiles(root + name))
                count += isOwnedDataFile(place, f.fileName());
    for (const QFileInfo &f : plainFiles(root))
        count += isOwnedDataFile(DataFolderPlace::Top, f.fileName());
    return count;
}

EraseResult eraseDataSet(const QString &folder, bool removeFolder, const TransferProgress &progress)
{
    EraseResult result;
    const QString root = withSlash(folder);
    const int total = countOwnedFiles(root);
    auto eraseIn = [&](const QString &dir, DataFolderPlace place) {
        const auto entries =
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &f : entries) {
            const bool ours = !f.isSymLink() && f.isFile() && isOwnedDataFile(place, f.fileName());
            if (ours && deleteDataFile(f.filePath())) {
                ++result.filesDeleted;
                if (progress)
                    progress(result.filesDeleted, total);
            } else if (ours || place != DataFolderPlace::Top) {
                // Directly in the folder only failures are told: the rest is the user's own.
                result.leftBehind << f.filePath();
            }
        }
    };
    for (const auto &[name, place] : programFolders()) {
        const QString path = root + name;
        if (QFileInfo(path).isSymLink()) {
            result.leftBehind << path;
            continue;
        }
        if (!QFileInfo(path).isDir())
            continue;
        eraseIn(path, place);
        beforeFileChange();
        QDir(root).rmdir(name);   // only when nothing else is left in it
    }
    eraseIn(root, DataFolderPlace::Top);
    if (removeFolder) {
        QString path = root;
        path.chop(1);
        beforeFileChange();
        result.folderRemoved = QDir().rmdir(path);
    }
    return result;
}

}  // namespace tansy::storage
