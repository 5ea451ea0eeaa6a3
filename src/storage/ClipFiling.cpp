/*
 * Copies, deletes and empties clip files, folder by folder. copyFileWhole first tries a hard link
 * made under a temporary name and renamed over the target, and otherwise writes a clone or a block
 * copy through AtomicFileWriter. The clip-level copies and deletions run it, or deleteDataFile,
 * once per file kind, in an order that keeps the data file as the mark of a whole clip.
 * beforeFileChange is called just before each step that changes what the folder shows.
 */
#include "storage/ClipFiling.h"

#include "storage/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::storage {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// A free name beside `to` of the form of an unfinished whole-file write, so that what a crash
// leaves under it is recognised and removed.
QByteArray temporaryNameBeside(const QString &to)
{
    // mkostemp creates the file and so proves the name free; it is closed and unlinked at once
    // because link() refuses a name that already exists.
    QByteArray name = temporaryWriteTemplate(to);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    ::unlink(name.constData());
    return name;
}

bool linkedCopy(const QString &from, const QString &to)
{
    const QByteArray temp = temporaryNameBeside(to);
    if (temp.isEmpty())
        return false;
    beforeFileChange();
    // Fails where the file system has no hard links or the paths lie on different devices, and
    // copyFileWhole then falls back to writtenCopy. A link shares the source's inode, so its
    // modification time comes along.
    if (::link(native(from).constData(), temp.constData()) != 0)
        return false;
    // On a failed rename the temporary second name is unlinked, so it neither lingers nor keeps
    // the source's blocks alive.
    if (replaceFile(QFile::decodeName(temp), to))
        return true;
    ::unlink(temp.constData());
    return false;
}

bool writtenCopy(const QString &from, const QString &to)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reportWriteFailure(FileError{from, errno});
        return false;
    }
    struct stat st;
    AtomicFileWriter out(to);
    // The fstat result is kept so the source's access and modification times can be set on the
    // target after the commit.
    bool ok = ::fstat(in, &st) == 0 && out.open();
    // Where the file system shares blocks between files (copy-on-write), a clone; otherwise
    // a copy in blocks.
    if (ok && !out.cloneFrom(in)) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(in, block.data(), size_t(block.size()));
            // An interrupted read is retried; 0 means end of file (success) and a negative count
            // means failure.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            if (!out.write(block.constData(), n)) {
                ok = false;
                break;
            }
        }
    }
    ::close(in);
    beforeFileChange();
    if (!ok || !out.commit()) {
        // The writer's own recorded error is reported when it has one; otherwise the failure is
        // reported as EIO on the target.
        reportWriteFailure(out.error().failed() ? out.error() : FileError{to, EIO});
        return false;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, native(to).constData(), times, 0);
    return true;
}

}  // namespace

bool copyFileWhole(const QString &from, const QString &to)
{
    // With equal paths there is nothing to copy.
    if (from == to)
        return true;
    return linkedCopy(from, to) || writtenCopy(from, to);
}

bool slotOccupied(const ClipPaths &clip)
{
    if (fileExists(clip.data))
        return true;
    // Without a data file, a slot still counts as occupied when its trailer holds a non-blank
    // name.
    const auto trailer = readNameTrailer(clip.thumbnail);
    return trailer && !trailer->name.trimmed().isEmpty();
}

namespace {

// Copies one file of a clip, or removes the target's file of that kind when the source has none.
bool copyOrClear(const QString &from, const QString &to)
{
    // An empty target path is a place with no file of this kind, such as a history entry's
    // drawing, so it is skipped.
    if (to.isEmpty())
        return true;
    if (from.isEmpty() || !QFileInfo::exists(from))
        return deleteDataFile(to);
    return copyFileWhole(from, to);
}

}  // namespace

bool copyClip(const ClipPaths &from, const ClipPaths &to)
{
    if (from.data == to.data)
        return true;
    // Measured before anything is written, so a failed copy clears only a slot that was empty,
    // never a clip that was already there.
    const bool wasFree = !slotOccupied(to);
    const bool ok = copyOrClear(from.data, to.data) && copyOrClear(from.drawing, to.drawing) &&
                    copyOrClear(from.thumbnail, to.thumbnail);
    if (!ok && wasFree)
        deleteClip(to);
    return ok;
}

bool copyClipKeepingName(const ClipPaths &from, const ClipPaths &to)
{
    if (from.data == to.data)
        return true;
    const QByteArray oldPreview = readWholeFile(to.thumbnail);
    // The target's trailer is taken before its preview is replaced. A 30-byte preview has no
    // trailer and gets "Untitled Clip".
    const QByteArray trailer = oldPreview.size() >= NameTrailerSize
                                   ? oldPreview.right(NameTrailerSize)
                                   : encodeNameOnly(QStringLiteral("Untitled Clip"));
    if (!copyOrClear(from.data, to.data) || !copyOrClear(from.drawing, to.drawing))
        return false;
    return writeThumbnail(to.thumbnail, thumbnailBody(readWholeFile(from.thumbnail)), trailer);
}

bool deleteClip(const ClipPaths &clip)
{
    bool ok = true;
    // The data file last: until it goes, what is left is still a whole clip.
    for (const QString &path : {clip.drawing, clip.thumbnail, clip.data})
        if (!path.isEmpty())
            ok = deleteDataFile(path) && ok;
    return ok;
}

bool deleteClipboardClip(const ClipPaths &clip)
{
    const bool dataGone = deleteDataFile(clip.data);
    return deleteClip(clip) && dataGone;
}

int deleteClipFolderFiles(const QString &folder)
{
    static const QRegularExpression clipFile(QStringLiteral("^clip(\\d{1,5}|new)\\.(img|tmb|mix)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int deleted = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Previews first, data files last, so an interrupted emptying leaves whole clips.
    for (const char *kind : {"mix", "tmb", "img", ""}) {
        for (const QFileInfo &f : files) {
            const QString name = f.fileName();
            if (f.isSymLink())
                continue;
            const auto m = clipFile.match(name);
            const bool ours = *kind ? m.hasMatch() && m.captured(2).toLower() == QLatin1String(kind)
                                    : isTemporaryWriteFile(name);
            if (ours && deleteDataFile(f.filePath()))
                ++deleted;
        }
    }
    return deleted;
}

bool isOwnedLibraryFile(const QString &fileName)
{
    static const QRegularExpression owned(
        QStringLiteral("^((group|thumb|mixer)\\d{1,2}\\.\\d{1,2}|groupnames\\.dat|grouporder\\.dat|lastgroups\\.dat)$"),
        QRegularExpression::CaseInsensitiveOption);
    return owned.match(fileName).hasMatch() || isTemporaryWriteFile(fileName);
}

LibraryDeletion deleteLibraryFolder(const QString &dataFolder, int library)
{
    LibraryDeletion result;
    QString folder = libraryFolder(dataFolder, library);
    // The trailing "/" is dropped so QFileInfo judges the folder entry itself: a link is seen as a
    // link, not as its target.
    folder.chop(1);
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        result.leftBehind << folder;
        return result;
    }
    if (!info.isDir())
        return result;
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                QDir::Name)) {
        // lstat: a link is never followed, and never taken for one of the program's files.
        if (!f.isSymLink() && f.isFile() && isOwnedLibraryFile(f.fileName()) && deleteDataFile(f.filePath()))
            ++result.filesDeleted;
        else
            result.leftBehind << f.filePath();
    }
    beforeFileChange();
    // The short-circuit means rmdir is tried only when every entry was deleted.
    result.folderRemoved = result.leftBehind.isEmpty() && dir.rmdir(folder);
    return result;
}

}  // namespace tansy::storage
