/*
 * Moves a clip between its stored files and the drawing editor. openClipDrawing prefers the clip's
 * drawing file and falls back to the picture in its data file. It reads the name and highlight
 * colour from the thumbnail's trailer. The save functions flatten the drawing, then write the
 * drawing file, a one-entry DIB data file and a JPEG thumbnail with a name trailer. The export
 * helpers map an ExportType to its extension, dialog title, filter and encoder, and every JPEG
 * type falls to the default branch.
 */
#include "graphic/ClipDrawing.h"

#include "capture/ClipboardColumn.h"
#include "graphic/DrawingFile.h"
#include "mainwindow/HighlightsDialog.h"
#include "platform/ClipboardMapping.h"
#include "platform/ImageLib.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "storage/FileIO.h"

#include <QBuffer>
#include <QFileInfo>
#include <cerrno>

namespace tansy::graphic {

QImage clipPicture(const QString &dataFile)
{
    storage::DataFileReader reader(dataFile);
    if (reader.layout() != storage::DataLayout::A || !reader.checkEntries())
        return {};
    QImage other;
    // A nameless DIB entry that decodes wins at once. Otherwise the first other entry that decodes
    // as a stored picture is kept, named DIB entries included, and a nameless DIB that fails to
    // decode is skipped.
    while (std::optional<storage::FormatEntry> entry = reader.readEntry()) {
        if (entry->id == platform::CF_DIB && entry->name.isEmpty()) {
            QImage picture = platform::mapping::dibToImage(entry->data);
            if (!picture.isNull())
                return picture;
        } else if (other.isNull()) {
            other = decodeStoredPicture(entry->data);
        }
    }
    return other;
}

bool isGraphicClip(const storage::ClipPaths &paths)
{
    // An existing drawing file is enough; otherwise the clip counts as graphic only if its
    // thumbnail's image part decodes.
    if (!paths.drawing.isEmpty() && storage::fileExists(paths.drawing))
        return true;
    return !platform::decodeImage(storage::thumbnailBody(storage::readWholeFile(paths.thumbnail))).isNull();
}

OpenedDrawing openClipDrawing(const storage::ClipPaths &paths, double twipsPerPixel, QSizeF canvas)
{
    OpenedDrawing opened{Drawing(twipsPerPixel), {}, {}, -1};
    DrawingRead read = readDrawingFile(paths.drawing, twipsPerPixel);
    if (read.drawing) {
        opened.drawing = std::move(*read.drawing);
    } else {
        // The read problem is kept even when the data file's picture then stands in for the
        // drawing.
        opened.problem = read.problem;
        const QImage picture = storage::fileExists(paths.data) ? clipPicture(paths.data) : QImage();
        if (!picture.isNull()) {
            opened.drawing.addPicture(picture, canvas);
        } else {
            // Nothing to show: slot 0 stays taken, erased.
            DrawingItem empty;
            empty.record.deleted = 1;
            opened.drawing.addItem(std::move(empty));
            opened.drawing.selectedItem = -1;
        }
    }
    const QByteArray thumbnail = storage::readWholeFile(paths.thumbnail);
    // A thumbnail no longer than a trailer cannot hold one, and the name and colour button keep
    // their initial values.
    if (thumbnail.size() > storage::NameTrailerSize) {
        if (const std::optional<storage::NameTrailer> trailer = storage::decodeNameTrailer(thumbnail)) {
            opened.name = trailer->name;
            opened.colorButton = highlightButton(trailer->color);
        }
    }
    return opened;
}

// An unknown colour, which gives a negative index, maps to button 0.
int highlightButton(int32_t color) { return std::max(0, mainwindow::highlightColorIndex(color)); }

int32_t highlightColor(int button)
{
    // A button out of range falls back to the first table colour.
    return button >= 0 && button < int(mainwindow::HighlightColorTable.size()) ? mainwindow::HighlightColorTable[size_t(button)]
                                                                              : mainwindow::HighlightColorTable[0];
}

QString clipNameToStore(const QString &nameBox)
{
    const QString name = nameBox.trimmed();
    return name.isEmpty() ? QString::fromLatin1(UntitledClip) : name;
}

namespace {

QString failedWrite(const storage::FileError &error)
{
    if (error.diskFull())
        return QStringLiteral("The disk is full: the drawing was not saved.");
    return QStringLiteral("The drawing was not saved: %1 could not be written (%2).").arg(error.path, error.reason());
}

// The clip's data file and thumbnail for a flattened drawing.
bool writeClipFiles(const QString &dataPath, const QString &thumbnailPath, const QImage &picture, const QString &name,
                    int32_t color, storage::FileError *error)
{
    const std::vector<storage::FormatEntry> entries{{platform::CF_DIB, QString(), platform::mapping::imageToDib(picture)}};
    const QByteArray thumbnail = storage::thumbnailJpeg(picture, env().twipsPerPixel) + storage::encodeNameTrailer(clipNameToStore(name), color);
    // The data file is written first and the thumbnail only if that write succeeded; `error` then
    // describes the write that failed.
    return storage::writeFileAtomic(dataPath, storage::encodeLayoutA(entries), error) &&
           storage::writeFileAtomic(thumbnailPath, thumbnail, error);
}

}  // namespace

QString saveDrawingToClip(const storage::ClipPaths &paths, const Drawing &drawing, const QString &name, int32_t color)
{
    const QImage picture = drawing.flattenForSaving();
    if (picture.isNull())
        return QStringLiteral("The drawing was not saved: it has nothing to show, or it is too large to hold.");
    storage::FileError error;
    // The drawing file is written before the clip files, and an empty drawing path skips it.
    if (!paths.drawing.isEmpty() && !writeDrawingFile(paths.drawing, drawing, &error))
        return failedWrite(error);
    if (!writeClipFiles(paths.data, paths.thumbnail, picture, name, color, &error))
        return failedWrite(error);
    return {};
}

QString saveDrawingAsNewClip(const Drawing &drawing, const QString &name, int32_t color, int *slot)
{
    if (slot)
        *slot = -1;
    const QImage picture = drawing.flattenForSaving();
    if (picture.isNull())
        return QStringLiteral("The drawing was not saved: it has nothing to show, or it is too large to hold.");
    capture::ClipboardColumn &column = capture::clipboardColumn();
    // The column is told a new clip begins before its new-clip paths are asked for.
    column.beginNewClip();
    // Failures are collected by the column, which tells them once and moves no clip.
    writeClipFiles(column.newClipDataFile(), column.newClipThumbnailFile(), picture, name, color, nullptr);
    const int stored = column.storeNewClip();
    if (slot)
        *slot = stored;
    if (stored < 0)
        return QStringLiteral("The drawing was not stored as a new clip.");
    storage::FileError error;
    // The drawing file is written to the stored slot only after storing, so a failure here returns
    // a message while the clip stays stored and *slot stays set.
    if (!writeDrawingFile(column.drawingFile(stored), drawing, &error))
        return failedWrite(error);
    return {};
}

void writeNameAtExit(const QString &thumbnailPath, const QString &name, int32_t color)
{
    if (!storage::fileExists(thumbnailPath))
        return;
    // A missing thumbnail is left missing; one whose trailer cannot be replaced is deleted.
    if (!storage::replaceNameTrailer(thumbnailPath, storage::encodeNameTrailer(clipNameToStore(name), color)))
        storage::deleteDataFile(thumbnailPath);
}

QString exportExtension(ExportType type)
{
    switch (type) {
    case ExportType::Bitmap: return QStringLiteral("bmp");
    case ExportType::Gif:
    case ExportType::TransparentGif: return QStringLiteral("gif");
    case ExportType::Png: return QStringLiteral("png");
    default: return QStringLiteral("jpg");
    }
}

QString exportTitle(ExportType type)
{
    switch (type) {
    case ExportType::Bitmap: return QStringLiteral("Save as Bitmap");
    case ExportType::Gif:
    case ExportType::TransparentGif: return QStringLiteral("Save as GIF");
    case ExportType::Png: return QStringLiteral("Save as PNG");
    default: return QStringLiteral("Save as JPEG");
    }
}

QString exportFilter(ExportType type)
{
    switch (type) {
    case ExportType::Bitmap: return QStringLiteral("Bitmaps (*.bmp);;All Files (*)");
    case ExportType::Gif:
    case ExportType::TransparentGif: return QStringLiteral("GIFs (*.gif);;All Files (*)");
    case ExportType::Png: return QStringLiteral("PNGs (*.png);;All Files (*)");
    default: return QStringLiteral("JPEGs (*.jpg);;All Files (*)");
    }
}

QString defaultExportName(const QString &lastName, ExportType type)
{
    const QString extension = exportExtension(type);
    // Only the last three characters are compared: shot.PNG is kept for Png, but a.jpeg for a JPEG
    // type gives Untitled.jpg.
    if (!lastName.isEmpty() && lastName.right(3).compare(extension, Qt::CaseInsensitive) == 0)
        return lastName;
    return QStringLiteral("Untitled.") + extension;
}

QString exportPicture(const QImage &picture, const QString &path, ExportType type)
{
    QByteArray bytes;
    switch (type) {
    case ExportType::Bitmap: bytes = platform::encodeBmp(picture); break;
    case ExportType::Gif: bytes = platform::encodeGif(picture, false); break;
    case ExportType::TransparentGif: bytes = platform::encodeGif(picture, true); break;
    // The three JPEG types differ only in the quality passed: 100, 70 and 40.
    case ExportType::JpegHigh: bytes = platform::encodeJpeg(picture, 100); break;
    case ExportType::Jpeg: bytes = platform::encodeJpeg(picture, 70); break;
    case ExportType::JpegLow: bytes = platform::encodeJpeg(picture, 40); break;
    case ExportType::Png: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed PNG save clears the bytes so that the empty check below reports it.
        if (!picture.save(&buffer, "PNG"))
            bytes.clear();
        break;
    }
    }
    storage::FileError error;
    if (bytes.isEmpty() || !storage::writeFileAtomic(path, bytes, &error)) {
        // Disk full is reported first, then EACCES, EROFS and EPERM as read only; any other
        // failure is a disk error.
        if (error.diskFull())
            return QStringLiteral(" Disk is full ! ");
        if (error.code == EACCES || error.code == EROFS || error.code == EPERM)
            return QStringLiteral(" File is read only. ");
        return QStringLiteral(" Disk error saving file ! ");
    }
    return {};
}

}  // namespace tansy::graphic
