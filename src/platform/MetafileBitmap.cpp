#include "platform/MetafileBitmap.h"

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

}  // namespace tansy::platform::mapping
