#include "platform/MetafileBitmap.h"

#include "platform/ClipboardMapping.h"

#include <QtEndian>
#include <cstdint>

namespace tansy::platform::mapping {

namespace {

quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Enhanced metafile record types.
enum : quint32 {
    EmrHeader = 1,
    EmrEof = 14,
    EmrComment = 70,
    EmrBitBlt = 76,
    EmrStretchBlt = 77,
    EmrStretchDiBits = 81,
};

// Records that only set state for the drawing records after them.
bool setsStateOnly(quint32 type)
{
    switch (type) {
    case 9: case 10: case 11: case 12:   // window / viewport extent and origin
    case 13:                             // brush origin
    case 16:                             // mapper flags
    case 17:                             // map mode
    case 18: case 19: case 20: case 21:  // background mode, fill mode, ROP2, stretch mode
    case 22: case 24: case 25:           // text alignment, text and background colour
    case 26: case 28: case 29: case 30:  // clip offset, meta region, exclude/intersect clip
    case 31: case 32:                    // scale viewport / window extent
    case 33: case 34:                    // save / restore DC
    case 35: case 36:                    // world transform
    case 37: case 38: case 39: case 40:  // select, create pen, create brush, delete object
    case 48: case 49: case 52:           // select, create, realize palette
    case 58:                             // miter limit
    case 67: case 75:                    // select clip path, clip region
    case 82:                             // create font
    case 98: case 115:                   // colour matching mode, layout
        return true;
    default:
        return false;
    }
}

// A comment record carrying GDI+ records ("EMF+" after its data size) that only set state:
// GDI+ header and end, comments, the hand-over to the GDI records, object definitions,
// rendering modes, save/restore, containers, transforms and clipping. Office programs put
// such comments around the GDI drawing; a comment of anything else may be drawn by a GDI+
// renderer, so it counts as drawing.
bool gdiPlusStateOnly(const char *record, quint32 size)
{
    if (size < 16)
        return false;
    const quint32 dataSize = le32(record + 8);
    if (dataSize < 4 || quint64(dataSize) + 12 > size || le32(record + 12) != 0x2B464D45)   // "EMF+"
        return false;
    const char *data = record + 16;
    const quint32 length = dataSize - 4;
    for (quint32 pos = 0; pos < length;) {
        if (length - pos < 12)
            return false;
        const quint32 type = qFromLittleEndian<quint16>(data + pos), recordSize = le32(data + pos + 4);
        if (recordSize < 12 || recordSize % 4 != 0 || recordSize > length - pos)
            return false;
        const bool state = (type >= 0x4001 && type <= 0x4004) || type == 0x4008 || (type >= 0x401D && type <= 0x4035);
        if (!state)
            return false;
        pos += recordSize;
    }
    return true;
}

constexpr quint32 SourceCopy = 0x00CC0020;
constexpr quint32 DibRgbColours = 0;

// The source bitmap a record carries (header at offBmi, pixels at offBits, both inside the
// record), when the record copies all of it as it is.
std::optional<QByteArray> recordBitmap(const char *record, quint32 size, quint32 rop, quint32 usage,
                                       quint32 sourceX, quint32 sourceY, qint64 sourceWidth, qint64 sourceHeight,
                                       quint32 offBmi, quint32 sizeBmi, quint32 offBits, quint32 sizeBits)
{
    if (rop != SourceCopy || usage != DibRgbColours || sourceX != 0 || sourceY != 0 || sizeBmi < 40
        || sizeBits == 0 || quint64(offBmi) + sizeBmi > size || quint64(offBits) + sizeBits > size)
        return std::nullopt;
    const char *bmi = record + offBmi;
    const qint64 width = qint32(le32(bmi + 4)), height = qint32(le32(bmi + 8));
    // The whole bitmap is copied: the source rectangle is the bitmap.
    if (width != sourceWidth || (height < 0 ? -height : height) != sourceHeight)
        return std::nullopt;
    QByteArray dib;
    dib.reserve(qsizetype(sizeBmi) + sizeBits);
    dib.append(bmi, sizeBmi);
    dib.append(record + offBits, sizeBits);
    return dib;
}

}  // namespace

std::optional<QByteArray> emfSoleBitmap(const QByteArray &emf)
{
    const char *data = emf.constData();
    const qsizetype total = emf.size();
    // The header record: its type, its size and the " EMF" signature at 40.
    if (total < 88 || le32(data) != EmrHeader || le32(data + 40) != 0x464D4520)
        return std::nullopt;
    std::optional<QByteArray> bitmap;
    qsizetype pos = 0;
    bool first = true;
    while (true) {
        if (total - pos < 8)
            return std::nullopt;   // no end record
        const char *record = data + pos;
        const quint32 type = le32(record), size = le32(record + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(total - pos))
            return std::nullopt;
        if (first != (type == EmrHeader))
            return std::nullopt;
        first = false;
        pos += size;
        if (type == EmrEof)
            break;
        if (type == EmrHeader || setsStateOnly(type) || (type == EmrComment && gdiPlusStateOnly(record, size)))
            continue;
        if (bitmap)
            return std::nullopt;   // a second drawing
        auto at = [&](quint32 offset) { return le32(record + offset); };
        if (type == EmrStretchDiBits && size >= 80) {
            bitmap = recordBitmap(record, size, at(68), at(64), at(32), at(36), qint32(at(40)), qint32(at(44)),
                                  at(48), at(52), at(56), at(60));
        } else if ((type == EmrBitBlt && size >= 100) || (type == EmrStretchBlt && size >= 108)) {
            const bool stretch = type == EmrStretchBlt;
            bitmap = recordBitmap(record, size, at(40), at(80), at(44), at(48),
                                  qint32(stretch ? at(100) : at(32)), qint32(stretch ? at(104) : at(36)),
                                  at(84), at(88), at(92), at(96));
        }
        if (!bitmap)
            return std::nullopt;   // some other drawing, or a bitmap drawn only in part
    }
    return bitmap;
}

namespace {

quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }

// Windows metafile record functions.
enum : quint16 {
    WmfEof = 0x0000,
    WmfEscape = 0x0626,
    WmfDibBitBlt = 0x0940,
    WmfDibStretchBlt = 0x0B41,
    WmfStretchDib = 0x0F43,
};

bool wmfSetsStateOnly(quint16 function)
{
    switch (function) {
    case 0x0102: case 0x0103: case 0x0104: case 0x0106: case 0x0107:   // modes
    case 0x0108: case 0x012E: case 0x0201: case 0x0209: case 0x020A:   // text and colours
    case 0x020B: case 0x020C: case 0x020D: case 0x020E: case 0x020F:   // window and viewport
    case 0x0211: case 0x0410: case 0x0412:                             // offset and scale
    case 0x0220: case 0x0415: case 0x0416: case 0x012C:                // clipping
    case 0x001E: case 0x0127:                                          // save / restore DC
    case 0x012D: case 0x01F0: case 0x02FA: case 0x02FB: case 0x02FC:   // objects
    case 0x0231: case 0x0234: case 0x00F7: case 0x0035:                // mapper flags, palette
        return true;
    default:
        return false;
    }
}

// The packed bitmap (header, colour table, pixels) that fills a record from `offset` to its
// end, when the record copies it whole: source copy, its own colours, the source rectangle
// from the corner the size of the bitmap.
std::optional<QByteArray> wmfRecordBitmap(const char *record, quint32 size, qsizetype offset, quint32 rop,
                                          qint16 sourceX, qint16 sourceY, qint16 sourceWidth, qint16 sourceHeight)
{
    if (rop != SourceCopy || sourceX != 0 || sourceY != 0 || size < quint64(offset) + 40)
        return std::nullopt;
    const char *dib = record + offset;
    const qint64 width = qint32(le32(dib + 4)), height = qint32(le32(dib + 8));
    if (width != sourceWidth || (height < 0 ? -height : height) != sourceHeight)
        return std::nullopt;
    return QByteArray(dib, qsizetype(size - offset));
}

}  // namespace

std::optional<QByteArray> wmfSoleBitmap(const QByteArray &wmf)
{
    const char *data = wmf.constData();
    const qsizetype total = wmf.size();
    qsizetype pos = 0;
    // A placeable header (22 bytes) may come before the metafile header.
    if (total >= 22 && le32(data) == 0x9AC6CDD7)
        pos = 22;
    // The metafile header: its type (1 in memory, 2 on disk) and its size, 9 words.
    if (total - pos < 18 || (le16(data + pos) != 1 && le16(data + pos) != 2) || le16(data + pos + 2) != 9)
        return std::nullopt;
    pos += 18;
    std::optional<QByteArray> bitmap;
    QByteArray embeddedEmf;   // the enhanced metafile some writers carry in comment escapes
    while (true) {
        if (total - pos < 6)
            return std::nullopt;   // no end record
        const char *record = data + pos;
        const quint64 size = quint64(le32(record)) * 2;
        const quint16 function = le16(record + 4);
        if (size < 6 || size > quint64(total - pos))
            return std::nullopt;
        pos += qsizetype(size);
        if (function == WmfEof)
            break;
        if (wmfSetsStateOnly(function))
            continue;
        if (function == WmfEscape) {
            // A comment (function 15) carrying a piece of an enhanced metafile ("WMFC"): its
            // fixed fields, then CurrentRecordSize bytes of the metafile.
            if (size < 6 + 4 + 34 || le16(record + 6) != 0x000F || le32(record + 10) != 0x43464D57)
                return std::nullopt;
            const quint32 byteCount = le16(record + 8), piece = le32(record + 32);
            if (byteCount < 34 || 10 + quint64(byteCount) > size || piece > byteCount - 34)
                return std::nullopt;
            embeddedEmf.append(record + 44, qsizetype(piece));
            continue;
        }
        if (bitmap)
            return std::nullopt;   // a second drawing
        auto i16 = [&](int offset) { return qint16(le16(record + offset)); };
        if (function == WmfStretchDib && size >= 28 && le16(record + 10) == DibRgbColours)
            bitmap = wmfRecordBitmap(record, quint32(size), 28, le32(record + 6), i16(18), i16(16), i16(14), i16(12));
        else if (function == WmfDibStretchBlt && size >= 26)
            bitmap = wmfRecordBitmap(record, quint32(size), 26, le32(record + 6), i16(16), i16(14), i16(12), i16(10));
        else if (function == WmfDibBitBlt && size >= 22)
            bitmap = wmfRecordBitmap(record, quint32(size), 22, le32(record + 6), i16(12), i16(10), i16(16), i16(14));
        if (!bitmap)
            return std::nullopt;   // some other drawing, or a bitmap drawn only in part
    }
    // A renderer may draw the embedded metafile instead: it must draw the same picture.
    if (bitmap && !embeddedEmf.isEmpty()) {
        const std::optional<QByteArray> embedded = emfSoleBitmap(embeddedEmf);
        if (!embedded || !samePixels(*embedded, *bitmap))
            return std::nullopt;
    }
    return bitmap;
}

namespace {

// LibreOffice metafile actions.
enum : quint16 {
    SvmBitmap = 116,         // a bitmap at a point, at its own size
    SvmBitmapScaled = 117,   // a bitmap at a point, at a given size
};

bool svmSetsStateOnly(quint16 type)
{
    switch (type) {
    case 130: case 131: case 132: case 133: case 134:   // line, fill, text colours, text alignment
    case 135: case 136: case 137: case 138:             // map mode, font, push, pop
    case 147: case 148:                                 // layout mode, text language
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<QByteArray> svmSoleBitmap(const QByteArray &svm)
{
    const char *data = svm.constData();
    const qsizetype total = svm.size();
    // "VCLMTF", then the header as a versioned block (version, length): compression, map mode
    // (itself a versioned block), the picture's size and the number of actions.
    if (total < 12 || !svm.startsWith("VCLMTF"))
        return std::nullopt;
    const quint64 headerEnd = 12 + quint64(le32(data + 8));
    if (headerEnd > quint64(total) || headerEnd < 12 + 4 + 6 || le32(data + 12) != 0)   // compressed: not read
        return std::nullopt;
    const quint64 mapModeEnd = 22 + quint64(le32(data + 18));
    if (mapModeEnd + 8 + 4 > headerEnd)
        return std::nullopt;
    const quint32 count = le32(data + mapModeEnd + 8);
    qsizetype pos = qsizetype(headerEnd);
    std::optional<QByteArray> bitmap;
    for (quint32 i = 0; i < count; ++i) {
        // An action: its type, then a versioned block (version, length) of its data.
        if (total - pos < 8)
            return std::nullopt;
        const quint16 type = le16(data + pos);
        const quint32 length = le32(data + pos + 4);
        const char *action = data + pos + 8;
        if (length > quint64(total - pos - 8))
            return std::nullopt;
        pos += 8 + qsizetype(length);
        if (svmSetsStateOnly(type))
            continue;
        if (bitmap || (type != SvmBitmap && type != SvmBitmapScaled))
            return std::nullopt;   // a second drawing, or another kind
        // The bitmap as a BMP file: "BM", the file's size, then its bitmap after 14 bytes.
        if (length < 14 + 40 || action[0] != 'B' || action[1] != 'M')
            return std::nullopt;
        const quint32 fileSize = le32(action + 2);
        if (fileSize < 14 + 40 || fileSize > length)
            return std::nullopt;
        bitmap = QByteArray(action + 14, qsizetype(fileSize) - 14);
    }
    return bitmap;
}

}  // namespace tansy::platform::mapping
