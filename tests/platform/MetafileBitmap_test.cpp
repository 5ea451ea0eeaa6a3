// Office metafiles of a picture selection: the one whose only drawing is the stored bitmap is
// the picture once more; any other is kept.
#include "capture/CaptureTestSupport.h"
#include "platform/ClipboardMapping.h"
#include "platform/MetafileBitmap.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace tansy::platform::mapping;
using tansy::test::emfFile;
using tansy::test::emfRecord;
using tansy::test::emfStretchDib;

namespace {

QByteArray le32s(std::initializer_list<quint32> values)
{
    QByteArray b;
    for (quint32 v : values) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        b.append(bytes, 4);
    }
    return b;
}

// A bit-blit record (76) or stretch-blit record (77) carrying the bitmap whole.
QByteArray emfBlit(const QByteArray &dib, bool stretch)
{
    const qint32 width = qFromLittleEndian<qint32>(dib.constData() + 4);
    const qint32 height = qAbs(qFromLittleEndian<qint32>(dib.constData() + 8));
    const quint32 headerEnd = stretch ? 108 : 100;
    QByteArray body = le32s({0, 0, quint32(width), quint32(height)})   // bounds
                      + le32s({0, 0, quint32(width), quint32(height), 0x00CC0020, 0, 0})
                      + le32s({1065353216, 0, 0, 1065353216, 0, 0})   // identity source transform
                      + le32s({0, 0, headerEnd, 40, headerEnd + 40, quint32(dib.size() - 40)});
    if (stretch)
        body += le32s({quint32(width), quint32(height)});
    return emfRecord(stretch ? 77 : 76, body + dib);
}

// A comment record of GDI+ records, each a type with no data.
QByteArray gdiPlusComment(std::initializer_list<quint16> types)
{
    QByteArray data = "EMF+";
    for (quint16 type : types)
        data += le32s({type, 12, 0});
    return emfRecord(70, le32s({quint32(data.size())}) + data);
}

const QString emfName = "application/x-openoffice-emf;windows_formatname=\"Image EMF\"";

}  // namespace

TEST(MetafileBitmap, AMetafileDrawingOnlyTheStoredBitmapRepeatsThePicture)
{
    QImage picture(37, 21, QImage::Format_RGB32);   // rows padded in a 24-bit bitmap
    picture.fill(qRgb(10, 120, 240));
    for (int x = 0; x < 30; ++x)
        picture.setPixel(x, 4, qRgb(255, 255, 0));
    QImage onePixelOff = picture;
    onePixelOff.setPixel(36, 20, qRgb(0, 0, 0));
    const QByteArray dib = imageToDib(picture);
    const QByteArray draw = emfStretchDib(dib);
    // State records around the drawing: save and restore, map mode, window extent, clip.
    const QByteArray saveDc = emfRecord(33), restoreDc = emfRecord(34, le32s({quint32(-1)}));
    const QByteArray mapMode = emfRecord(17, le32s({8})), windowExt = emfRecord(9, le32s({37, 21}));
    const QByteArray clip = emfRecord(30, le32s({0, 0, 37, 21}));
    const QByteArray line = emfRecord(87, le32s({0, 0, 10, 10, 2, 0, 0, 10, 10}));   // a polyline
    const QByteArray whole = emfFile({saveDc, mapMode, windowExt, clip, draw, restoreDc});
    QByteArray overrun = whole;
    qToLittleEndian<quint32>(quint32(overrun.size()), overrun.data() + overrun.indexOf(draw) + 4);
    QByteArray noSignature = whole;
    noSignature[40] = 'X';

    const struct {
        const char *what;
        QString name;
        QByteArray metafile;
        bool repeats;
    } cases[] = {
        {"the bitmap alone", emfName, emfFile({draw}), true},
        {"the bitmap among state records", emfName, whole, true},
        {"the bitmap at 8 bits in a colour table", emfName,
         emfFile({emfStretchDib(imageToDib(picture.convertToFormat(QImage::Format_Indexed8)))}), true},
        {"as a bit-blit", emfName, emfFile({emfBlit(dib, false)}), true},
        {"as a stretch-blit", emfName, emfFile({saveDc, emfBlit(dib, true), restoreDc}), true},
        {"with GDI+ comments setting modes", emfName,
         emfFile({gdiPlusComment({0x4001}), gdiPlusComment({0x4022, 0x401E, 0x4004}), draw, gdiPlusComment({0x4002})}),
         true},
        {"a GDI+ comment drawing a picture", emfName, emfFile({gdiPlusComment({0x4001, 0x401A}), draw}), false},
        {"a comment of other data", emfName, emfFile({emfRecord(70, le32s({4}) + "GDIC"), draw}), false},
        {"one pixel differs", emfName, emfFile({emfStretchDib(imageToDib(onePixelOff))}), false},
        {"a line drawn too", emfName, emfFile({draw, line}), false},
        {"the bitmap drawn twice", emfName, emfFile({draw, draw}), false},
        {"only part of the bitmap drawn", emfName, emfFile({emfStretchDib(dib, 5)}), false},
        {"the bitmap inverted on the page", emfName, emfFile({emfStretchDib(dib, 0, 0x00330008)}), false},
        {"no drawing", emfName, emfFile({saveDc, restoreDc}), false},
        {"cut short", emfName, whole.left(whole.size() - 20), false},
        {"no end record", emfName, whole.left(whole.size() - 20) + QByteArray(20, '\0'), false},
        {"a record longer than the file", emfName, overrun, false},
        {"not a metafile", emfName, noSignature, false},
        {"empty", emfName, {}, false},
        {"under the name of another metafile", "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"",
         emfFile({draw}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatsPicture(c.name, c.metafile, dib), c.repeats);
    }
    EXPECT_FALSE(repeatsPicture(emfName, emfFile({draw}), {})) << "no stored picture";
    EXPECT_EQ(emfSoleBitmap(emfFile({draw})), dib) << "the bitmap is given back as it lies";
}

TEST(MetafileBitmap, LibreOfficesMetafileOfAPictureSelectionRepeatsThePicture)
{
    // Written by LibreOffice 7.4 for a 6 x 4 picture selected in Writer: its GDI+ comments, the
    // window and viewport set up, and the picture drawn by a stretch-DIB-bits record.
    const QByteArray emf = tansy::test::readFile(tansy::test::sourceFile("fuzz/corpus/metafile_bitmap_fuzz/office_picture.emf"));
    const QImage picture = QImage::fromData(tansy::test::readFile(tansy::test::sourceFile("tests/platform/fixtures/office_picture.png")));
    ASSERT_FALSE(emf.isEmpty());
    ASSERT_EQ(picture.size(), QSize(6, 4));
    QImage other = picture;
    other.setPixel(0, 0, ~picture.pixel(0, 0));
    EXPECT_TRUE(repeatsPicture(emfName, emf, imageToDib(picture)));
    EXPECT_FALSE(repeatsPicture(emfName, emf, imageToDib(other)));
}
