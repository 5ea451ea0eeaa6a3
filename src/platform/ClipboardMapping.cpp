/*
 * Converts clipboard content between X selection targets (MIME types and names such as
 * UTF8_STRING) and numbered clipboard formats such as CF_TEXT, CF_DIB and CF_HDROP, plus named
 * formats such as "HTML Format". formatsForTargets decides which formats a set of offered targets
 * yields and which target feeds each one. formatData then builds each format's bytes through a
 * ContentReader, whose bytes and picture callbacks read a QMimeData or another source. In the
 * other direction, fillMimeData turns stored entries back into QMimeData text, image, uri-list,
 * html and raw named data. Helpers in between build and parse device-independent bitmaps, the
 * "HTML Format" header block and the drop-file list, and hold picture decoding to FormatSizeLimit
 * and PictureDecodeLimit.
 */
#include "platform/ClipboardMapping.h"
#include "platform/DibLayout.h"
#include "platform/MetafileBitmap.h"
#include "platform/PngBitmap.h"

#include "storage/FileIO.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

namespace tansy::platform::mapping {

namespace {

// Used both as the name of a MappedFormat and to recognise stored entries; fillMimeData compares
// it case-insensitively.
const QString kHtmlFormatName = QStringLiteral("HTML Format");
const QString kFileName = QStringLiteral("FileName");
const QString kFileNameW = QStringLiteral("FileNameW");

// The caller must pass the type already in lower case. The set is built once, on the first call,
// from the image plugins Qt has loaded at that moment.
bool isImageMime(const QString &lower)
{
    static const QSet<QString> readable = [] {
        QSet<QString> s;
        for (const QByteArray &m : QImageReader::supportedMimeTypes())
            s.insert(QString::fromLatin1(m).toLower());
        return s;
    }();
    return readable.contains(lower);
}

// Qt's own image target counts, and so does an image/ type that some plugin reads; an image/ type
// with no plugin does not.
bool isReadablePictureTarget(const QString &target)
{
    const QString lower = target.toLower();
    return lower == QLatin1String("application/x-qt-image") || (lower.startsWith("image/") && isImageMime(lower));
}

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow, the payload bits it carries, and
        // the smallest code point that length may encode. Bytes 0x80 to 0xBF and 0xF8 to 0xFF
        // cannot start a character and fall to the else branch.
        int extra;
        char32_t cp, min;
        if ((c & 0xE0) == 0xC0)
            extra = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, cp = c & 0x07, min = 0x10000;
        else
            return false;
        // i + extra is the index of the last continuation byte, so it must lie below n.
        if (i + extra >= n)
            return false;   // cut short
        for (int k = 1; k <= extra; ++k) {
            const uchar cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // For example, C0 80 decodes to 0, which is below 0x80 and so overlong. ED A0 80 decodes
        // to 0xD800, a surrogate. F5 80 80 80 lands above 0x10FFFF. All three are rejected.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

// ---- targets ----

TargetKind classifyTarget(const QString &target)
{
    // Protocol targets describe the selection rather than holding content, so they map to nothing;
    // an empty name is treated the same way.
    static const QSet<QString> meta = {
        "TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION",
        "INSERT_PROPERTY",
    };
    if (target.isEmpty() || meta.contains(target))
        return TargetKind::Meta;
    // X target names match only in their exact case, while MIME types are compared below in lower
    // case.
    static const QSet<QString> text = {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"};
    if (text.contains(target))
        return TargetKind::Text;
    if (target == "BITMAP" || target == "PIXMAP")
        return TargetKind::Image;
    const QString lower = target.toLower();
    // A charset parameter keeps the type plain text, e.g. "text/plain;charset=utf-8".
    if (lower == "text/plain" || lower.startsWith("text/plain;"))
        return TargetKind::Text;
    if (lower == "text/html" || lower.startsWith("text/html;"))
        return TargetKind::Html;
    if (lower == "text/uri-list")
        return TargetKind::UriList;
    // An image/ type counts as a picture only when Qt can decode it.
    if (lower == "application/x-qt-image" || (lower.startsWith("image/") && isImageMime(lower)))
        return TargetKind::Image;
    // Other covers everything else, including image types that no plugin reads.
    return TargetKind::Other;
}

// A link target matches either by its bare name or through a windows_formatname="..." parameter
// inside the target. For example, a target containing windows_formatname="ObjectLink" lowercases
// to objectlink and counts as a link. formatsForTargets never offers these targets.
bool isLinkBackTarget(const QString &target)
{
    static const QSet<QString> linkNames = {"link", "objectlink", "ownerlink"};
    const QString lower = target.toLower();
    if (lower.startsWith(QLatin1String("application/x-openoffice-link")) || linkNames.contains(lower))
        return true;
    static const QRegularExpression windowsName(QStringLiteral("windows_formatname=\"([^\"]*)\""));
    const QRegularExpressionMatch m = windowsName.match(lower);
    return m.hasMatch() && linkNames.contains(m.captured(1));
}

// These targets are treated as pictures only when a readable picture is offered alongside them.
bool isPictureAliasTarget(const QString &target)
{
    return target.compare(QLatin1String("application/ico"), Qt::CaseInsensitive) == 0
           || target.compare(QLatin1String("text/ico"), Qt::CaseInsensitive) == 0;
}

// True only when data, given under formatName, yields exactly the pixels of dib. For the metafile
// prefixes, the first matching prefix decides the outcome: a metafile whose reader gives no bitmap
// is false. For a bitmap target, the BMP file header is stripped and the rest is compared as a
// DIB.
bool repeatsPicture(const QString &formatName, const QByteArray &data, const QByteArray &dib)
{
    if (dib.isEmpty())
        return false;
    // LibreOffice's metafiles, each with the reader of its layout.
    static const struct {
        QLatin1String prefix;
        std::optional<QByteArray> (*soleBitmap)(const QByteArray &);
    } metafiles[] = {
        {QLatin1String("application/x-openoffice-emf"), emfSoleBitmap},
        {QLatin1String("application/x-openoffice-wmf"), wmfSoleBitmap},
        {QLatin1String("application/x-openoffice-gdimetafile"), svmSoleBitmap},
    };
    for (const auto &metafile : metafiles)
        if (formatName.startsWith(metafile.prefix, Qt::CaseInsensitive)) {
            const std::optional<QByteArray> drawn = metafile.soleBitmap(data);
            return drawn && samePixels(*drawn, dib);
        }
    if (!formatName.startsWith(QLatin1String("application/x-openoffice-bitmap"), Qt::CaseInsensitive))
        return false;
    // A BMP file is a 14-byte file header, then a device-independent bitmap.
    constexpr qsizetype FileHeader = 14;
    if (dib.isEmpty() || data.size() <= FileHeader || !data.startsWith("BM"))
        return false;
    // fromRawData shares data's bytes without copying; the view only lives for this call.
    return samePixels(QByteArray::fromRawData(data.constData() + FileHeader, data.size() - FileHeader), dib);
}

// Each kind is added at most once, at the position of its first target, so the output follows the
// owner's order of preference. Example: {"TARGETS", "UTF8_STRING", "text/plain", "image/png"}
// skips TARGETS. UTF8_STRING then adds the four text formats, all fed from UTF8_STRING. text/plain
// adds nothing more. image/png, when readable, adds CF_DIB and CF_BITMAP fed from image/png.
std::vector<MappedFormat> formatsForTargets(const QStringList &targets, bool uriListHasLocalFiles)
{
    std::vector<MappedFormat> out;
    bool text = false, image = false, html = false, uri = false;
    // Computed over all targets before the loop, so that an unreadable image/ or ico target listed
    // before the readable one can still be promoted.
    const bool readablePicture = std::any_of(targets.begin(), targets.end(), isReadablePictureTarget);
    QSet<QString> named;
    // Named formats are de-duplicated by lower-case name, so two targets that differ only in case
    // give one format.
    auto addNamed = [&](const QString &name, const QString &target) {
        if (named.contains(name.toLower()))
            return;
        named.insert(name.toLower());
        // Id 0 marks a named format: the name is what gets registered, and the target is where its
        // bytes come from.
        out.push_back({0, name, target});
    };
    for (const QString &t : targets) {
        TargetKind kind = classifyTarget(t);
        if (kind == TargetKind::Other && readablePicture
            && (t.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) || isPictureAliasTarget(t)))
            kind = TargetKind::Image;
        switch (kind) {
        case TargetKind::Meta:
            break;
        case TargetKind::Text:
            if (!text) {
                text = true;
                // The target to read is chosen over all targets, so it may differ from the one
                // that triggered this case.
                const QString from = textTarget(targets);
                for (FormatId id : {CF_TEXT, CF_UNICODETEXT, CF_LOCALE, CF_OEMTEXT})
                    out.push_back({id, {}, from});
            }
            break;
        case TargetKind::Image:
            if (!image) {
                image = true;
                const QString best = pictureTarget(targets);
                // BITMAP and PIXMAP classify as Image without being readable pictures, so
                // pictureTarget may find nothing. In that case the triggering target itself feeds
                // both bitmap formats.
                const QString from = best.isEmpty() ? t : best;
                out.push_back({CF_DIB, {}, from});
                out.push_back({CF_BITMAP, {}, from});
            }
            break;
        case TargetKind::Html:
            if (!html) {
                html = true;
                addNamed(kHtmlFormatName, t);
            }
            break;
        case TargetKind::UriList:
            if (uri)
                break;
            uri = true;
            // Local files give the drop list plus the single-file names, all read from the
            // uri-list. Any other uri-list is passed on under its own name.
            if (uriListHasLocalFiles) {
                out.push_back({CF_HDROP, {}, t});
                addNamed(kFileName, t);
                addNamed(kFileNameW, t);
            } else {
                addNamed(t, t);
            }
            break;
        case TargetKind::Other:
            // Link targets are never offered.
            if (!isLinkBackTarget(t))
                addNamed(t, t);
            break;
        }
    }
    return out;
}

// Three passes, from most to least preferred. The first takes a UTF-8 target other than bare
// "text/plain". The second takes any UTF-8 target or STRING. The third takes any text target.
// Example: {"TEXT", "text/plain", "STRING"} finds nothing in the first pass; the second returns
// text/plain, because it comes before STRING. The result is empty when no target is text.
QString textTarget(const QStringList &targets)
{
    for (const QString &t : targets)
        if (classifyTarget(t) == TargetKind::Text && isUtf8TextTarget(t) && t != QLatin1String("text/plain"))
            return t;
    for (const QString &t : targets)
        if (classifyTarget(t) == TargetKind::Text && (isUtf8TextTarget(t) || t == QLatin1String("STRING")))
            return t;
    for (const QString &t : targets)
        if (classifyTarget(t) == TargetKind::Text)
            return t;
    return {};
}

// The order of the preferred list wins over the order of the offer. Then comes any readable image/
// type, and last application/x-qt-image. The result is empty when nothing readable is offered.
QString pictureTarget(const QStringList &targets)
{
    static const char *const preferred[] = {"image/png", "image/bmp", "image/x-bmp", "image/x-ms-bmp"};
    for (const char *p : preferred)
        for (const QString &t : targets)
            if (t.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
                return t;
    for (const QString &t : targets)
        if (isReadablePictureTarget(t) && t.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
            return t;
    for (const QString &t : targets)
        if (isReadablePictureTarget(t))
            return t;
    return {};
}

// ---- text ----

QByteArray ansiText(const QString &text) { return text.toUtf8() + QByteArray(1, '\0'); }

// Writes UTF-16 code units, little-endian, after a zeroed allocation, so the two-byte terminator
// is already in place. "ab" becomes the six bytes 61 00 62 00 00 00. A character outside the BMP
// stays as its two surrogate units.
QByteArray unicodeText(const QString &text)
{
    QByteArray out(text.size() * 2 + 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), out.data() + 2 * i);
    return out;
}

// The same four bytes are returned whatever the text.
QByteArray localeId() { return QByteArray("\x09\x04\x00\x00", 4); }

// UTF-16 is read up to the first zero unit or the last whole pair, and a trailing odd byte is
// dropped. Every other id is read up to its first NUL through storage::fromAnsi.
QString textFromFormat(FormatId id, const QByteArray &bytes)
{
    if (id == CF_UNICODETEXT) {
        QString s;
        s.reserve(bytes.size() / 2);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c = qFromLittleEndian<quint16>(bytes.constData() + i);
            if (c == 0)
                break;
            s.append(QChar(c));
        }
        return s;
    }
    qsizetype nul = bytes.indexOf('\0');
    return storage::fromAnsi(nul >= 0 ? bytes.left(nul) : bytes);
}

// UTF8_STRING matches only in exact case. text/plain matches with or without charset=utf-8,
// ignoring case and spaces, so "Text/Plain; Charset=UTF-8" counts. A bare text/plain is taken to
// be UTF-8.
bool isUtf8TextTarget(const QString &target)
{
    const QString lower = target.toLower().remove(QLatin1Char(' '));
    return target == QLatin1String("UTF8_STRING") || lower == QLatin1String("text/plain;charset=utf-8")
           || lower == QLatin1String("text/plain");
}

// STRING is always Latin-1. Another non-UTF-8 target is read as UTF-8 only when its bytes are
// valid UTF-8. For example, the single byte E9 under TEXT is cut short as UTF-8, so it reads as
// Latin-1 é.
QString textFromTarget(const QString &target, const QByteArray &bytes)
{
    if (target == QLatin1String("STRING"))
        return QString::fromLatin1(bytes);
    if (!isUtf8TextTarget(target) && !isValidUtf8(bytes))
        return QString::fromLatin1(bytes);   // TEXT and COMPOUND_TEXT of plain Latin-1 owners
    return QString::fromUtf8(bytes);
}

// Above largeText only CF_TEXT returns data, and the other three come back empty. Valid UTF-8 is
// copied byte for byte with a NUL appended, without being decoded into a QString; anything else
// goes through textFromTarget.
QByteArray textFormatData(FormatId id, const QString &target, const QByteArray &bytes, qsizetype largeText)
{
    if (bytes.size() > largeText) {
        // Stored once: format 1, straight from UTF-8 bytes where they are valid.
        if (id != CF_TEXT)
            return {};
        if (isUtf8TextTarget(target) && isValidUtf8(bytes)) {
            QByteArray out;
            out.reserve(bytes.size() + 1);
            out.append(bytes);
            out.append('\0');
            return out;
        }
        return ansiText(textFromTarget(target, bytes));
    }
    switch (id) {
    case CF_LOCALE:
        return localeId();
    case CF_UNICODETEXT:
        return unicodeText(textFromTarget(target, bytes));
    case CF_TEXT:
    case CF_OEMTEXT:
        return ansiText(textFromTarget(target, bytes));
    default:
        return {};
    }
}

namespace {

// Reads the picture in bytes given under an "image/..." target (or Qt's own), whatever its
// content turns out to be, from the start of a random-access device.
struct PictureReader {
    QImageReader reader;
    // The device is rewound so that it can be read again after an earlier size query. The format
    // comes from the first suffix Qt maps the MIME type to, but the content may override it, so a
    // mislabelled target still decodes. The reader keeps a pointer to the device, so the device
    // must outlive it.
    PictureReader(QIODevice &device, const QString &target)
    {
        device.seek(0);
        QByteArray format;
        const QString lower = target.toLower();
        if (lower.startsWith(QLatin1String("image/"))) {
            const QList<QByteArray> suffixes = QImageReader::imageFormatsForMimeType(lower.toLatin1());
            if (!suffixes.isEmpty())
                format = suffixes.first();
        }
        reader.setDevice(&device);
        reader.setFormat(format);
        reader.setDecideFormatFromContent(true);
    }
};

// Picture bytes in memory as a device.
struct BytesDevice {
    QBuffer buffer;
    explicit BytesDevice(const QByteArray &bytes)
    {
        // The data is set before the buffer is opened, and the buffer keeps its own QByteArray
        // handle.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
};

// Qt's reader refuses a picture whose decoded form passes its allocation limit (128 MiB by
// default: a 16-bit 6000 x 4000 picture). Ours is what a picture the size limit lets into a clip
// may need at 16 bits a channel; the reader's own limit is put back afterwards.
bool readWithOurLimit(QImageReader &reader, QImage *into)
{
    // The limit is counted in MiB, so PictureDecodeLimit is shifted down from bytes, and qMax
    // means it is never lowered. The limit is process-wide, so it is raised only for the span of
    // this one read.
    const int limitBefore = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(qMax<qint64>(limitBefore, PictureDecodeLimit >> 20)));
    const bool read = reader.read(into);
    QImageReader::setAllocationLimit(limitBefore);
    return read;
}

}  // namespace

// An empty device gives a null image. The size check uses the header's dimensions at 4 bytes a
// pixel, before any decoding. A picture whose size the header does not give is decoded without
// that check, and a failed read also gives a null image.
QImage decodePicture(QIODevice &device, const QString &target)
{
    if (device.size() == 0)
        return {};
    PictureReader r(device, target);
    // A picture whose bitmap would pass the size limit is not decoded at all.
    const QSize size = r.reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > FormatSizeLimit)
        return {};
    QImage picture;
    readWithOurLimit(r.reader, &picture);
    return picture;
}

QImage decodePicture(const QByteArray &bytes, const QString &target)
{
    BytesDevice d(bytes);
    return decodePicture(d.buffer, target);
}

// Reads only the header; the result is an invalid QSize when the device is empty or the size is
// unknown.
QSize pictureSize(QIODevice &device, const QString &target)
{
    if (device.size() == 0)
        return {};
    PictureReader r(device, target);
    return r.reader.size();
}

QSize pictureSize(const QByteArray &bytes, const QString &target)
{
    BytesDevice d(bytes);
    return pictureSize(d.buffer, target);
}

// ---- device-independent bitmap ----

namespace {

// Swaps the rows top for bottom, in place.
void flipRows(uchar *pixels, int h, qsizetype stride)
{
    // Uses one row of scratch space. With an odd h the middle row stays where it is, and h of 0 or
    // 1 changes nothing.
    std::vector<uchar> row(static_cast<size_t>(stride));
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        uchar *a = pixels + stride * top, *b = pixels + stride * bottom;
        std::memcpy(row.data(), a, size_t(stride));
        std::memcpy(a, b, size_t(stride));
        std::memcpy(b, row.data(), size_t(stride));
    }
}

}  // namespace

// Builds a 40-byte header followed by bottom-up rows padded to dibStride with zero bytes. The rows
// are 32-bit ARGB32 when the picture has alpha and 24-bit BGR888 otherwise.
QByteArray imageToDib(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format rowFormat = alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    const int w = image.width(), h = image.height();
    const int bpp = alpha ? 32 : 24;
    const qsizetype stride = dibStride(w, bpp);
    QByteArray out(40 + stride * h, Qt::Uninitialized);
    char *p = out.data();
    writeDibHeader(p, w, h, bpp, image.dotsPerMeterX(), image.dotsPerMeterY());
    const qsizetype rowBytes = qsizetype(w) * bpp / 8;
    // Converted a band of rows at a time: a large picture is never held a second time whole
    // beside its bitmap.
    const int bandRows = int(std::clamp<qsizetype>((4 << 20) / qMax<qsizetype>(1, rowBytes), 1, qMax(1, h)));
    for (int top = 0; top < h; top += bandRows) {
        const int rows = qMin(bandRows, h - top);
        const bool asIs = image.format() == rowFormat;
        // A picture already in the row format is read directly, with rows indexed from the top
        // rather than within the band.
        const QImage band = asIs ? image : image.copy(0, top, w, rows).convertToFormat(rowFormat);
        for (int y = 0; y < rows; ++y) {   // bottom-up: the last picture row comes first
            char *row = p + 40 + stride * (h - 1 - top - y);
            std::memcpy(row, band.constScanLine(asIs ? top + y : y), rowBytes);
            std::memset(row + rowBytes, 0, size_t(stride - rowBytes));
        }
    }
    return out;
}

std::optional<QByteArray> decodePictureAsDib(const QByteArray &bytes, const QString &target)
{
    BytesDevice d(bytes);
    return decodePictureAsDib(d.buffer, target);
}

// The PNG decoder is tried first. TooLarge and Damaged stop there without falling back to Qt;
// problem is set only for Damaged. Only NotHandled goes on to Qt's reader.
std::optional<QByteArray> decodePictureAsDib(QIODevice &device, const QString &target, QString *problem)
{
    if (device.size() == 0)
        return std::nullopt;
    // A PNG of the usual kinds is decoded by libpng straight into the block's rows.
    PngBitmap png = decodePngAsDib(device);
    switch (png.outcome) {
    case PngBitmap::Outcome::Decoded:
        return std::move(png.dib);
    case PngBitmap::Outcome::TooLarge:
        return std::nullopt;
    case PngBitmap::Outcome::Damaged:
        if (problem)
            *problem = png.problem;
        return std::nullopt;
    case PngBitmap::Outcome::NotHandled:
        break;
    }
    // The limit estimate counts 4 bytes a pixel with alpha and 3 without, matching the rows
    // imageToDib writes.
    auto checkedDib = [](const QImage &picture) -> std::optional<QByteArray> {
        const qint64 bitmapBytes = qint64(picture.width()) * picture.height() * (picture.hasAlphaChannel() ? 4 : 3);
        if (picture.isNull() || bitmapBytes > FormatSizeLimit)
            return std::nullopt;
        return imageToDib(picture);
    };
    PictureReader r(device, target);
    const QSize size = r.reader.size();
    const QImage::Format format = r.reader.imageFormat();
    // Decoding straight into the block needs a known size and a 32-bit decoder format; any other
    // picture is decoded whole and then converted.
    if (!size.isValid() || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32))
        return checkedDib(decodePicture(device, target));
    const int w = size.width(), h = size.height();
    if (qint64(w) * h * 4 > FormatSizeLimit)
        return std::nullopt;
    // Decoded into the block, after room for the header, at the decoder's 32 bits a pixel.
    QByteArray dib(40 + qsizetype(w) * h * 4, Qt::Uninitialized);
    uchar *pixels = reinterpret_cast<uchar *>(dib.data()) + 40;
    // Wraps the block's bytes, so the reader can fill this image in place instead of allocating
    // its own.
    QImage picture(pixels, w, h, qsizetype(w) * 4, format);
    if (!readWithOurLimit(r.reader, &picture) || picture.isNull())
        return std::nullopt;
    if (picture.constBits() != pixels || picture.format() != format || picture.size() != size)
        return checkedDib(picture);   // the decoder made a picture of its own after all
    // The resolution is kept before the wrapper is released, so that no QImage points into dib
    // when it is later resized.
    const int dotsPerMeterX = picture.dotsPerMeterX(), dotsPerMeterY = picture.dotsPerMeterY();
    picture = QImage();
    const bool alpha = format == QImage::Format_ARGB32;   // blue, green, red, alpha: the block's rows
    const int bpp = alpha ? 32 : 24;
    const qsizetype stride = dibStride(w, bpp);
    if (!alpha) {
        // Blue, green, red and a filler byte become blue, green, red; each row moves to its
        // place in the smaller block, never over bytes still to be read.
        for (int y = 0; y < h; ++y) {
            const uchar *from = pixels + qsizetype(w) * 4 * y;
            uchar *to = pixels + stride * y;
            for (int x = 0; x < w; ++x) {
                to[3 * x] = from[4 * x];
                to[3 * x + 1] = from[4 * x + 1];
                to[3 * x + 2] = from[4 * x + 2];
            }
            std::memset(to + 3 * qsizetype(w), 0, size_t(stride - 3 * qsizetype(w)));
        }
    }
    // Rows are flipped after packing, because the block stores the picture bottom-up.
    flipRows(pixels, h, stride);
    writeDibHeader(dib.data(), w, h, bpp, dotsPerMeterX, dotsPerMeterY);
    // For 24 bits the packed rows take less room than the 4 bytes a pixel that were decoded, so
    // the tail is cut off.
    dib.resize(40 + stride * h);
    dib.squeeze();   // gives back what the filler bytes took
    return dib;
}

namespace {

// Reads without a bounds check; each caller first makes sure the four bytes lie within b.
quint32 u32(const QByteArray &b, qsizetype pos) { return qFromLittleEndian<quint32>(b.constData() + pos); }

// An uncompressed 24- or 32-bit bitmap without a colour table, read where it lies.
struct PlainDib {
    qint32 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bytesPerPixel = 0;
    qint64 stride = 0;
    const uchar *pixels = nullptr;

    // Accepts only compression 0 with no colour count, at 24 or 32 bits. INT32_MIN is refused
    // because it has no positive height. The pixel rows must fit after the header.
    static std::optional<PlainDib> of(const QByteArray &dib)
    {
        if (dib.size() < 40)
            return std::nullopt;
        const quint32 headerSize = u32(dib, 0);
        const qint32 width = qint32(u32(dib, 4)), rawHeight = qint32(u32(dib, 8));
        const int bpp = qFromLittleEndian<quint16>(dib.constData() + 14);
        if (headerSize < 40 || headerSize > quint32(dib.size()) || u32(dib, 16) != 0 || u32(dib, 32) != 0
            || (bpp != 24 && bpp != 32) || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
            return std::nullopt;
        PlainDib d;
        d.width = width;
        d.topDown = rawHeight < 0;
        d.height = d.topDown ? -qint64(rawHeight) : rawHeight;
        d.bytesPerPixel = bpp / 8;
        d.stride = dibStride(width, bpp);
        if (headerSize + d.stride * d.height > dib.size())
            return std::nullopt;
        d.pixels = reinterpret_cast<const uchar *>(dib.constData()) + headerSize;
        return d;
    }
    // The picture's row y (from the top).
    const uchar *row(qint64 y) const { return pixels + stride * (topDown ? y : height - 1 - y); }
    // Bytes are stored blue, green, red; a 24-bit pixel is always opaque.
    QRgb pixel(const uchar *r, qint32 x) const
    {
        const uchar *p = r + qsizetype(x) * bytesPerPixel;
        return qRgba(p[2], p[1], p[0], bytesPerPixel == 4 ? p[3] : 255);
    }
};

}  // namespace

// Flips the rows to top-down so a QImage can wrap the bytes without a copy, then flips them back
// so dib ends unchanged. The image handed to look points into dib and is valid only during the
// call.
bool lookAtDibInPlace(QByteArray &dib, const std::function<void(const QImage &)> &look)
{
    const std::optional<PlainDib> plain = PlainDib::of(dib);
    if (!plain || plain->topDown)   // imageToDib's blocks are bottom-up
        return false;
    const qsizetype headerSize = reinterpret_cast<const char *>(plain->pixels) - dib.constData();
    const int w = plain->width, h = int(plain->height);
    uchar *pixels = reinterpret_cast<uchar *>(dib.data()) + headerSize;
    flipRows(pixels, h, plain->stride);
    look(QImage(static_cast<const uchar *>(pixels), w, h, plain->stride,
                plain->bytesPerPixel == 4 ? QImage::Format_ARGB32 : QImage::Format_BGR888));
    flipRows(pixels, h, plain->stride);
    return true;
}

namespace {

// Turns one colour field of a packed pixel into 0 to 255, with rounding. For a 5-bit field at
// 0x1F, the value 16 becomes (16 * 255 + 15) / 31 = 132. With no mask, the caller's default is
// used.
struct Mask {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    explicit Mask(quint32 m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            quint32 bits = m >> shift;
            max = bits;
        }
    }
    int value(quint32 px, int none) const
    {
        if (!mask)
            return none;
        quint32 v = (px & mask) >> shift;
        return max ? int((quint64(v) * 255 + max / 2) / max) : none;
    }
};

}  // namespace

// Reads 1, 4 and 8-bit palette pictures and 16, 24 and 32-bit pictures, the latter with or without
// colour masks. Compressions 4 and 5 are handed whole to QImage::fromData. Dimensions over 65535,
// or more than 2^28 pixels, are refused before anything is allocated.
QImage dibToImage(const QByteArray &dib)
{
    const qsizetype size = dib.size();
    if (size < 40)
        return {};
    const quint32 headerSize = u32(dib, 0);
    if (headerSize < 40 || headerSize > quint32(size))
        return {};
    const qint32 width = qint32(u32(dib, 4));
    const qint32 rawHeight = qint32(u32(dib, 8));
    const int bpp = qFromLittleEndian<quint16>(dib.constData() + 14);
    const quint32 compression = u32(dib, 16);
    const quint32 sizeImage = u32(dib, 20);
    const quint32 clrUsed = u32(dib, 32);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return {};
    const bool topDown = rawHeight < 0;
    const qint64 height = topDown ? -qint64(rawHeight) : rawHeight;
    if (width > 65535 || height > 65535 || qint64(width) * height > (qint64(1) << 28))
        return {};

    // Compressed pictures in a known file format.
    if (compression == 4 || compression == 5) {
        qsizetype start = headerSize;
        // A size field of 0, or one past the end of the data, means the rest of the block.
        qsizetype n = sizeImage ? qMin<qsizetype>(sizeImage, size - start) : size - start;
        return QImage::fromData(dib.mid(start, n));
    }
    if (compression != 0 && compression != 3 && compression != 6)
        return {};

    qsizetype pos = headerSize;
    Mask red, green, blue, alpha;
    if (bpp == 16 || bpp == 32) {
        // With a 40-byte header, the masks follow the header and move the pixel data back by 12 or
        // 16 bytes. A larger header must hold the masks itself.
        if (compression == 3 || compression == 6) {
            const int count = compression == 6 ? 4 : 3;
            qsizetype maskPos = 40;
            if (headerSize == 40) {
                if (size < 40 + 4 * count)
                    return {};
                pos += 4 * count;
            } else if (headerSize < quint32(40 + 4 * count)) {
                return {};
            }
            red = Mask(u32(dib, maskPos));
            green = Mask(u32(dib, maskPos + 4));
            blue = Mask(u32(dib, maskPos + 8));
            // An alpha mask is read when four masks are given or when the header is long enough to
            // hold a fourth.
            if (count == 4 || headerSize >= 56)
                alpha = Mask(u32(dib, maskPos + 12));
        } else if (bpp == 16) {
            // Without masks, 16 bits means five bits each for red, green and blue.
            red = Mask(0x7C00), green = Mask(0x03E0), blue = Mask(0x001F);
        } else {
            red = Mask(0x00FF0000), green = Mask(0x0000FF00), blue = Mask(0x000000FF);
            alpha = Mask(0xFF000000);   // used only when some pixel has a non-zero alpha byte
        }
    } else if (compression != 0) {
        return {};
    }

    QList<QRgb> palette;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        const quint32 full = 1u << bpp;
        // A count of zero, or one above 2^bpp, means the full table; for example, an 8-bit picture
        // with a count of 300 reads 256 entries.
        const quint32 count = clrUsed == 0 || clrUsed > full ? full : clrUsed;
        if (pos + qsizetype(count) * 4 > size)
            return {};
        for (quint32 i = 0; i < count; ++i) {
            const auto *q = reinterpret_cast<const uchar *>(dib.constData() + pos + 4 * i);
            palette.append(qRgb(q[2], q[1], q[0]));
        }
        pos += qsizetype(count) * 4;
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return {};
    }

    const qint64 stride = dibStride(width, bpp);
    // A bitmap whose last row lacks only its padding is still whole.
    const qint64 need = stride * (height - 1) + (qint64(width) * bpp + 7) / 8;
    if (pos + need > size)
        return {};

    bool useAlpha = false;
    // Plain 32-bit pixels whose alpha bytes are all zero are taken as opaque; alpha from masks is
    // always used.
    if (bpp == 32 && alpha.mask) {
        if (compression == 0) {
            for (qint64 y = 0; y < height && !useAlpha; ++y) {
                const auto *row = reinterpret_cast<const uchar *>(dib.constData() + pos + stride * y);
                for (qint32 x = 0; x < width; ++x)
                    if (row[4 * x + 3]) {
                        useAlpha = true;
                        break;
                    }
            }
        } else {
            useAlpha = true;
        }
    }

    QImage img(width, int(height), useAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(dib.constData() + pos + stride * y);
        // Bottom-up rows are written from the last scan line upward.
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(int(topDown ? y : height - 1 - y)));
        switch (bpp) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / bpp;
            const int maskBits = (1 << bpp) - 1;
            for (qint32 x = 0; x < width; ++x) {
                // Pixels fill each byte from its high bits. At 4 bits, pixel 0 uses shift 4 and
                // pixel 1 uses shift 0.
                int shift = 8 - bpp * (x % perByte + 1);
                int idx = (row[x / perByte] >> shift) & maskBits;
                // An index past the end of the palette gives black.
                out[x] = idx < palette.size() ? palette[idx] : qRgb(0, 0, 0);
            }
            break;
        }
        case 16:
            for (qint32 x = 0; x < width; ++x) {
                quint32 px = row[2 * x] | (row[2 * x + 1] << 8);
                out[x] = qRgb(red.value(px, 0), green.value(px, 0), blue.value(px, 0));
            }
            break;
        case 24:
            for (qint32 x = 0; x < width; ++x)
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        case 32:
            for (qint32 x = 0; x < width; ++x) {
                quint32 px = qFromLittleEndian<quint32>(row + 4 * x);
                int a = useAlpha ? alpha.value(px, 255) : 255;
                out[x] = qRgba(red.value(px, 0), green.value(px, 0), blue.value(px, 0), a);
            }
            break;
        }
    }
    // The resolution is copied only when both values are positive.
    const qint32 xPels = qint32(u32(dib, 24)), yPels = qint32(u32(dib, 28));
    if (xPels > 0 && yPels > 0) {
        img.setDotsPerMeterX(xPels);
        img.setDotsPerMeterY(yPels);
    }
    return img;
}


// When both blocks are plain, pixels are compared top-down whatever their row order or depth. A
// 24-bit pixel equals a 32-bit one whose alpha is 255. Otherwise both blocks are fully decoded and
// compared as ARGB32, and an undecodable block never matches.
bool samePixels(const QByteArray &dibA, const QByteArray &dibB)
{
    const std::optional<PlainDib> a = PlainDib::of(dibA), b = PlainDib::of(dibB);
    if (!a || !b) {
        const QImage imageA = dibToImage(dibA), imageB = dibToImage(dibB);
        return !imageA.isNull() && !imageB.isNull()
               && imageA.convertToFormat(QImage::Format_ARGB32) == imageB.convertToFormat(QImage::Format_ARGB32);
    }
    if (a->width != b->width || a->height != b->height)
        return false;
    for (qint64 y = 0; y < a->height; ++y) {
        const uchar *rowA = a->row(y), *rowB = b->row(y);
        for (qint32 x = 0; x < a->width; ++x)
            if (a->pixel(rowA, x) != b->pixel(rowB, x))
                return false;
    }
    return true;
}

// ---- "HTML Format" ----

QByteArray buildHtmlFormat(const QByteArray &htmlIn, const QByteArray &sourceUrl)
{
    // Trailing NULs are dropped, so they never count in the offsets.
    QByteArray html = htmlIn;
    while (html.endsWith('\0'))
        html.chop(1);

    QByteArray body;
    qsizetype fragStart = -1, fragEnd = -1;
    // Markers are searched in a lower-cased copy of the same length, so the positions found there
    // hold for html too.
    const QByteArray lower = html.toLower();
    const QByteArray startMark = "<!--startfragment-->", endMark = "<!--endfragment-->";
    qsizetype s = lower.indexOf(startMark);
    qsizetype e = s >= 0 ? lower.indexOf(endMark, s + startMark.size()) : -1;
    if (s >= 0 && e >= 0) {
        body = html;
        fragStart = s + startMark.size();
        fragEnd = e;
    } else if (qsizetype b = lower.indexOf("<body"); b >= 0 && lower.indexOf('>', b) >= 0) {
        body = html;
        fragStart = lower.indexOf('>', b) + 1;
        qsizetype close = lower.lastIndexOf("</body");
        fragEnd = close >= fragStart ? close : html.size();
    } else {
        const QByteArray before = "<html><body>\r\n<!--StartFragment-->";
        body = before + html + "<!--EndFragment-->\r\n</body>\r\n</html>";
        fragStart = before.size();
        fragEnd = fragStart + html.size();
    }

    auto header = [&](qsizetype startHtml, qsizetype endHtml, qsizetype startFrag, qsizetype endFrag) {
        QByteArray h = "Version:0.9\r\n";
        h += "StartHTML:" + QByteArray::number(startHtml).rightJustified(10, '0') + "\r\n";
        h += "EndHTML:" + QByteArray::number(endHtml).rightJustified(10, '0') + "\r\n";
        h += "StartFragment:" + QByteArray::number(startFrag).rightJustified(10, '0') + "\r\n";
        h += "EndFragment:" + QByteArray::number(endFrag).rightJustified(10, '0') + "\r\n";
        if (!sourceUrl.isEmpty())
            h += "SourceURL:" + sourceUrl + "\r\n";
        return h;
    };
    // Every offset is padded to ten digits, so the header has the same length whatever its
    // numbers. Without a SourceURL it is 105 bytes, which makes StartHTML 105.
    const qsizetype headerSize = header(0, 0, 0, 0).size();   // fixed width numbers
    return header(headerSize, headerSize + body.size(), headerSize + fragStart, headerSize + fragEnd) + body;
}

// Offsets count from the start of the whole block. Without StartFragment and a valid EndFragment
// the result is invalid. A StartHTML that does not enclose the fragment also makes it invalid,
// keeping only the SourceURL. Without StartHTML the html is the fragment itself.
HtmlFormat parseHtmlFormat(const QByteArray &block)
{
    HtmlFormat r;
    qint64 startHtml = -1, endHtml = -1, startFrag = -1, endFrag = -1;
    bool haveFrag = false, haveStart = false;
    qsizetype pos = 0;
    const qsizetype size = block.size();
    // Header lines end at the first line that starts with '<' or that has no key before a colon.
    while (pos < size && block.at(pos) != '<') {
        qsizetype eol = block.indexOf('\n', pos);
        if (eol < 0)
            eol = size;
        QByteArray line = block.mid(pos, eol - pos).trimmed();
        pos = eol + 1;
        qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            break;
        const QByteArray key = line.left(colon), value = line.mid(colon + 1).trimmed();
        bool ok = false;
        qint64 n = value.toLongLong(&ok);
        if (key == "SourceURL")
            r.sourceUrl = value;
        else if (key == "StartHTML" && ok)
            startHtml = n, haveStart = true;
        else if (key == "EndHTML" && ok)
            endHtml = n;
        else if (key == "StartFragment" && ok)
            startFrag = n, haveFrag = true;
        else if (key == "EndFragment" && ok)
            endFrag = n;
    }
    if (!haveFrag || startFrag < 0 || startFrag > size || endFrag < startFrag)
        return r;
    // An end past the block is clipped to the block's size.
    endFrag = qMin<qint64>(endFrag, size);
    r.fragment = block.mid(startFrag, endFrag - startFrag);
    if (haveStart && startHtml >= 0) {
        if (startHtml > startFrag || endHtml < endFrag)
            return HtmlFormat{false, {}, {}, r.sourceUrl};
        endHtml = qMin<qint64>(endHtml, size);
        r.html = block.mid(startHtml, endHtml - startHtml);
    } else {
        r.html = r.fragment;
    }
    while (r.html.endsWith('\0'))
        r.html.chop(1);
    r.valid = true;
    return r;
}

// ---- file list ----

QByteArray buildDropFiles(const QStringList &paths)
{
    // The 20-byte header holds the offset of the names at 0 and the wide flag at 16, with the
    // other fields zero. Each path is UTF-16 with its own terminator, and two more zero bytes end
    // the list. {"a"} gives 26 bytes.
    QByteArray out(20, '\0');
    qToLittleEndian<quint32>(20, out.data());
    qToLittleEndian<quint32>(1, out.data() + 16);   // wide characters
    for (const QString &p : paths) {
        QByteArray w = unicodeText(p);
        out += w;
    }
    out.append(2, '\0');
    return out;
}

// The offset must point inside the block. Wide names are read until an empty name; an unterminated
// last name is dropped. Narrow names go through storage::fromAnsi and stop at an empty name or a
// missing NUL.
QStringList parseDropFiles(const QByteArray &block)
{
    QStringList out;
    if (block.size() < 20)
        return out;
    const quint32 offset = u32(block, 0);
    const bool wide = u32(block, 16) != 0;
    if (offset < 20 || offset >= quint32(block.size()))
        return out;
    qsizetype pos = offset;
    if (wide) {
        QString cur;
        for (; pos + 1 < block.size(); pos += 2) {
            char16_t c = qFromLittleEndian<quint16>(block.constData() + pos);
            if (c == 0) {
                if (cur.isEmpty())
                    break;
                out << cur;
                cur.clear();
            } else {
                cur.append(QChar(c));
            }
        }
    } else {
        while (pos < block.size()) {
            qsizetype nul = block.indexOf('\0', pos);
            if (nul < 0 || nul == pos)
                break;
            out << storage::fromAnsi(block.mid(pos, nul - pos));
            pos = nul + 1;
        }
    }
    return out;
}

// Splitting on '\n' and trimming also removes a '\r'. Comment lines and URLs that are not local
// files are skipped.
QStringList localPathsFromUriList(const QByteArray &uriList)
{
    QStringList out;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        while (line.endsWith('\0'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QUrl url = QUrl::fromEncoded(line);
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            out << url.toLocalFile();
    }
    return out;
}

// Each path becomes a percent-encoded file URL on its own CRLF-ended line.
QByteArray uriListFromPaths(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths)
        out += QUrl::fromLocalFile(p).toEncoded() + "\r\n";
    return out;
}

// ---- between numbered formats and MIME data ----

namespace {

QByteArray sourceUrlOf(const ContentReader &content)
{
    // Firefox names the page a selection came from.
    const std::optional<QByteArray> given = content.bytes(QStringLiteral("text/x-moz-url-priv"));
    if (!given)
        return {};
    const QByteArray &raw = *given;
    QString s;
    // UTF-16 is recognised either by a little-endian byte-order mark, which is stripped, or by a
    // zero second byte, as in ASCII text encoded as UTF-16. Only the first line, the URL, is kept.
    if (raw.size() >= 2 && (raw.at(1) == '\0' || raw.startsWith("\xff\xfe")))
        s = textFromFormat(CF_UNICODETEXT, raw.startsWith("\xff\xfe") ? raw.mid(2) : raw);
    else
        s = QString::fromUtf8(raw);
    s = s.section('\n', 0, 0).trimmed();
    return s.toUtf8();
}

}  // namespace

ContentReader mimeContentReader(const QMimeData &mime)
{
    ContentReader r;
    // Both lambdas capture mime by reference, so the reader must not outlive it. Every text target
    // is answered from the toolkit's UTF-8 text, whichever text name was asked for.
    r.bytes = [&mime](const QString &target) -> std::optional<QByteArray> {
        if (classifyTarget(target) == TargetKind::Text) {
            // The text as the toolkit keeps it, UTF-8 (what text() decodes), taken as it is: a
            // huge text is not turned into a string and back.
            for (const char *plain : {"text/plain;charset=utf-8", "text/plain"})
                if (mime.hasFormat(QLatin1String(plain)))
                    return mime.data(QLatin1String(plain));
            return mime.hasText() ? std::optional<QByteArray>(mime.text().toUtf8()) : std::nullopt;
        }
        if (!mime.hasFormat(target))
            return std::nullopt;
        return mime.data(target);
    };
    // An image Qt already holds wins; otherwise the best picture target is decoded.
    r.picture = [&mime]() {
        if (mime.hasImage())
            return qvariant_cast<QImage>(mime.imageData());
        const QString target = pictureTarget(mime.formats());
        return target.isEmpty() ? QImage() : decodePicture(mime.data(target), target);
    };
    return r;
}

QByteArray formatData(const MappedFormat &f, const QMimeData &mime) { return formatData(f, mimeContentReader(mime)); }

// Text formats come from their target's bytes, and CF_DIB from the decoded picture. CF_BITMAP is
// always empty. For named formats, the file formats are built from the uri-list and "HTML Format"
// gets its header; anything else is the raw bytes of its target, or of its name when it has no
// target.
QByteArray formatData(const MappedFormat &f, const ContentReader &content)
{
    auto bytesOf = [&](const QString &target) { return content.bytes(target).value_or(QByteArray()); };
    switch (f.id) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
    case CF_LOCALE: {
        const std::optional<QByteArray> text = content.bytes(f.target);
        return text ? textFormatData(f.id, f.target, *text) : QByteArray();
    }
    case CF_DIB:
        return imageToDib(content.picture());
    case CF_BITMAP:
        return {};
    case CF_HDROP:
        break;
    default:
        if (f.id != 0 && f.id < FirstRegisteredFormat)
            return {};   // predefined formats without a desktop form (3, 14)
    }
    if (f.id == CF_HDROP || f.name == kFileName || f.name == kFileNameW) {
        QStringList paths = localPathsFromUriList(bytesOf(f.target));
        if (paths.isEmpty())
            return {};
        if (f.id == CF_HDROP)
            return buildDropFiles(paths);
        // FileName and FileNameW carry only the first path.
        return f.name == kFileName ? ansiText(paths.first()) : unicodeText(paths.first());
    }
    // The header is added only when the target is HTML; a same-named format from another target
    // passes through raw.
    if (f.name == kHtmlFormatName && classifyTarget(f.target) == TargetKind::Html) {
        QByteArray html = bytesOf(f.target);
        return html.isEmpty() ? QByteArray() : buildHtmlFormat(html, sourceUrlOf(content));
    }
    return bytesOf(f.target.isEmpty() ? f.name : f.target);
}

void fillMimeData(QMimeData &mime, const std::vector<Entry> &entries, const QImage &picture)
{
    // An empty name matches an entry with any name.
    auto find = [&](FormatId id, const QString &name = {}) -> const Entry * {
        for (const Entry &e : entries)
            if (e.id == id && (name.isEmpty() || e.name.compare(name, Qt::CaseInsensitive) == 0))
                return &e;
        return nullptr;
    };
    // Only registered ids count, so a predefined format never matches by name.
    auto findNamed = [&](const QString &name) -> const Entry * {
        for (const Entry &e : entries)
            if (e.id >= FirstRegisteredFormat && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    };

    // Text is taken from UTF-16 first, then CF_TEXT, then CF_OEMTEXT; only the first one found is
    // used.
    if (const Entry *e = find(CF_UNICODETEXT))
        mime.setText(textFromFormat(CF_UNICODETEXT, e->bytes));
    else if (const Entry *e = find(CF_TEXT))
        mime.setText(textFromFormat(CF_TEXT, e->bytes));
    else if (const Entry *e = find(CF_OEMTEXT))
        mime.setText(textFromFormat(CF_OEMTEXT, e->bytes));

    // The given picture wins over a stored bitmap.
    if (!picture.isNull()) {
        mime.setImageData(picture);
    } else if (const Entry *e = find(CF_DIB)) {
        QImage img = dibToImage(e->bytes);
        if (!img.isNull())
            mime.setImageData(img);
    }

    QStringList paths;
    // Paths come from the drop list first, then FileNameW, then FileName. Empty paths are removed,
    // so a list that ends up empty sets no uri-list.
    if (const Entry *e = find(CF_HDROP))
        paths = parseDropFiles(e->bytes);
    else if (const Entry *e = findNamed(kFileNameW))
        paths = QStringList{textFromFormat(CF_UNICODETEXT, e->bytes)};
    else if (const Entry *e = findNamed(kFileName))
        paths = QStringList{textFromFormat(CF_TEXT, e->bytes)};
    paths.removeAll(QString());
    if (!paths.isEmpty())
        mime.setData(QStringLiteral("text/uri-list"), uriListFromPaths(paths));

    for (const Entry &e : entries) {
        // Only registered formats with a name are copied into MIME data here.
        if (e.id < FirstRegisteredFormat || e.name.isEmpty())
            continue;
        if (e.name.compare(kHtmlFormatName, Qt::CaseInsensitive) == 0) {
            HtmlFormat h = parseHtmlFormat(e.bytes);
            // An "HTML Format" block that cannot be parsed is passed on whole as HTML.
            QByteArray html = h.valid ? h.html : e.bytes;
            while (html.endsWith('\0'))
                html.chop(1);
            mime.setData(QStringLiteral("text/html"), html);
            continue;
        }
        // The single-file names were already turned into the uri-list above.
        if (e.name.compare(kFileName, Qt::CaseInsensitive) == 0
            || e.name.compare(kFileNameW, Qt::CaseInsensitive) == 0)
            continue;
        switch (classifyTarget(e.name)) {
        case TargetKind::Meta:
        case TargetKind::Text:
        case TargetKind::Image:
            continue;   // served from the text and picture above
        default:
            mime.setData(e.name, e.bytes);
        }
    }
}

}  // namespace tansy::platform::mapping
