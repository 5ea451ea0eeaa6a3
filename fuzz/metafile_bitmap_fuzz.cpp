// Feeds arbitrary bytes to the reader of office metafiles that only draw one bitmap. It may not
// crash, read out of bounds or allocate beyond the input's size; a bitmap it finds lies inside
// the input, and comparing it with a picture only reads it.
#include "platform/ClipboardMapping.h"
#include "platform/MetafileBitmap.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tansy::platform::mapping;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray metafile = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> bitmap = emfSoleBitmap(metafile);
    if (bitmap && (bitmap->size() > metafile.size() || bitmap->size() < 40)) {
        std::fprintf(stderr, "the bitmap found is not a part of the metafile\n");
        std::abort();
    }
    static const QByteArray stored = [] {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(qRgb(20, 40, 60));
        return imageToDib(picture);
    }();
    const bool repeats =
        repeatsPicture(QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\""), metafile, stored);
    if (repeats && !bitmap) {
        std::fprintf(stderr, "a metafile without a sole bitmap repeated the picture\n");
        std::abort();
    }
    return 0;
}
