// Feeds arbitrary bytes to the readers of office metafiles (EMF, WMF, LibreOffice's own) that
// only draw one bitmap. None may crash, read out of bounds or allocate beyond the input's size;
// a bitmap one finds lies inside the input, and comparing it with a picture only reads it.
#include "FuzzCheck.h"
#include "platform/ClipboardMapping.h"
#include "platform/MetafileBitmap.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>

using namespace tansy::platform::mapping;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray metafile = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QByteArray stored = [] {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(qRgb(20, 40, 60));
        return imageToDib(picture);
    }();
    const struct {
        std::optional<QByteArray> (*read)(const QByteArray &);
        QString name;
    } readers[] = {
        {emfSoleBitmap, QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\"")},
        {wmfSoleBitmap, QStringLiteral("application/x-openoffice-wmf;windows_formatname=\"Image WMF\"")},
        {svmSoleBitmap, QStringLiteral("application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"")},
    };
    for (const auto &reader : readers) {
        const std::optional<QByteArray> bitmap = reader.read(metafile);
        check(!bitmap || (bitmap->size() >= 40 && bitmap->size() <= metafile.size()),
              "the bitmap found is a part of the metafile");
        check(!repeatsPicture(reader.name, metafile, stored) || bitmap, "only a sole bitmap repeats the picture");
    }
    return 0;
}
