#include "storage/DataFolderTransfer.h"

#include "storage/ClipFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <chrono>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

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
std::vector<std::pair<QString, DataFolderPlace>> programFolders()
{
    std::vector<std::pair<QString, DataFolderPlace>> folders;
    for (int k = 0; k < LibraryCount; ++k)
        folders.emplace_back(libraryName(k), DataFolderPlace::Library);
    for (const char *name : ClipFolders)
        folders.emplace_back(QString::fromLatin1(name), DataFolderPlace::ClipFolder);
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

struct FileHash {
    qint64 size = 0;
    XXH128_hash_t hash{};
};

// Reads a whole file, giving its size and content hash. `in` is an open descriptor; when
// `out` is not negative every block read is also written there. On failure `error` is the
// system's error and `writing` tells whether the write failed (else the read).
bool hashFile(int in, int out, FileHash &result, int &error, bool &writing)
{
    writing = false;
    XXH3_state_t *state = XXH3_createState();
    XXH3_128bits_reset(state);
    static thread_local QByteArray block(1 << 20, Qt::Uninitialized);
    result.size = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, block.data(), size_t(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        XXH3_128bits_update(state, block.constData(), size_t(n));
        result.size += n;
        for (ssize_t written = 0; out >= 0 && written < n;) {
            const ssize_t w = ::write(out, block.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                writing = true;
                ok = false;
                break;
            }
            written += w;
        }
        if (!ok)
            break;
    }
    result.hash = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    return ok;
}

bool closeChecked(int fd, int &error)
{
    if (::close(fd) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    return true;
}

// Copies one plain file to a new file `to` (0600, its modification time kept), giving the
// source's size and content hash as read.
TransferResult copyOneFile(const QString &from, const QString &to, FileHash &hash)
{
    TransferResult r;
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
    int readError = 0;
    bool writing = false;
    const bool read = hashFile(in, out, hash, readError, writing);
    ::close(in);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    // The disk starts writing the copy now, while the next files are copied, so the flush
    // before the check has little left to wait for.
    if (read)
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    int closeError = 0;
    const bool closed = closeChecked(out, closeError);
    if (!read)
        return {false, {writing ? to : from, readError}, {}};
    if (!closed)
        return {false, {to, closeError}, {}};
    if (hash.size != st.st_size)
        return {false, {from, EIO}, QStringLiteral("it changed while it was copied")};
    return r;
}

// The copy compared with its source: its size and the hash of what it holds.
TransferResult checkCopy(const QString &copy, const FileHash &source)
{
    const int in = ::open(native(copy).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return {false, {copy, errno}, {}};
    FileHash found;
    int error = 0;
    bool writing = false;
    const bool read = hashFile(in, -1, found, error, writing);
    ::close(in);
    if (!read)
        return {false, {copy, error}, {}};
    if (found.size != source.size || !XXH128_isEqual(found.hash, source.hash))
        return {false, {copy, EIO}, QStringLiteral("the copy differs from its source")};
    return {};
}

// Flushes everything written to the file system holding `folder` to the disk. The flush runs
// beside the caller, who is told every 15 ms that it goes on (done -1), so a window stays
// responsive while the disk catches up.
TransferResult flushToDisk(const QString &folder, const TransferProgress &progress, int total)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {false, {folder, errno}, {}};
    auto flushed = std::async(std::launch::async, [fd] { return ::syncfs(fd) == 0 ? 0 : errno; });
    while (flushed.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        if (progress)
            progress(-1, total);
    const int code = flushed.get();
    ::close(fd);
    if (code != 0)
        return {false, {folder, code}, {}};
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
    removeUnfinishedCopies(to);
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
    std::vector<FileHash> hashes(set.files.size());
    for (int i = 0; i < total; ++i) {
        const QString &relative = set.files[size_t(i)].relativePath;
        TransferResult r = copyOneFile(from + relative, staging + relative, hashes[size_t(i)]);
        if (!r.ok)
            return fail(r);
        tell(i + 1);
    }

    // Every copy on the disk, then read back and compared with its source.
    if (TransferResult r = flushToDisk(staging, progress, total); !r.ok)
        return fail(r);
    for (int i = 0; i < total; ++i) {
        TransferResult r = checkCopy(staging + set.files[size_t(i)].relativePath, hashes[size_t(i)]);
        if (!r.ok)
            return fail(r);
        tell(i + 1);
    }

    // The copies take their places; then the target's own files the new data does not have go.
    QSet<QString> placed;
    for (const QString &folder : set.folders)
        if (!makePrivateFolder(to + folder))
            return fail({false, {to + folder, errno}, {}});
    for (int i = 0; i < total; ++i) {
        const QString &relative = set.files[size_t(i)].relativePath;
        beforeFileChange();
        if (::rename(native(staging + relative).constData(), native(to + relative).constData()) != 0)
            return fail({false, {to + relative, errno}, {}});
        placed.insert(relative.toLower());
        tell(i + 1);
    }
    removeStaging(staging);
    auto deleteOldFiles = [&](const QString &relativeFolder, DataFolderPlace place) {
        const QString prefix = relativeFolder.isEmpty() ? QString() : relativeFolder + QLatin1Char('/');
        for (const QFileInfo &f : plainFiles(to + prefix))
            if (isOwnedDataFile(place, f.fileName()) && !placed.contains((prefix + f.fileName()).toLower()))
                deleteDataFile(f.filePath());
    };
    for (const auto &[name, place] : programFolders()) {
        if (!isRealFolder(to + name))
            continue;
        deleteOldFiles(name, place);
        if (!set.folders.contains(name))
            QDir(to).rmdir(name);   // only when nothing else is left in it
    }
    deleteOldFiles(QString(), DataFolderPlace::Top);
    return flushToDisk(to, progress, total);
}

void removeUnfinishedCopies(const QString &folder)
{
    static const QRegularExpression staging(QStringLiteral("^\\.incoming-[A-Za-z0-9]{6}$"));
    const auto entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : entries)
        if (!f.isSymLink() && staging.match(f.fileName()).hasMatch())
            removeStaging(f.filePath());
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
