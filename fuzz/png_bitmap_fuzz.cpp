// Feeds arbitrary bytes to the PNG decoder that writes straight into bitmap rows. None may
// crash, read past the input or write past the block; a block it gives has the layout its
// header states, and a picture whose bitmap would pass the limit is not decoded.
#include "FuzzCheck.h"
#include "platform/PngBitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>
#include <cstdint>

using namespace tansy::platform::mapping;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer device;
    device.setData(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    device.open(QIODevice::ReadOnly);
    // A limit of 16 MiB keeps the fuzzer's blocks small; the limit's own rule is the same.
    constexpr qint64 limit = 16 << 20;
    const PngBitmap png = decodePngAsDib(device, limit);
    switch (png.outcome) {
    case PngBitmap::Outcome::Decoded: {
        check(png.dib.size() >= 40, "a block has its header");
        const qint32 width = qFromLittleEndian<qint32>(png.dib.constData() + 4);
        const qint32 height = qFromLittleEndian<qint32>(png.dib.constData() + 8);
        const int bpp = qFromLittleEndian<quint16>(png.dib.constData() + 14);
        check(width > 0 && height > 0 && (bpp == 24 || bpp == 32), "a block states its size");
        check(qint64(width) * height * 4 <= limit, "a picture past the limit is not decoded");
        const qint64 stride = ((qint64(width) * bpp + 31) / 32) * 4;
        check(png.dib.size() == 40 + stride * height, "a block is its header and its rows");
        check(qFromLittleEndian<quint32>(png.dib.constData() + 20) == quint32(stride * height),
              "a block states the size of its rows");
        break;
    }
    case PngBitmap::Outcome::NotHandled:
        check(png.dib.isEmpty() && device.pos() == 0, "a picture left to the toolkit is left at its start");
        break;
    case PngBitmap::Outcome::TooLarge:
    case PngBitmap::Outcome::Damaged:
        check(png.dib.isEmpty(), "a refused picture gives no block");
        break;
    }
    return 0;
}
