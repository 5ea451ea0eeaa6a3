/*
 * Attaches a word processor's clip files to a captured HTML clip, in steps that can be run apart
 * so the file reading happens off the window's thread. wordFolder finds the folder from the first
 * file link. wordAttachments reads that folder's files into an attachment tail and may pick a
 * picture. addWordPicture turns the picture into the thumbnail and a DIB entry, and
 * putWordPictureOnClipboard puts it on the clipboard. Wordformat runs these steps in that order
 * and writes the data file last, so the added entry is in it.
 */
#include "capture/Wordformat.h"

#include "capture/MarkClipboard.h"
#include "platform/ClipboardMapping.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "storage/WordFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::capture {

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    // Opened without blocking (a fifo would wait for a writer), then checked on the open
    // file itself, so it cannot be swapped between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // An unopenable path gives nullopt; a failed fstat, a non-regular file or one over `limit`
    // also leave the result empty, and the descriptor is closed on every path once opened.
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit)
        result = storage::readOpenFile(fd, st.st_size);
    ::close(fd);
    return result;
}

QString wordFolder(const QByteArray &html)
{
    static const QByteArray link = QByteArrayLiteral("href=\"file:///");
    const qsizetype at = html.indexOf(link);
    if (at < 0)
        return {};
    const qsizetype urlStart = at + 6;   // after href="
    qsizetype end = html.indexOf('"', urlStart);
    if (end < 0)
        end = html.size();
    const QString file = QUrl(QString::fromUtf8(html.mid(urlStart, end - urlStart))).toLocalFile();
    if (file.isEmpty())
        return {};
    const QString folder = QFileInfo(file).path();
    // The trailing slash matters because wordAttachments joins the folder directly with bare file
    // names.
    return folder.endsWith('/') ? folder : folder + '/';
}

namespace {

QString withRootDir(QString path, const QString &profileFolder)
{
    if (!profileFolder.isEmpty())
        path.replace(profileFolder, QStringLiteral("%ROOTDIR%"));
    return path;
}

}  // namespace

WordAttachments wordAttachments(const QByteArray &html, bool pictureSeen, const QString &profileFolder)
{
    WordAttachments found;   // a Long 0
    const QString folder =
        html.contains(QByteArrayLiteral("SourceURL:h")) ? QString() : wordFolder(html);
    // Only a folder the word processor made below the temporary folder is read; a link
    // anywhere else keeps its HTML and attaches nothing.
    if (auto files = folder.isEmpty() ? std::nullopt : storage::readWordFiles(folder)) {
        // A folder holding a single png file yields no picture, and neither does an empty one; the
        // tail still switches to attachments whenever the folder was read, even with no files.
        const bool singlePng = files->size() == 1 && files->front().name.endsWith(QLatin1String("png"), Qt::CaseInsensitive);
        if (pictureSeen && !files->empty() && !singlePng)
            found.picture = QImage::fromData(files->front().data);
        found.tail.kind = storage::DataTail::Attachments;
        for (storage::WordFile &f : *files)
            found.tail.attachments.push_back({withRootDir(folder + f.name, profileFolder), std::move(f.data)});
    }
    return found;
}

bool addWordPicture(const QImage &picture, std::vector<storage::FormatEntry> &entries, const QString &thumbnailPath,
                    double twipsPerPixel)
{
    if (picture.isNull())
        return false;
    storage::MakeThumbnail(picture, thumbnailPath, twipsPerPixel);
    storage::appendNameToThumbnail(thumbnailPath, QString::fromLatin1(storage::GraphicClipName));
    const QByteArray dib = platform::mapping::imageToDib(picture);
    // An empty DIB adds no entry, but the thumbnail has already been made and the function still
    // returns true.
    if (!dib.isEmpty())
        entries.push_back({int32_t(platform::CF_DIB), QString(), dib});
    return true;
}

void putWordPictureOnClipboard(const QImage &picture)
{
    auto *cb = platform::current().clipboard;
    openClipboardWaiting();
    // Emptying first leaves the picture as the clipboard's only content; the clipboard is closed
    // before it is marked.
    cb->empty();
    cb->setImage(picture);
    cb->close();
    markClipboard(0);
}

storage::DataTail Wordformat(const QString &dataPath, const QByteArray &html, bool pictureSeen,
                             std::vector<storage::FormatEntry> &entries, const QString &thumbnailPath,
                             const std::function<void()> &fitPictureInViewer)
{
    WordAttachments found = wordAttachments(html, pictureSeen, env().profileFolder);
    if (addWordPicture(found.picture, entries, thumbnailPath, env().twipsPerPixel)) {
        putWordPictureOnClipboard(found.picture);
        if (fitPictureInViewer)
            fitPictureInViewer();
    }
    storage::writeLayoutA(dataPath, entries, found.tail);
    return found.tail;
}

}  // namespace tansy::capture
