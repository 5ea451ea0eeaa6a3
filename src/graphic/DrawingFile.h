// The drawing file: keeps a clip's drawing editable between openings of the editor. Binary,
// little-endian, in this order (N = number of items - 1; erased items are left out and the rest
// renumbered in slot order):
//   header      twips per pixel across and down (two 32-bit floats), N (32-bit), canvas colour (32-bit, 0x00BBGGRR)
//   z-order     N + 1 item numbers (32-bit), bottom first
//   records     N + 1 item records of 189 bytes (below), by item number
//   pictures    every item but text items: length L (32-bit), L bytes of a BMP file (a JPEG file
//               at quality 100 when the BMP would be over 1,000,000 bytes)
//   texts       every item: length L, L bytes of its text (UTF-8; empty for other kinds)
//   rotation    every item whose rotation is not "never turned": length L, L bytes of its source picture file
//   points      every line or curve drawing: length L, L bytes of its point list
// Item record, packed: top, left, height, width, natural width, natural height (floats, twips);
// kind, border, transparent (16-bit); reserved (32-bit); rotation, bold, italic, strikethrough,
// underline, font size (16-bit); font name (125 bytes, blank-padded); fore and back colour
// (32-bit); erased (16-bit, always 0 in the file); reserved (32-bit, 16-bit, 16-bit).
//
// Positions and sizes are twips of the screen that saved them; reading converts them to the
// current screen so that pixel sizes stay the same. The reader checks every length against
// what is left of the file before it allocates anything: a damaged file gives a message, never
// a crash.
#pragma once

#include "graphic/Drawing.h"
#include "storage/FileIO.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tansy::graphic {

inline constexpr int ItemRecordSize = 189;
// An item picture whose BMP is larger than this is stored as JPEG.
inline constexpr qint64 LargestStoredBmp = 1000000;
inline constexpr int StoredJpegQuality = 100;
// The largest picture (in pixels) a drawing file may hold: four bytes a pixel stay within what
// a picture of the largest item size may need.
inline constexpr qint64 LargestStoredPicturePixels = 48LL * 1024 * 1024;

QByteArray encodeItemRecord(const PicItem &record);
// The record at `bytes`' start (at least ItemRecordSize bytes).
PicItem decodeItemRecord(const QByteArray &bytes);

// An item's picture as the drawing file stores it: BMP, or JPEG when the BMP is larger than
// LargestStoredBmp and JPEG can hold the picture.
QByteArray encodeStoredPicture(const QImage &picture);
// A stored picture; null when it is none the program reads or larger than LargestStoredPicturePixels.
QImage decodeStoredPicture(const QByteArray &bytes);

// The whole file of a drawing (its erased items left out).
QByteArray encodeDrawing(const Drawing &drawing);

struct DrawingRead {
    std::optional<Drawing> drawing;
    QString problem;   // what is wrong with the file, when `drawing` is empty
};
// Reads a drawing file's bytes for a screen of `twipsPerPixel`.
DrawingRead decodeDrawing(const QByteArray &bytes, double twipsPerPixel);

// Whole-file write (the old file stays on failure).
bool writeDrawingFile(const QString &path, const Drawing &drawing, storage::FileError *error = nullptr);
// An absent file gives no drawing and no problem.
DrawingRead readDrawingFile(const QString &path, double twipsPerPixel);

}  // namespace tansy::graphic
