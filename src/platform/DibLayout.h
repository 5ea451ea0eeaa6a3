// The layout of the bitmap blocks the program writes (format 8): a 40-byte header, then the
// rows bottom-up, each padded to 4 bytes. Shared by the writers of those blocks.
#pragma once

#include <QtEndian>
#include <QtGlobal>
#include <cstring>

namespace tansy::platform::mapping {

inline qsizetype dibStride(int width, int bpp) { return ((qsizetype(width) * bpp + 31) / 32) * 4; }

// The 40-byte header of a bottom-up, uncompressed bitmap block.
inline void writeDibHeader(char *p, int w, int h, int bpp, int dotsPerMeterX, int dotsPerMeterY)
{
    std::memset(p, 0, 40);
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(w, p + 4);
    qToLittleEndian<qint32>(h, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(bpp, p + 14);
    qToLittleEndian<quint32>(0, p + 16);   // uncompressed
    qToLittleEndian<quint32>(quint32(dibStride(w, bpp) * h), p + 20);
    qToLittleEndian<qint32>(qMax(0, dotsPerMeterX), p + 24);
    qToLittleEndian<qint32>(qMax(0, dotsPerMeterY), p + 28);
}

}  // namespace tansy::platform::mapping
