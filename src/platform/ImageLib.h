// The image library: converts and turns pictures file to file (BMP in, BMP, GIF or JPEG out),
// over QImage and giflib. The file operations keep one shared result code (0 success) that
// saving callers clear before and read after; load failures are also told to the user.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tansy::platform {

enum ImageLibResult : int {
    ImageOk = 0,
    ImageFileNotFound = -1,   // "Cannot find file"
    ImageNoMemory = -2,       // "Not enough memory"
    ImageDiskFull = -3,
    ImageLoadFailed = -4,     // "Cannot load file"
    ImageSaveFailed = -5,
};

// The last result code of a file operation.
int imageLibResult();
void clearImageLibResult();
// The user's text for a load failure ("Cannot find file", ...); empty for other codes.
QString imageLibErrorText(int code);
inline constexpr char ImageLibErrorTitle[] = "Error encountered!";

// Pictures told apart by content (BMP, GIF, JPEG, PNG). Bytes after the end of the picture
// (a thumbnail's name trailer) are ignored. A null image when the bytes are none of these.
QImage decodeImage(const QByteArray &bytes);
QImage loadImageFile(const QString &path);

QByteArray encodeBmp(const QImage &image);
// The size of encodeBmp's result, known without encoding: 24 bits a pixel, or the picture's own
// 1, 4 or 8 bits with a palette.
qint64 bmpSizeOf(const QImage &image);
// JPEG at a quality of 1 to 100 (clamped).
QByteArray encodeJpeg(const QImage &image, int quality);
// GIF89a of at most 256 colours; with `transparent`, the palette index of the top-left pixel
// is written as the transparent index (graphics control extension).
QByteArray encodeGif(const QImage &image, bool transparent);

// 90-degree turn: direction 0 clockwise, -1 anti-clockwise.
QImage rotated90(const QImage &image, int direction);
// Size of a picture turned by `degrees`: ceil(|cos a| w + |sin a| h) by ceil(|sin a| w + |cos a| h).
QSize rotatedSize(QSize size, double degrees);
// Turned by `degrees` (positive anti-clockwise, as angles are measured) onto a white ground
// of rotatedSize().
QImage rotatedBy(const QImage &image, double degrees);

// File operations. Each returns the result code it also keeps; the first failing step ends
// it. A source that is missing, too large or unreadable shows its error text.
int convertToJpeg(const QString &source, const QString &target, int quality);
int convertToGif(const QString &source, const QString &target, bool transparent);
int rotateFile90(const QString &file, int direction);   // in place, written as BMP
int rotateFile(const QString &source, const QString &target, double degrees);   // BMP

}  // namespace tansy::platform
