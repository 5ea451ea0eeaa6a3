/*
 * Converts a Drawing to and from the binary drawing-file layout, and reads and writes such files.
 * Encoding writes a compacted copy: the header, the z-order, fixed-size item records, then four
 * runs of length-prefixed blocks (pictures, texts, rotation sources, point lists). Each run visits
 * the items in record order and skips items whose kind has no block there. Decoding reads in the
 * same order with the same kind tests (hasPicture, hasRotationSource, hasPoints), so each block
 * reaches the item it was written for. Every failed check returns no drawing and a message naming
 * what is damaged, and positions are rescaled from the saving screen's density to the current one.
 */
#include "graphic/DrawingFile.h"

#include "platform/ImageLib.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <vector>

namespace tansy::graphic {

using storage::ByteReader;
using storage::ByteWriter;

namespace {

// Positions and sizes beyond this many twips are no drawing's.
constexpr float LargestTwips = 1.0e8f;

// Finite and within ±LargestTwips; any record value failing this rejects the whole file in
// decodeDrawing.
bool sane(float value) { return std::isfinite(value) && std::fabs(value) <= LargestTwips; }

QString damaged(const QString &what) { return QStringLiteral("The drawing file is damaged: %1.").arg(what); }

// Text items are the only kind without a picture block.
bool hasPicture(const PicItem &r) { return r.kind != int16_t(ItemKind::Text); }
// NeverRotated marks items that have no rotation source block.
bool hasRotationSource(const PicItem &r) { return r.rotation != NeverRotated; }
bool hasPoints(const PicItem &r)
{
    return r.kind == int16_t(ItemKind::LineDrawing) || r.kind == int16_t(ItemKind::CurveDrawing);
}

}  // namespace

QByteArray encodeItemRecord(const PicItem &r)
{
    ByteWriter w;
    // The field order must match decodeItemRecord and the 189-byte layout: 24 bytes of floats, 6 +
    // 4 + 12 of integers, 125 of font name, 8 of colours, and 2 + 4 + 2 + 2 at the end.
    for (float v : {r.top, r.left, r.height, r.width, r.naturalWidth, r.naturalHeight})
        w.writeSingle(v);
    w.writeInteger(r.kind);
    w.writeInteger(r.border);
    w.writeInteger(r.transparent);
    w.writeLong(r.reserved1);
    for (int16_t v : {r.rotation, r.bold, r.italic, r.strikethru, r.underline, r.fontSize})
        w.writeInteger(v);
    w.writeText(r.fontName, FontNameSize);
    w.writeLong(r.foreColor);
    w.writeLong(r.backColor);
    w.writeInteger(0);   // erased items are never stored
    w.writeLong(r.reserved2);
    w.writeInteger(r.reserved3);
    w.writeInteger(r.reserved4);
    return w.bytes();
}

PicItem decodeItemRecord(const QByteArray &bytes)
{
    ByteReader in(bytes);
    PicItem r;
    for (float *v : {&r.top, &r.left, &r.height, &r.width, &r.naturalWidth, &r.naturalHeight})
        *v = in.readSingle();
    r.kind = in.readInteger();
    r.border = in.readInteger();
    r.transparent = in.readInteger();
    r.reserved1 = in.readLong();
    for (int16_t *v : {&r.rotation, &r.bold, &r.italic, &r.strikethru, &r.underline, &r.fontSize})
        *v = in.readInteger();
    // The fixed-size name field is blank-padded, so trailing spaces are trimmed; a name that
    // really ends in a space loses it too.
    r.fontName = storage::fromAnsi(in.readBytes(FontNameSize));
    while (r.fontName.endsWith(QLatin1Char(' ')))
        r.fontName.chop(1);
    r.foreColor = in.readLong();
    r.backColor = in.readLong();
    in.readInteger();   // erased: always 0 in the file
    // The stored erased flag is read past, and the item is marked not deleted.
    r.deleted = 0;
    r.reserved2 = in.readLong();
    r.reserved3 = in.readInteger();
    r.reserved4 = in.readInteger();
    return r;
}

QByteArray encodeStoredPicture(const QImage &picture)
{
    // A large picture goes straight to JPEG: its BMP is never made, so saving a big drawing
    // holds one copy of its bytes. A picture JPEG cannot hold (a side over 65,500 pixels)
    // stays a BMP.
    if (platform::bmpSizeOf(picture) > LargestStoredBmp) {
        const QByteArray jpeg = platform::encodeJpeg(picture, StoredJpegQuality);
        // An empty JPEG falls back to the BMP below, however large that BMP is.
        if (!jpeg.isEmpty())
            return jpeg;
    }
    return platform::encodeBmp(picture);
}

QImage decodeStoredPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The size is taken from the reader before any decode, so an oversized picture is rejected
    // first; 8000 x 8000 = 64,000,000 pixels exceeds the 50,331,648 limit.
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > LargestStoredPicturePixels)
        return {};
    return platform::decodeImage(bytes);
}

QByteArray encodeDrawing(const Drawing &source)
{
    // Works on the compacted copy, so the written count, the z-order slots and the blocks all
    // describe the same items.
    const Drawing drawing = source.compacted();
    ByteWriter w;
    // The current density is written for both directions; decodeDrawing reads these values back as
    // the saving screen's density.
    w.writeSingle(float(drawing.twipsPerPixel()));
    w.writeSingle(float(drawing.twipsPerPixel()));
    // The count is stored as the last item number, so an empty drawing writes -1.
    w.writeLong(int32_t(drawing.items.size()) - 1);
    w.writeLong(drawing.background);
    for (int slot : drawing.zOrder)
        w.writeLong(slot);
    for (const DrawingItem &item : drawing.items)
        w.writeBytes(encodeItemRecord(item.record));
    // The blocks are made first and the file's bytes reserved once, so a drawing with a large
    // picture is never copied into a buffer regrown to twice its size.
    std::vector<QByteArray> blocks;
    for (const DrawingItem &item : drawing.items)
        if (hasPicture(item.record))
            blocks.push_back(encodeStoredPicture(item.picture));
    for (const DrawingItem &item : drawing.items)
        blocks.push_back(item.isText() ? storage::toAnsi(item.text) : QByteArray());
    for (const DrawingItem &item : drawing.items)
        if (hasRotationSource(item.record))
            blocks.push_back(item.rotationSource);
    for (const DrawingItem &item : drawing.items)
        if (hasPoints(item.record))
            blocks.push_back(item.points);
    // The header, z-order and records plus a 4-byte length per block: records ending at 400 bytes
    // with blocks of 1000 and 0 bytes reserve 400 + 1004 + 4 = 1408.
    qsizetype total = w.bytes().size();
    for (const QByteArray &bytes : blocks)
        total += 4 + bytes.size();
    QByteArray file;
    file.reserve(total);
    file.append(w.bytes());
    for (QByteArray &bytes : blocks) {
        ByteWriter length;
        length.writeLong(int32_t(bytes.size()));
        file.append(length.bytes());
        file.append(bytes);
        // Each block is released as soon as it is copied, so the file and the blocks do not both
        // hold every picture at once.
        bytes = QByteArray();
    }
    return file;
}

DrawingRead decodeDrawing(const QByteArray &bytes, double twipsPerPixel)
{
    ByteReader in(bytes);
    const float savedAcross = in.readSingle();
    const float savedDown = in.readSingle();
    const int32_t last = in.readLong();
    const int32_t background = in.readLong();
    // A file shorter than the header fails here, before any of its values is used.
    if (!in.ok())
        return {std::nullopt, damaged(QStringLiteral("it is too short"))};
    // Densities must round to 1 through 1440 twips per pixel; the rounded values become divisors
    // in the rescaling below.
    if (!std::isfinite(savedAcross) || !std::isfinite(savedDown) || Rounded(savedAcross) < 1 || Rounded(savedDown) < 1 ||
        savedAcross > 1440 || savedDown > 1440)
        return {std::nullopt, damaged(QStringLiteral("its screen density is not one a screen has"))};
    // Each item takes at least its number and its record.
    if (last < -1 || qint64(last) + 1 > in.remaining() / (4 + ItemRecordSize))
        return {std::nullopt, damaged(QStringLiteral("it announces more items than it holds"))};
    // With 1000 bytes left after the header, at most 1000 / 193 = 5 items fit, so a larger count
    // is rejected before the placed vector is sized from it.
    const int count = last + 1;

    Drawing drawing(twipsPerPixel);
    drawing.background = background & 0xFFFFFF;
    std::vector<int> order;
    std::vector<bool> placed(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        const int32_t slot = in.readLong();
        // A number out of range or given twice is dropped; the items it missed go on top.
        if (slot >= 0 && slot < count && !placed[size_t(slot)]) {
            placed[size_t(slot)] = true;
            order.push_back(slot);
        }
    }
    // Missing slots go after the kept ones in slot order, and so end up on top; with three items
    // and stored numbers 2, 2, 7, the order becomes 2, 0, 1.
    for (int slot = 0; slot < count; ++slot)
        if (!placed[size_t(slot)])
            order.push_back(slot);
    drawing.zOrder = order;

    // Pixel sizes stay the same on a screen of another density.
    const double across = double(Rounded(twipsPerPixel)) / Rounded(savedAcross);
    // Saved at 15 and read at 12 twips per pixel, the factor is 0.8, so a left of 1500 twips
    // becomes 1200: 100 pixels either way.
    const double down = double(Rounded(twipsPerPixel)) / Rounded(savedDown);
    drawing.items.resize(size_t(count));
    for (DrawingItem &item : drawing.items) {
        PicItem &r = item.record;
        r = decodeItemRecord(in.readBytes(ItemRecordSize));
        // A record read that ran past the end is rejected here, before its fields are checked or
        // scaled.
        if (!in.ok())
            return {std::nullopt, damaged(QStringLiteral("an item record is cut short"))};
        for (float v : {r.top, r.left, r.height, r.width, r.naturalWidth, r.naturalHeight})
            if (!sane(v))
                return {std::nullopt, damaged(QStringLiteral("an item's place or size is not a number of twips"))};
        // The kind must lie between Image and CurveDrawing, because the block reads below choose
        // their blocks by kind.
        if (r.kind < int16_t(ItemKind::Image) || r.kind > int16_t(ItemKind::CurveDrawing))
            return {std::nullopt, damaged(QStringLiteral("an item is of no kind the editor knows"))};
        // Scaling comes after the sanity checks, so only finite, in-range values are multiplied.
        r.left = float(r.left * across);
        r.width = float(r.width * across);
        r.naturalWidth = float(r.naturalWidth * across);
        r.top = float(r.top * down);
        r.height = float(r.height * down);
        r.naturalHeight = float(r.naturalHeight * down);
    }
    // Reads one length-prefixed block into `to` and reports whether the reader is still good.
    const auto block = [&in](QByteArray &to) {
        const int32_t length = in.readLong();
        to = in.readBytes(length);   // a length beyond the file fails the reader, allocating nothing
        return in.ok();
    };
    QByteArray bytesOf;
    // Picture blocks come first and only for non-text items, matching encodeDrawing; an unreadable
    // or oversized picture fails the whole file.
    for (DrawingItem &item : drawing.items) {
        if (!hasPicture(item.record))
            continue;
        if (!block(bytesOf))
            return {std::nullopt, damaged(QStringLiteral("an item's picture is cut short"))};
        item.picture = decodeStoredPicture(bytesOf);
        if (item.picture.isNull())
            return {std::nullopt, damaged(QStringLiteral("an item's picture cannot be read"))};
    }
    for (DrawingItem &item : drawing.items) {
        if (!block(bytesOf))
            return {std::nullopt, damaged(QStringLiteral("an item's text is cut short"))};
        // A text block is read for every item to keep the reading position in step; its bytes are
        // kept only for text items.
        item.text = item.isText() ? storage::fromAnsi(bytesOf) : QString();
    }
    for (DrawingItem &item : drawing.items)
        if (hasRotationSource(item.record) && !block(item.rotationSource))
            return {std::nullopt, damaged(QStringLiteral("an item's rotation source is cut short"))};
    for (DrawingItem &item : drawing.items)
        if (hasPoints(item.record) && !block(item.points))
            return {std::nullopt, damaged(QStringLiteral("a drawing's point list is cut short"))};
    // The top of the z-order, its last entry, becomes selected; an empty drawing selects nothing
    // (-1).
    drawing.selectedItem = drawing.zOrder.empty() ? -1 : drawing.zOrder.back();
    return {std::move(drawing), {}};
}

bool writeDrawingFile(const QString &path, const Drawing &drawing, storage::FileError *error)
{
    return storage::writeFileAtomic(path, encodeDrawing(drawing), error);
}

DrawingRead readDrawingFile(const QString &path, double twipsPerPixel)
{
    // No path or no file gives an empty read, with no drawing and no problem, which callers can
    // tell apart from a damaged file.
    if (path.isEmpty() || !storage::fileExists(path))
        return {};
    const std::optional<QByteArray> bytes = storage::readDataFileChecked(path);
    if (!bytes)
        return {std::nullopt, QStringLiteral("The drawing file %1 cannot be read.").arg(path)};
    DrawingRead read = decodeDrawing(*bytes, twipsPerPixel);
    // The path is added on its own line below the decoder's message.
    if (!read.drawing)
        read.problem = QStringLiteral("%1\n%2").arg(read.problem, path);
    return read;
}

}  // namespace tansy::graphic
