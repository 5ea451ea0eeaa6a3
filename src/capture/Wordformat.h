// Completes a clip holding HTML. HTML from a word processor that refers to its own clip files
// in a folder below the temporary folder (href="file:///...") gets those files attached to the
// data file in the attachment block (storage/WordFiles.h says which files qualify), and a
// picture among them replaces the clipboard's picture; any other HTML gets a Long 0 after its
// entry.
#pragma once

#include "storage/ClipFiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tansy::capture {

// Files larger than this are not read as pictures.
constexpr qint64 AttachmentFileLimit = qint64(64) << 20;

// Rewrites the data file at `dataPath` from `entries` (the clip's entries, the "HTML Format"
// entry last) followed by the tail. `html` is the HTML as captured (before the profile folder
// was replaced by "%ROOTDIR%"). With `pictureSeen`, a loadable first file of the folder goes
// on the clipboard, becomes the thumbnail (named "Graphic Clip") and is added as one more
// format 8 entry after the HTML. Returns the tail written.
storage::DataTail Wordformat(const QString &dataPath, const QByteArray &html, bool pictureSeen,
                             std::vector<storage::FormatEntry> &entries, const QString &thumbnailPath,
                             const std::function<void()> &fitPictureInViewer = {});

// Wordformat in its parts, for a capture stored off the window's thread:
// What the HTML brings along (reads files only, any thread): the attachment block, and with
// `pictureSeen` the picture among the files that replaces the clipboard's (null when none).
struct WordAttachments {
    storage::DataTail tail;
    QImage picture;
};
WordAttachments wordAttachments(const QByteArray &html, bool pictureSeen, const QString &profileFolder);
// A word picture becomes the thumbnail (named "Graphic Clip") and one more format 8 entry
// (any thread); false when there is none.
bool addWordPicture(const QImage &picture, std::vector<storage::FormatEntry> &entries, const QString &thumbnailPath,
                    double twipsPerPixel);
// The word picture goes on the clipboard, marked (the window's thread).
void putWordPictureOnClipboard(const QImage &picture);

// The folder of the word processor's clip files: the folder of the first local file the HTML
// links to with href="file:///; empty when there is none.
QString wordFolder(const QByteArray &html);

// The bytes of a regular file of at most `limit` bytes; nullopt for a missing file, a
// device, a fifo or a socket, or a larger file. Never blocks on a special file.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit);

}  // namespace tansy::capture
