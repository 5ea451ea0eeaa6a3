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

// Values in little-endian order, each as wide as its type.
template <typename T>
QByteArray littleEndian(std::initializer_list<T> values)
{
    QByteArray b(qsizetype(values.size() * sizeof(T)), '\0');
    char *at = b.data();
    for (T v : values) {
        qToLittleEndian(v, at);
        at += sizeof(T);
    }
    return b;
}
QByteArray le32s(std::initializer_list<quint32> values) { return littleEndian(values); }
QByteArray le16s(std::initializer_list<quint16> values) { return littleEndian(values); }

// A bit-blit record (76) or stretch-blit record (77) carrying the bitmap whole.
QByteArray emfBlit(const QByteArray &dib, bool stretch)
{
    // The width sits at offset 4 and the height at offset 8 of the bitmap header; a negative
    // height marks rows stored top-down, so only its magnitude is used. The block must hold at
    // least 12 bytes.
    const qint32 width = qFromLittleEndian<qint32>(dib.constData() + 4);
    const qint32 height = qAbs(qFromLittleEndian<qint32>(dib.constData() + 8));
    // The 23 fields below take 92 bytes, and with the record's type and size in front that puts
    // the bitmap header at 100; a stretch-blit has two more fields (source width and height),
    // which moves it to 108.
    const quint32 headerEnd = stretch ? 108 : 100;
    // The last group places a 40-byte header at headerEnd and the bits right after it, counting
    // every byte past the first 40 as bits. That fits a header with no colour table, as the
    // bitmaps passed here have.
    QByteArray body = le32s({0, 0, quint32(width), quint32(height)})   // bounds
                      + le32s({0, 0, quint32(width), quint32(height), 0x00CC0020, 0, 0})
                      + le32s({1065353216, 0, 0, 1065353216, 0, 0})   // identity source transform
                      + le32s({0, 0, headerEnd, 40, headerEnd + 40, quint32(dib.size() - 40)});
    // Appended before the bitmap, so the bitmap header lands at the 108 given above.
    if (stretch)
        body += le32s({quint32(width), quint32(height)});
    return emfRecord(stretch ? 77 : 76, body + dib);
}

// A comment record of GDI+ records, each a type with no data.
QByteArray gdiPlusComment(std::initializer_list<quint16> types)
{
    // The marker tells GDI+ records apart from other comment data. Each type is written as a
    // 12-byte record: the type in 32 bits with zero flags, a size of 12 and a data size of 0.
    QByteArray data = "EMF+";
    for (quint16 type : types)
        data += le32s({type, 12, 0});
    // The leading count covers the marker and the records; for two types it is 4 + 24 = 28.
    return emfRecord(70, le32s({quint32(data.size())}) + data);
}

// A Windows metafile record: its size in words, its function, its parameters.
QByteArray wmfRecord(quint16 function, QByteArray parameters = {})
{
    // Records are measured in 16-bit words, so an odd parameter block gets one zero byte of
    // padding.
    if (parameters.size() % 2)
        parameters.append('\0');
    // The size counts its own two words and the function's one. No parameters gives 3, which is
    // the end record.
    return le32s({quint32(3 + parameters.size() / 2)}) + le16s({function}) + parameters;
}

// A Windows metafile: its header, the records given, its end record.
QByteArray wmfFile(const std::vector<QByteArray> &records)
{
    // The 18-byte header is 9 words. The file size, object count, largest record and parameter
    // count are left at zero.
    QByteArray file = le16s({1, 9, 0x300}) + le32s({0}) + le16s({0}) + le32s({0}) + le16s({0});
    for (const QByteArray &record : records)
        file += record;
    // wmfRecord(0) is the 3-word end record that every file built here closes with.
    return file + wmfRecord(0);
}

// A stretch-DIB record drawing the whole bitmap (less `sourceCut` pixels of its width).
QByteArray wmfStretchDib(const QByteArray &dib, qint16 sourceCut = 0)
{
    // Record parameters are 16-bit, so the bitmap's width and height are cut to 16 bits; the
    // pictures here are far smaller than that.
    const quint16 width = quint16(qFromLittleEndian<qint32>(dib.constData() + 4));
    const quint16 height = quint16(qAbs(qFromLittleEndian<qint32>(dib.constData() + 8)));
    // The third 16-bit field is the source width. It shrinks by sourceCut while the destination
    // keeps the full width, so a 13-wide bitmap with a cut of 4 draws only 9 of its columns.
    return wmfRecord(0x0F43, le32s({0x00CC0020}) + le16s({0, height, quint16(width - sourceCut), 0, 0, height, width, 0, 0}) + dib);
}

// Comment escapes carrying an enhanced metafile in pieces of at most `piece` bytes.
std::vector<QByteArray> wmfEmbeddedEmf(const QByteArray &emf, qsizetype piece)
{
    std::vector<QByteArray> records;
    // One escape record per piece; a 250-byte metafile in pieces of 100 gives three records of
    // 100, 100 and 50 bytes.
    for (qsizetype at = 0; at < emf.size(); at += piece) {
        const QByteArray part = emf.mid(at, piece);
        // The remaining-bytes field counts what follows this piece: 150, 50 and 0 for the example
        // above. The total size is repeated in every piece.
        const QByteArray fields = le32s({0x43464D57, 1, 0x10000}) + le16s({0})
                                  + le32s({0, 1, quint32(part.size()), quint32(emf.size() - at - part.size()),
                                           quint32(emf.size())});
        // The escape's byte count covers the fields plus the piece.
        records.push_back(wmfRecord(0x0626, le16s({0x000F, quint16(fields.size() + part.size())}) + fields + part));
    }
    return records;
}

// A LibreOffice metafile action: its type, then its data as a versioned block.
QByteArray svmAction(quint16 type, const QByteArray &body)
{
    // Every action here is marked version 1, and the body's length is given in 32 bits.
    return le16s({type, 1}) + le32s({quint32(body.size())}) + body;
}

// A LibreOffice metafile of the actions given.
QByteArray svmFile(const std::vector<QByteArray> &actions)
{
    const QByteArray mapMode = le16s({0}) + QByteArray(8, '\0') + le32s({1, 1, 1, 1}) + QByteArray(1, '\0');
    // The header ends with the picture's size, 100 by 60, and the number of actions, which must
    // match the actions appended below.
    const QByteArray header = le32s({0}) + le16s({1}) + le32s({quint32(mapMode.size())}) + mapMode
                              + le32s({100, 60, quint32(actions.size())});
    // The signature, a version and the header's length come ahead of the header.
    QByteArray file = "VCLMTF" + le16s({1}) + le32s({quint32(header.size())}) + header;
    for (const QByteArray &action : actions)
        file += action;
    return file;
}

// Clipboard format names. Bytes of one format sent under another format's name are expected not to
// match.
const QString svmName = "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"";
const QString wmfName = "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"";
const QString emfName = "application/x-openoffice-emf;windows_formatname=\"Image EMF\"";

}  // namespace

TEST(MetafileBitmap, AMetafileDrawingOnlyTheStoredBitmapRepeatsThePicture)
{
    QImage picture(37, 21, QImage::Format_RGB32);   // rows padded in a 24-bit bitmap
    picture.fill(qRgb(10, 120, 240));
    // A stripe across row 4 breaks the top-to-bottom symmetry, so a bitmap read upside down would
    // not match. Each 24-bit row of 37 pixels is 111 bytes, padded to 112.
    for (int x = 0; x < 30; ++x)
        picture.setPixel(x, 4, qRgb(255, 255, 0));
    QImage onePixelOff = picture;
    // A copy that differs only in its bottom-right pixel.
    onePixelOff.setPixel(36, 20, qRgb(0, 0, 0));
    // This block is the stored picture that every case is compared against.
    const QByteArray dib = imageToDib(picture);
    const QByteArray draw = emfStretchDib(dib);
    // State records around the drawing: save and restore, map mode, window extent, clip.
    const QByteArray saveDc = emfRecord(33), restoreDc = emfRecord(34, le32s({quint32(-1)}));
    const QByteArray mapMode = emfRecord(17, le32s({8})), windowExt = emfRecord(9, le32s({37, 21}));
    const QByteArray clip = emfRecord(30, le32s({0, 0, 37, 21}));
    const QByteArray line = emfRecord(87, le32s({0, 0, 10, 10, 2, 0, 0, 10, 10}));   // a polyline
    const QByteArray whole = emfFile({saveDc, mapMode, windowExt, clip, draw, restoreDc});
    QByteArray overrun = whole;
    // Overwrites the size field of the drawing record, at offset 4, with the whole file's length,
    // so that record claims to run past the end of the file.
    qToLittleEndian<quint32>(quint32(overrun.size()), overrun.data() + overrun.indexOf(draw) + 4);
    QByteArray noSignature = whole;
    // Offset 40 falls in the file header's signature field.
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
        {"under the name of another metafile", wmfName, emfFile({draw}), false},
        {"under the name of LibreOffice's own metafile",
         "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"", emfFile({draw}), false},
    };
    // SCOPED_TRACE names the failing case in the test output.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatsPicture(c.name, c.metafile, dib), c.repeats);
    }
    // An empty stored picture is never matched, even by a metafile that draws a bitmap.
    EXPECT_FALSE(repeatsPicture(emfName, emfFile({draw}), {})) << "no stored picture";
    // The bitmap is expected back byte for byte, as it lies in the record.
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
    // Inverting one pixel makes a picture that differs from the fixture by exactly one pixel.
    other.setPixel(0, 0, ~picture.pixel(0, 0));
    // The same metafile must match only the fixture's own pixels, which guards against a
    // comparison that passes whatever the stored bitmap holds.
    EXPECT_TRUE(repeatsPicture(emfName, emf, imageToDib(picture)));
    EXPECT_FALSE(repeatsPicture(emfName, emf, imageToDib(other)));
    // Its WMF: state records, the same EMF in comment escapes, and a stretch-DIB record.
    const QByteArray wmf = tansy::test::readFile(tansy::test::sourceFile("fuzz/corpus/metafile_bitmap_fuzz/office_picture.wmf"));
    ASSERT_FALSE(wmf.isEmpty());
    EXPECT_TRUE(repeatsPicture(wmfName, wmf, imageToDib(picture)));
    EXPECT_FALSE(repeatsPicture(wmfName, wmf, imageToDib(other)));
    // Its own metafile: the picture as one scaled-bitmap action.
    const QByteArray svm = tansy::test::readFile(tansy::test::sourceFile("fuzz/corpus/metafile_bitmap_fuzz/office_picture.svm"));
    ASSERT_FALSE(svm.isEmpty());
    EXPECT_TRUE(repeatsPicture(svmName, svm, imageToDib(picture)));
    EXPECT_FALSE(repeatsPicture(svmName, svm, imageToDib(other)));
}

TEST(MetafileBitmap, AWindowsMetafileDrawingOnlyTheStoredBitmapRepeatsThePicture)
{
    QImage picture(13, 7, QImage::Format_RGB32);
    picture.fill(qRgb(250, 100, 0));
    picture.setPixel(3, 3, qRgb(0, 0, 0));
    QImage other = picture;
    other.setPixel(12, 6, qRgb(1, 2, 3));
    const QByteArray dib = imageToDib(picture), otherDib = imageToDib(other);
    const QByteArray draw = wmfStretchDib(dib);
    const std::vector<QByteArray> state = {wmfRecord(0x020B, le16s({0, 0})), wmfRecord(0x020C, le16s({7, 13})),
                                           wmfRecord(0x0107, le16s({3})), wmfRecord(0x012D, le16s({0}))};
    // Takes the record list by value, so each call returns a copy with the extra records on the
    // end.
    auto with = [](std::vector<QByteArray> records, const std::vector<QByteArray> &more) {
        records.insert(records.end(), more.begin(), more.end());
        return records;
    };
    // Draws the same bitmap, so the embedded copy agrees with the stretch-DIB record that follows
    // it.
    const QByteArray sameEmf = emfFile({emfStretchDib(dib)});
    QByteArray placeable(22, '\0');
    // A 22-byte placeable header holding only its key in the first four bytes; every other field
    // is zero.
    qToLittleEndian<quint32>(0x9AC6CDD7, placeable.data());
    // The file holds the embedded metafile in escapes of 100-byte pieces, then the state records,
    // then the drawing.
    const QByteArray whole = wmfFile(with(with(wmfEmbeddedEmf(sameEmf, 100), state), {draw}));

    const struct {
        const char *what;
        QByteArray metafile;
        bool repeats;
    } cases[] = {
        {"the bitmap alone", wmfFile({draw}), true},
        {"the bitmap among state records, the same picture as an embedded metafile", whole, true},
        {"after a placeable header", placeable + wmfFile(with(state, {draw})), true},
        {"one pixel differs", wmfFile({wmfStretchDib(otherDib)}), false},
        {"the embedded metafile draws other pixels",
         wmfFile(with(wmfEmbeddedEmf(emfFile({emfStretchDib(otherDib)}), 100), {draw})), false},
        {"the embedded metafile is cut short",
         wmfFile(with(wmfEmbeddedEmf(sameEmf.left(sameEmf.size() - 20), 100), {draw})), false},
        {"a line drawn too", wmfFile({draw, wmfRecord(0x0213, le16s({5, 5}))}), false},
        {"the bitmap drawn twice", wmfFile({draw, draw}), false},
        {"only part of the bitmap drawn", wmfFile({wmfStretchDib(dib, 4)}), false},
        {"another escape", wmfFile({wmfRecord(0x0626, le16s({0x0001, 4}) + "ABCD"), draw}), false},
        {"cut short", whole.left(whole.size() - 6), false},
        {"a record longer than the file", wmfFile({draw}).left(18 + 40), false},
        {"not a metafile", QByteArray(64, 'x'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatsPicture(wmfName, c.metafile, dib), c.repeats);
    }
}

TEST(MetafileBitmap, LibreOfficesOwnMetafileDrawingOnlyTheStoredBitmapRepeatsThePicture)
{
    QImage picture(9, 5, QImage::Format_RGB32);
    picture.fill(qRgb(0, 90, 30));
    picture.setPixel(8, 0, qRgb(255, 255, 255));
    QImage other = picture;
    other.setPixel(0, 4, qRgb(9, 9, 9));
    const QByteArray dib = imageToDib(picture);
    // The destination rectangle, the same 100 by 60 that svmFile gives as the picture size.
    const QByteArray place = le32s({0, 0, 100, 60});
    const QByteArray draw = svmAction(117, tansy::test::bmpFile(picture) + place);
    // A push and its pop bracket the drawing; the pop carries no data.
    const QByteArray push = svmAction(137, le16s({0xFFFF})), pop = svmAction(138, {});
    const QByteArray whole = svmFile({push, draw, pop});
    QByteArray compressed = whole;
    // Offset 12 is the first byte after the signature, the version and the header length: the
    // 32-bit field that svmFile writes as zero.
    compressed[12] = 1;

    const struct {
        const char *what;
        QByteArray metafile;
        bool repeats;
    } cases[] = {
        {"the bitmap scaled", svmFile({draw}), true},
        {"the bitmap at its size, between push and pop", svmFile({push, svmAction(116, tansy::test::bmpFile(picture)
                                                                                     + le32s({0, 0})), pop}), true},
        {"one pixel differs", svmFile({svmAction(117, tansy::test::bmpFile(other) + place)}), false},
        {"a line drawn too", svmFile({draw, svmAction(102, le32s({0, 0, 5, 5}))}), false},
        {"the bitmap drawn twice", svmFile({draw, draw}), false},
        {"part of the bitmap", svmFile({svmAction(118, tansy::test::bmpFile(picture) + place + place)}), false},
        {"no drawing", svmFile({push, pop}), false},
        {"compressed", compressed, false},
        {"cut short", whole.left(whole.size() - 30), false},
        {"not a metafile", "VCLMTX" + whole.mid(6), false},
    };
    // Every case here is passed under LibreOffice's own format name, against the same stored
    // bitmap.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatsPicture(svmName, c.metafile, dib), c.repeats);
    }
}
