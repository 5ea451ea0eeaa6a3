/*
 * Turns a clip's preview and data files into what the viewer shows, and keeps the hover highlight
 * of one row. viewerContent first tries the preview as a picture, then falls back to its text. It
 * reads the data file only when full text is asked for and no picture was found. HoverHighlight
 * saves a row's background before painting it, and restores it on the next highlight, setEmpty or
 * remove.
 */
#include "mainwindow/Viewer.h"

#include "platform/ImageLib.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <new>

namespace tansy::mainwindow {

namespace {

QByteArray readPreview(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, which the caller treats as a missing
    // preview.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(PreviewReadLimit);
}

}  // namespace

ViewerContent viewerContent(const ViewerSource &source)
{
    ViewerContent out;
    const QByteArray file = readPreview(source.preview);
    // A preview no longer than its name trailer has no body, so it shows the missing-preview
    // message.
    if (file.size() > storage::NameTrailerSize) {
        const QByteArray body = storage::thumbnailBody(file);
        // Only the picture kinds of the image library: a text that happens to parse as some
        // other image format (a PBM, an XPM) stays text.
        const QImage picture = platform::decodeImage(body);
        if (!picture.isNull()) {
            out.picture = picture;
            return out;
        }
        out.previewText = storage::fromAnsi(body);
    } else {
        out.previewText = QString::fromLatin1(MissingPreviewText);
    }
    // The preview text is the default; the later steps only replace it.
    out.text = out.previewText;
    if (!source.fullText)
        return out;

    if (!QFileInfo::exists(source.data)) {
        // A missing data file keeps the preview text, except on a group row, which shows No Clip.
        if (source.groupRow)
            out.text = QString::fromLatin1(NoClipText);
        return out;
    }
    try {
        // nullopt from the reader keeps the preview text and leaves fullTextRead false. A longer
        // text is cut to 65536 characters.
        if (std::optional<QString> text = storage::ReadClipText(source.data)) {
            out.text = text->left(FullTextLimit);
            out.fullTextRead = true;
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory while reading replaces the text with the memory message, not the
        // preview.
        out.text = QString::fromLatin1(NoMemoryText);
    }
    return out;
}

QSize fittedSize(QSize picture, QSize box)
{
    // A zero or negative side on either size gives an empty size.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    // A 400 x 200 picture in a 100 x 100 box becomes 100 x 50. A 50 x 40 picture in that box stays
    // 50 x 40.
    return picture.scaled(box, Qt::KeepAspectRatio);
}

bool viewerKeyPasses(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return modifiers & Qt::ControlModifier;
    default:
        return false;
    }
}

std::optional<storage::TextSpan> pendingFindSpan(const QString &viewerText, const QString &pendingFind)
{
    return storage::findFolded(viewerText, pendingFind);
}

HoverHighlight::HoverHighlight(Selection::RowLook rows, QColor highlight, QColor highlightText)
    : m_rows(std::move(rows)), m_highlight(highlight), m_highlightText(highlightText)
{
}

void HoverHighlight::highlight(int column, int row)
{
    // Removing first restores the previous row. Highlighting the same row twice therefore saves
    // its own colour, not the highlight.
    remove();
    m_column = column;
    m_row = row;
    m_saved = m_rows.background(column, row);
    m_rows.paint(column, row, m_highlight, m_highlightText);
}

void HoverHighlight::setEmpty(int column)
{
    remove();
    m_column = column;
    m_row = -1;
}

void HoverHighlight::remove()
{
    // Nothing is repainted when no row is recorded, as after setEmpty.
    if (m_column >= 0 && m_row >= 0 && m_saved != m_highlight)
        m_rows.paint(m_column, m_row, m_saved, Qt::black);
    m_column = -1;
    m_row = -1;
    m_saved = QColor();
}

}  // namespace tansy::mainwindow
