// Damaged drawing files: any bytes read as a drawing file at two screen densities. Nothing may
// crash or allocate beyond the file's size; a drawing that reads back writes a file that reads
// back to the same items.
#include "graphic/DrawingFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace tansy::graphic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (double twipsPerPixel : {15.0, 12.0}) {
        const DrawingRead read = decodeDrawing(bytes, twipsPerPixel);
        if (!read.drawing) {
            if (read.problem.isEmpty())
                std::abort();   // a file refused without a word
            continue;
        }
        // A few hundred bytes can announce several pictures of the largest size a drawing holds
        // (a truncated JPEG decodes whole); writing those back needs more than the fuzzer's
        // allocation limit, which is no fault. Only drawings within one largest picture's pixels
        // are written back.
        qint64 pixels = 0;
        for (const DrawingItem &item : read.drawing->items)
            pixels += qint64(item.picture.width()) * item.picture.height();
        if (pixels > LargestStoredPicturePixels)
            continue;
        const DrawingRead again = decodeDrawing(encodeDrawing(*read.drawing), twipsPerPixel);
        if (!again.drawing || again.drawing->items.size() != read.drawing->items.size() ||
            again.drawing->zOrder != read.drawing->zOrder)
            std::abort();
        for (size_t i = 0; i < read.drawing->items.size(); ++i)
            if (again.drawing->items[i].text != read.drawing->items[i].text ||
                again.drawing->items[i].points != read.drawing->items[i].points)
                std::abort();
    }
    return 0;
}
