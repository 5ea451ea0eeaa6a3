/*
 * Converts and turns picture files through one path: loadSource reads the whole source, picks a
 * decoder from its first bytes, refuses pictures too large for Qt's allocation limit and tells the
 * user about load failures. An encoder then builds the result in memory: BMP and JPEG through
 * QImageWriter, GIF through giflib writing into a QByteArray. saveResult writes that result to
 * disk in one step. Every failure of a file operation, and each successful save, is kept in
 * g_result, which the in-memory decode and encode functions leave alone.
 */
#include "platform/ImageLib.h"

#include "platform/DibLayout.h"

#include "platform/Platform.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <cmath>
#include <gif_lib.h>
#include <numbers>
#include <vector>

namespace tansy::platform {

namespace {

// Written only by setResult and clearImageLibResult, so a successful load leaves the previous code
// in place until saveResult sets ImageOk.
int g_result = ImageOk;

// Returns the code so a caller can keep it and return it in one statement.
int setResult(int code)
{
    g_result = code;
    return code;
}

// The reader format a picture's first bytes announce; empty when none of ours.
QByteArray formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    return {};
}

// An opaque 32-bit copy: transparent parts are painted on white, as pictures are shown.
QImage opaque(const QImage &image)
{
    // Without alpha a format conversion is enough; with alpha the picture is painted over white,
    // so half-transparent pixels blend toward white. Returns a null image when the target cannot
    // be allocated.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

// A quality below zero keeps the writer's default. Any failure gives an empty array, which
// saveResult turns into ImageSaveFailed.
QByteArray encodeWith(const QImage &image, const char *format, int quality, qint64 expectedSize = 0)
{
    if (image.isNull())
        return {};
    QByteArray out;
    // A large picture's bytes are held once, not regrown through copies of twice their size.
    if (expectedSize > 0)
        out.reserve(qsizetype(expectedSize));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return out;
}

// The giflib output callback: UserData is the QByteArray handed to EGifOpen, and returning
// `length` reports every byte as written.
int gifWrite(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

void showError(int code)
{
    const QString text = imageLibErrorText(code);
    // Only load failure codes have a text, and nothing is shown when no dialogs object is set.
    if (!text.isEmpty() && current().dialogs)
        current().dialogs->message(text, Dialogs::Exclamation);
}

// Loads the source of a file operation, telling the user when that fails.
int loadSource(const QString &path, QImage &image)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        setResult(ImageFileNotFound);
        showError(ImageFileNotFound);
        return ImageFileNotFound;
    }
    const QByteArray bytes = file.readAll();
    const QByteArray format = formatOf(bytes);
    // An unrecognised format skips decoding, so the still-null image ends as ImageLoadFailed.
    if (!format.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const QSize size = reader.size();
        // allocationLimit is in megabytes, and shifting by 20 gives bytes. With a 256 MB limit
        // (268435456 bytes), a 10000 by 10000 picture needs 400000000 bytes at 4 a pixel and is
        // refused. A limit of 0 disables the check.
        const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
        if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit) {
            setResult(ImageNoMemory);
            showError(ImageNoMemory);
            return ImageNoMemory;
        }
        image = reader.read();
    }
    if (image.isNull()) {
        setResult(ImageLoadFailed);
        showError(ImageLoadFailed);
        return ImageLoadFailed;
    }
    return ImageOk;
}

// Writes a result file whole; a full disk gives its own code.
int saveResult(const QString &path, const QByteArray &bytes)
{
    // Empty bytes mean the encoder failed, so the target is never opened.
    if (bytes.isEmpty())
        return setResult(ImageSaveFailed);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return setResult(ImageSaveFailed);
    const bool written = file.write(bytes) == bytes.size();
    // The error is read before cancelWriting, which discards the temporary file and leaves the
    // target as it was.
    const QFileDevice::FileError error = file.error();
    if (!written) {
        file.cancelWriting();
        return setResult(error == QFileDevice::ResourceError ? ImageDiskFull : ImageSaveFailed);
    }
    // The target is replaced only here. A commit that fails for lack of space is still reported as
    // ImageDiskFull.
    if (!file.commit())
        return setResult(file.error() == QFileDevice::ResourceError ? ImageDiskFull : ImageSaveFailed);
    return setResult(ImageOk);
}

}  // namespace

int imageLibResult() { return g_result; }
void clearImageLibResult() { g_result = ImageOk; }

QString imageLibErrorText(int code)
{
    switch (code) {
    case ImageFileNotFound:
        return QStringLiteral("Cannot find file");
    case ImageNoMemory:
        return QStringLiteral("Not enough memory");
    case ImageLoadFailed:
        return QStringLiteral("Cannot load file");
    default:
        return {};
    }
}

// The format is passed explicitly, so bytes that merely resemble a picture are never handed to
// another decoder.
QImage decodeImage(const QByteArray &bytes)
{
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty())
        return {};
    QImage image;
    image.loadFromData(bytes, format.constData());
    return image;
}

QImage loadImageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeImage(file.readAll());
}

QByteArray encodeBmp(const QImage &image) { return encodeWith(image, "bmp", -1, bmpSizeOf(image)); }

qint64 bmpSizeOf(const QImage &image)
{
    if (image.isNull())
        return 0;
    // Each pixel is counted at 24 bits unless the picture is 1-bit, or 8-bit without alpha; the
    // latter is written at 4 bits when its table has 1 to 16 colours. Example: 100 by 50 at 24
    // bits gives a 300-byte stride and 14 + 40 + 300 * 50 = 15054 bytes.
    int bits = 24;
    if (image.depth() == 1)
        bits = 1;
    else if (image.depth() == 8 && !image.hasAlphaChannel())
        bits = image.colorCount() > 0 && image.colorCount() <= 16 ? 4 : 8;
    const qint64 rowBytes = mapping::dibStride(image.width(), bits);   // a BMP's rows are a bitmap block's
    const qint64 colours = image.colorCount() > 0 ? image.colorCount() : qint64(1) << bits;
    const qint64 palette = bits <= 8 ? 4 * colours : 0;
    return 14 + 40 + palette + rowBytes * image.height();
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    return encodeWith(opaque(image), "jpeg", std::clamp(quality, 1, 100));
}

QByteArray encodeGif(const QImage &image, bool transparent)
{
    if (image.isNull())
        return {};
    // An indexed picture without alpha is used as it is. Anything else is flattened onto white and
    // reduced to an 8-bit palette without dithering.
    QImage indexed = image.format() == QImage::Format_Indexed8 && !image.hasAlphaChannel()
                         ? image
                         : opaque(image).convertToFormat(QImage::Format_Indexed8,
                                                         Qt::ThresholdDither | Qt::AvoidDither);
    if (indexed.isNull() || indexed.colorCount() == 0)
        return {};
    const QList<QRgb> table = indexed.colorTable();
    // giflib colour maps need a power-of-two size of at least 2: a 5-entry table gives 8, and the
    // three extra entries stay black.
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colors(size_t(mapSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size() && i < 256; ++i)
        colors[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                         GifByteType(qBlue(table[i]))};

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, gifWrite, &error);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(mapSize, colors.data());
    bool ok = map != nullptr;
    // Marks the output as GIF89a, the version that allows the graphics control extension written
    // below.
    EGifSetGifVersion(gif, true);
    const int w = indexed.width(), h = indexed.height();
    // When the map could not be made, ok is already false and the short-circuit keeps map from
    // being dereferenced.
    ok = ok && EGifPutScreenDesc(gif, w, h, map->BitsPerPixel, 0, map) == GIF_OK;
    if (ok && transparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        // Whatever colour sits at the top-left corner becomes transparent wherever it appears.
        gcb.TransparentColor = indexed.pixelIndex(0, 0);
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = 0; ok && y < h; ++y) {
        const uchar *line = indexed.constScanLine(y);
        std::copy(line, line + w, row.begin());
        ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
    }
    // The file is closed even after a failed step, so giflib frees its state. Any earlier failure
    // still discards the output.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (map)
        GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

QImage rotated90(const QImage &image, int direction)
{
    // Direction 0 turns 90 degrees clockwise on screen, because Qt's y axis points down. Every
    // other value turns anti-clockwise.
    return image.transformed(QTransform().rotate(direction == 0 ? 90 : -90));
}

QSize rotatedSize(QSize size, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    // Example: 100 by 50 at 30 degrees gives c = 0.866 and s = 0.5, so 86.6 + 25 rounds up to 112
    // wide and 50 + 43.3 rounds up to 94 high.
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // The tolerance keeps rounding noise (cos 90° is not exactly 0) from adding a pixel.
    const auto up = [](double v) { return int(std::ceil(v - 1e-6)); };
    return {up(c * size.width() + s * size.height()), up(s * size.width() + c * size.height())};
}

QImage rotatedBy(const QImage &image, double degrees)
{
    if (image.isNull())
        return {};
    const QSize size = rotatedSize(image.size(), degrees);
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing about the centre of the larger canvas keeps every corner inside it. Uncovered areas
    // stay white.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(-degrees);   // the painter turns clockwise on the screen for positive angles
    p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    return out;
}

int convertToJpeg(const QString &source, const QString &target, int quality)
{
    QImage image;
    // loadSource has already stored the code and shown its text.
    if (int code = loadSource(source, image))
        return code;
    return saveResult(target, encodeJpeg(image, quality));
}

int convertToGif(const QString &source, const QString &target, bool transparent)
{
    QImage image;
    if (int code = loadSource(source, image))
        return code;
    return saveResult(target, encodeGif(image, transparent));
}

int rotateFile90(const QString &file, int direction)
{
    QImage image;
    if (int code = loadSource(file, image))
        return code;
    // Writes over the source as BMP whatever its format was. Through QSaveFile, the original is
    // replaced only when the new bytes are complete.
    return saveResult(file, encodeBmp(rotated90(image, direction)));
}

int rotateFile(const QString &source, const QString &target, double degrees)
{
    QImage image;
    if (int code = loadSource(source, image))
        return code;
    return saveResult(target, encodeBmp(rotatedBy(image, degrees)));
}

}  // namespace tansy::platform
