/*
 * Checks the clip storage formats byte by byte, and the helpers built on them. Layout A starts
 * with -1 and a count, each entry holding a format number, name and data, and may end in a tail: a
 * zero Long or an attachment block closed by a marker. Layout B is two -1 values and one text;
 * layout C starts with a count and unnamed entries. Further tests cover file names, clip text,
 * names and previews, the 50-byte thumbnail name trailer, thumbnail sizing and where attachments
 * may be written.
 */
#include "TestSupport.h"

#include "platform/ImageLib.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QPainter>
#include <QRegularExpression>

using namespace tansy;
using namespace tansy::storage;
using tansy::test::readFile;
using tansy::test::writeFile;

namespace {

// Gives the four bytes of v as putLong writes them, for assembling expected files by hand.
QByteArray le(int32_t v)
{
    QByteArray b(4, '\0');
    putLong(b, 0, v);
    return b;
}

QByteArray cat(std::initializer_list<QByteArray> parts)
{
    QByteArray out;
    for (const QByteArray &p : parts)
        out += p;
    return out;
}

// Closes an attachment block; the damaged cases use it alone and after bad footers.
const QByteArray kMarker("Word Format Clip");

// A layout A file with a text entry, an HTML entry and the Long 0 tail, byte by byte.
QByteArray sampleLayoutA()
{
    // After -1 and count 2, each entry is a format number, name length, name, data length and
    // data. The text entry (format 1) has an empty name and keeps its NUL.
    return cat({le(-1), le(2),                                                  //
                le(1), le(0), le(3), QByteArray("hi\0", 3),                      // text
                le(0xC001), le(11), "HTML Format", le(3), "<b>",                 // HTML
                le(0)});                                                         // no attachments
}

std::vector<FormatEntry> sampleEntries()
{
    return {{1, "", QByteArray("hi\0", 3)}, {0xC001, "HTML Format", "<b>"}};
}

}  // namespace

// ---- file names ---------------------------------------------------------------------------

TEST(ClipFileNames, EachLocationNamesItsThreeFiles)
{
    // Clipboard and group clips get data, thumbnail and drawing files, while history clips get no
    // drawing file. Group arguments 12, 0 and 29 give the folder Lib12 and the suffix 0.29.
    auto c = clipboardClipPaths("/d/Clips/", 7);
    EXPECT_EQ(c.data, "/d/Clips/Clip7.img");
    EXPECT_EQ(c.thumbnail, "/d/Clips/Clip7.tmb");
    EXPECT_EQ(c.drawing, "/d/Clips/Clip7.Mix");
    auto h = historyClipPaths("/d/History/", 299);
    EXPECT_EQ(h.data, "/d/History/Clip299.img");
    EXPECT_EQ(h.thumbnail, "/d/History/Clip299.tmb");
    EXPECT_TRUE(h.drawing.isEmpty());
    auto g = groupClipPaths("/d/", 12, 0, 29);
    EXPECT_EQ(g.data, "/d/Lib12/Group0.29");
    EXPECT_EQ(g.thumbnail, "/d/Lib12/Thumb0.29");
    EXPECT_EQ(g.drawing, "/d/Lib12/Mixer0.29");
}

// ---- layouts, byte-exact ------------------------------------------------------------------

TEST(ClipDataLayouts, LayoutAIsWrittenByteExactAndReadBack)
{
    const QByteArray expected = sampleLayoutA();
    EXPECT_EQ(encodeLayoutA(sampleEntries(), DataTail{}), expected);
    // Without a tail argument nothing follows the entries; DataTail{} adds the four zero bytes
    // that mean no attachments.
    EXPECT_EQ(encodeLayoutA(sampleEntries()), expected.left(expected.size() - 4));   // no tail at all

    auto a = decodeLayoutA(expected);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->entries, sampleEntries());
    ASSERT_TRUE(a->tail);
    EXPECT_EQ(a->tail->kind, DataTail::NoAttachments);
    EXPECT_EQ(dataLayoutOf(expected), DataLayout::A);
}

TEST(ClipDataLayouts, AttachmentBlockRecordsItsOneBasedStartAndEndsInTheMarker)
{
    const std::vector<Attachment> files = {{"%ROOTDIR%/tmp/clip/image001.png", "PNGDATA"}, {"%ROOTDIR%/tmp/clip/a.xml", ""}};
    const QByteArray file = encodeLayoutA(sampleEntries(), DataTail{DataTail::Attachments, files});
    const QByteArray entriesOnly = encodeLayoutA(sampleEntries());
    // Each attachment is a path length, path, data length and data (31 and 24 are the path
    // lengths, 7 the data length). A zero path length ends the list. Then comes the 1-based offset
    // of the block's first byte, which is the entries part's size plus one, and finally the
    // marker.
    const QByteArray block = cat({le(31), "%ROOTDIR%/tmp/clip/image001.png", le(7), "PNGDATA",   //
                                  le(24), "%ROOTDIR%/tmp/clip/a.xml", le(0),                     //
                                  le(0), le(int32_t(entriesOnly.size()) + 1), kMarker});
    EXPECT_EQ(file, entriesOnly + block);

    // The block is read from the whole file, and decodeLayoutA returns the same attachments as its
    // tail alongside the entries.
    auto read = decodeAttachmentBlock(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, files);
    auto a = decodeLayoutA(file);
    ASSERT_TRUE(a && a->tail);
    EXPECT_EQ(a->tail->kind, DataTail::Attachments);
    EXPECT_EQ(a->tail->attachments, files);
    EXPECT_EQ(a->entries, sampleEntries());

    // A block that lists no file still carries its start and marker.
    const QByteArray empty = encodeLayoutA(sampleEntries(), DataTail{DataTail::Attachments, {}});
    EXPECT_EQ(empty, entriesOnly + cat({le(0), le(int32_t(entriesOnly.size()) + 1), kMarker}));
    auto e = decodeLayoutA(empty);
    ASSERT_TRUE(e && e->tail);
    EXPECT_EQ(e->tail->kind, DataTail::Attachments);
    EXPECT_TRUE(e->tail->attachments.empty());
}

TEST(ClipDataLayouts, LayoutsBAndCAreWrittenByteExactAndReadBack)
{
    // Layout B is two -1 values, then a length and the text, with no format numbers.
    const QByteArray b = cat({le(-1), le(-1), le(5), "Hello"});
    EXPECT_EQ(encodeLayoutB("Hello"), b);
    EXPECT_EQ(decodeLayoutB(b), QByteArray("Hello"));
    EXPECT_EQ(dataLayoutOf(b), DataLayout::B);

    // Layout C has no leading -1 and no names: the count, then a format number, length and data
    // for each entry.
    const QByteArray c = cat({le(2), le(13), le(4), QByteArray("h\0i\0", 4), le(1), le(2), "hi"});
    const std::vector<FormatEntry> entries = {{13, "", QByteArray("h\0i\0", 4)}, {1, "", "hi"}};
    EXPECT_EQ(encodeLayoutC(entries), c);
    EXPECT_EQ(decodeLayoutC(c), entries);
    EXPECT_EQ(dataLayoutOf(c), DataLayout::C);
}

// ---- damaged input ------------------------------------------------------------------------

struct DamagedCase {
    const char *what;
    QByteArray bytes;
    bool blockOnly = false;   // a damaged attachment block; the rest may read as layout C
};

class ClipDamagedInput : public ::testing::TestWithParam<DamagedCase> {};

// Every reader gives a clear "nothing" for these files: no entries, no text, no block.
TEST_P(ClipDamagedInput, ReadersGiveNoResult)
{
    const QByteArray &bytes = GetParam().bytes;
    EXPECT_FALSE(decodeLayoutA(bytes));
    EXPECT_FALSE(decodeLayoutB(bytes));
    // A damaged block can begin with a count that layout C accepts, so C is only required to fail
    // in the other cases.
    if (!GetParam().blockOnly) {
        EXPECT_FALSE(decodeLayoutC(bytes));
    }
    EXPECT_FALSE(decodeAttachmentBlock(bytes));
    EXPECT_FALSE(clipTextFromBytes(bytes));
}

// Each case breaks one field. Counts or lengths are negative or run past the end of the file, or
// data is cut short, or an attachment footer gives a start that is zero, negative or beyond the
// list, or a file length that reaches into the footer.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ClipDamagedInput,
    ::testing::Values(
        DamagedCase{"empty", {}},
        DamagedCase{"three bytes", QByteArray("\xff\xff\xff", 3)},
        DamagedCase{"marker only", le(-1)},
        DamagedCase{"A count huge, nothing after", cat({le(-1), le(0x7fffffff)})},
        DamagedCase{"A count larger than the file holds", cat({le(-1), le(3), le(1), le(0), le(1), "x"})},
        DamagedCase{"A negative count", cat({le(-1), le(-7), le(1), le(0), le(1), "x"})},
        DamagedCase{"A negative name length", cat({le(-1), le(1), le(1), le(-4), le(1), "x"})},
        DamagedCase{"A huge name length", cat({le(-1), le(1), le(1), le(0x7ffffff0), le(1), "x"})},
        DamagedCase{"A huge data length", cat({le(-1), le(1), le(1), le(0), le(0x7fffffff), "xyz"})},
        DamagedCase{"A negative data length", cat({le(-1), le(1), le(1), le(0), le(-1), "xyz"})},
        DamagedCase{"A text entry truncated", cat({le(-1), le(1), le(1), le(0), le(10), "Hello"})},
        DamagedCase{"B negative length", cat({le(-1), le(-1), le(-5), "Hello"})},
        DamagedCase{"B huge length", cat({le(-1), le(-1), le(0x7fffffff), "Hello"})},
        DamagedCase{"B truncated", cat({le(-1), le(-1), le(6), "Hello"})},
        DamagedCase{"C count huge", cat({le(0x7fffffff), le(1), le(2), "hi"})},
        DamagedCase{"C data overruns", cat({le(1), le(1), le(200), "hi"})},
        DamagedCase{"block start past the list", cat({le(0), le(1000), kMarker}), true},
        DamagedCase{"block start zero", cat({le(0), le(0), kMarker}), true},
        DamagedCase{"block start negative", cat({le(0), le(-9), kMarker}), true},
        DamagedCase{"block path length negative", cat({le(-8), le(0), le(1), kMarker}), true},
        DamagedCase{"block file length runs into the footer", cat({le(1), "p", le(30), le(0), le(1), kMarker}), true},
        DamagedCase{"block marker only", kMarker, true}),
    [](const auto &info) {
        // Builds test names from the descriptions by turning every character other than a letter
        // or digit into an underscore, since parameter names allow only those.
        QString n = QString::fromLatin1(info.param.what);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

TEST(ClipDamagedInput, EveryTruncationOfAValidFileIsRejectedOrReadConsistently)
{
    const QByteArray full = encodeLayoutA(sampleEntries(), DataTail{DataTail::Attachments, {{"%ROOTDIR%/x/f", "data"}}});
    const qsizetype entriesEnd = encodeLayoutA(sampleEntries()).size();
    // Cuts the file at every length short of whole. Before the entries end, layout A must fail.
    // From there on the entries read as written, the partial tail is never taken as attachments,
    // and the bytes after the entries come back as rest. No cut reads as a block, because the
    // marker at the end is never complete.
    for (qsizetype n = 0; n < full.size(); ++n) {
        const QByteArray cut = full.left(n);
        auto a = decodeLayoutA(cut);
        if (n < entriesEnd) {
            EXPECT_FALSE(a) << n;
        } else {
            ASSERT_TRUE(a) << n;
            EXPECT_EQ(a->entries, sampleEntries());
            EXPECT_FALSE(a->tail && a->tail->kind == DataTail::Attachments) << n;
            EXPECT_EQ(a->rest, full.mid(entriesEnd, n - entriesEnd));
        }
        EXPECT_FALSE(decodeAttachmentBlock(cut)) << n;
    }
}

// ---- text of a clip -----------------------------------------------------------------------

TEST(ClipText, FirstTextEntryOfEveryLayout)
{
    struct Case {
        const char *what;
        QByteArray file;
        std::optional<QString> text;
    };
    // The text is the first format-1 entry in any layout, cut at its first NUL. A later damaged
    // entry, here one with a name length of -1, does not stop the text being read. Bytes that are
    // not valid UTF-8 read as Windows-1252, so both byte forms of Caf give Café.
    const Case cases[] = {
        {"A, text after another entry", encodeLayoutA({{8, "", "BMPDATA"}, {1, "", QByteArray("Hello\0junk", 10)}}), "Hello"},
        {"A, first of two text entries", encodeLayoutA({{1, "", "one"}, {1, "", "two"}}), "one"},
        {"A, no text entry", encodeLayoutA({{8, "", "BMPDATA"}}), std::nullopt},
        {"A, text before damage", cat({le(-1), le(2), le(1), le(0), le(2), "ok", le(5), le(-1), le(0), "12345678"}), "ok"},
        {"B", encodeLayoutB("Plain text"), "Plain text"},
        {"C", encodeLayoutC({{13, "", "w\0"}, {1, "", "Old clip"}}), "Old clip"},
        {"Windows-1252 text", encodeLayoutA({{1, "", "Caf\xe9"}}), QString::fromUtf8("Café")},
        {"UTF-8 text", encodeLayoutA({{1, "", "Caf\xc3\xa9"}}), QString::fromUtf8("Café")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clipTextFromBytes(c.file), c.text) << c.what;
}

class ClipTextFiles : public tansy::test::TempHomeTest {};

TEST_F(ClipTextFiles, ReadAndSearchFromTheDataFile)
{
    const QString c = path("clipC.img");
    writeFile(c, encodeLayoutC({{1, "", "Meeting at NOON\r\nroom 4"}}));
    EXPECT_EQ(ReadClipText(c), QString("Meeting at NOON\r\nroom 4"));
    // The search ignores case: noon matches NOON.
    EXPECT_TRUE(ClipTextContains(c, "noon"));
    EXPECT_FALSE(ClipTextContains(c, "midnight"));

    const QString picture = path("pic.img");
    ASSERT_TRUE(writeLayoutA(picture, {{8, "", "BMPDATA"}}));
    EXPECT_FALSE(ReadClipText(picture));
    // A clip with no text entry contains nothing, not even the empty string.
    EXPECT_FALSE(ClipTextContains(picture, ""));

    // A missing data file is an empty slot and stays one.
    const QString missing = path("Clip3.img");
    EXPECT_FALSE(ReadClipText(missing));
    EXPECT_FALSE(ClipTextContains(missing, "a"));
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- names, trailer, preview --------------------------------------------------------------

TEST(ClipNames, ClipNameFromText)
{
    const QString none = "Program Specific Clip";
    struct Case {
        QString text;
        QString name;   // before padding
    };
    const QString longLine = QString(60, 'x');
    // Leading blank lines, spaces and a leading NUL are skipped. The name stops at a line end or
    // tab and holds at most 50 characters. An emoji is two UTF-16 units, so after 49 a's it would
    // be split at 50 and is dropped whole. Blank text gives the fixed name unpadded; every other
    // name is padded to 50.
    const Case cases[] = {
        {"", none},
        {" \t\r\n  \r\n", none},
        {QString(QChar(0)) + "abc", "abc"},
        {"\r\n\r\n   First line\r\nsecond", "First line"},
        {"tab\tinside", "tab"},
        {longLine, QString(50, 'x')},
        {QString(49, 'a') + QString::fromUtf8("😀"), QString(49, 'a')},   // no half character
        {QString::fromUtf8("Grüße"), QString::fromUtf8("Grüße")},
    };
    for (const Case &c : cases) {
        const QString got = ClipNameFromText(c.text);
        if (c.name == none)
            EXPECT_EQ(got, none) << c.text.toStdString();
        else
            EXPECT_EQ(got, c.name.leftJustified(50, ' ')) << c.text.toStdString();
    }
}

TEST(ClipNames, PreviewText)
{
    struct Case {
        const char *what;
        QString text;
        QString preview;
    };
    // A tab becomes six spaces and other control characters such as BEL, ESC and form feed are
    // dropped, while CR and LF stay. The 1000-character limit applies before widening: 999 z's and
    // a tab inside the limit give 1005 characters.
    const Case cases[] = {
        {"kept as is", "Line 1\r\nLine 2", "Line 1\r\nLine 2"},
        {"cut at the first NUL", QString("ab") + QChar(0) + "cd", "ab"},
        {"controls removed, tabs widened", QString("a\tb") + QChar(7) + QChar(27) + "c\fd", "a      bcd"},
        {"at most 1000 characters", QString(1200, 'z'), QString(1000, 'z')},
        {"tab at the cut is widened", QString(999, 'z') + "\tend", QString(999, 'z') + "      "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(previewText(c.text), c.preview) << c.what;
}

TEST(ClipNames, TextThumbnailOfABlankTextIsUnableToDisplay)
{
    // Blank text gives the fixed name and a fixed body; otherwise the body is the preview text and
    // the name is its first line.
    auto blank = textThumbnail(" \t \r\n\t");
    EXPECT_EQ(blank.name, "Program Specific Clip");
    EXPECT_EQ(blank.body, "Unable to display this format.");
    auto text = textThumbnail("\r\n  Dear Sir,\r\n\tThanks");
    EXPECT_EQ(text.name.trimmed(), "Dear Sir,");
    EXPECT_EQ(text.body, "\r\n  Dear Sir,\r\n      Thanks");
}

TEST(ClipNameTrailer, EncodeAndDecode)
{
    // Name and colour, as the editors write them.
    QByteArray thumb = QByteArray("body") + encodeNameTrailer("Invoice", 0xC0FFC0);
    // The trailer is 50 bytes, the name padded with spaces to 46 and then 4 colour bytes, so a
    // 4-byte body makes 54.
    ASSERT_EQ(thumb.size(), 54);
    EXPECT_EQ(thumb.mid(4, 46), QByteArray("Invoice").leftJustified(46, ' '));
    EXPECT_EQ(thumbnailBody(thumb), "body");
    auto t = decodeNameTrailer(thumb);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Invoice");
    EXPECT_EQ(t->color, 0xC0FFC0);
    // 0xC0FFC0 is one of the highlight colours listed in the next test.
    EXPECT_TRUE(t->highlighted());

    // Capture writes 50 characters of name: the displayed name is its first 46, no highlight.
    const QString longName = "A name that is longer than forty-six characters!!";
    // encodeNameOnly fills all 50 bytes with the name, so bytes 46 to 49 hold text where the
    // colour would be, and here that reads as no highlight.
    auto n = decodeNameTrailer(encodeNameOnly(longName));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->name, longName.left(46));
    EXPECT_FALSE(n->highlighted());
    EXPECT_FALSE(decodeNameTrailer(encodeNameOnly("Short"))->highlighted());

    // A character cut at byte 46 is dropped rather than read as Windows-1252.
    auto cut = decodeNameTrailer(encodeNameOnly(QString(45, 'a') + QString::fromUtf8("é")));
    EXPECT_EQ(cut->name, QString(45, 'a'));
    // A name written on Windows reads as Windows-1252.
    QByteArray cp1252 = QByteArray("Caf\xe9").leftJustified(46, ' ') + le(0xFF0000);
    EXPECT_EQ(decodeNameTrailer(cp1252)->name, QString::fromUtf8("Café"));

    // Shorter than 50 bytes: no trailer, no name, no body.
    EXPECT_FALSE(decodeNameTrailer(QByteArray(49, 'x')));
    EXPECT_TRUE(thumbnailBody(QByteArray(49, 'x')).isEmpty());
}

TEST(ClipNameTrailer, HighlightColours)
{
    // These fifteen values are highlights. The rejected list shows that black, the near-white
    // 0xFFFFFE, values with a top byte set and -1 are not.
    for (int32_t c : {0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFC0, 0xC0C0C0, 0x8080FF, 0x80FFFF, 0x80FF80, 0x808080,
                      0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFFC0, 0xFF8080, 0xFF0000})
        EXPECT_TRUE(IsHighlightColor(c)) << std::hex << c;
    for (int32_t c : {0x000000, 0x20202020, 0xFFFFFE, 0x01FFFFFF, -1})
        EXPECT_FALSE(IsHighlightColor(c)) << std::hex << c;
}

class ClipThumbnailFiles : public tansy::test::TempHomeTest {};

TEST_F(ClipThumbnailFiles, TrailerWritersKeepTheBody)
{
    const QString tmb = path("Clip0.tmb");
    ASSERT_TRUE(writeThumbnail(tmb, "preview", encodeNameTrailer("First", 0x80FF80)));
    // replaceNameTrailer swaps only the last 50 bytes, so the body survives.
    ASSERT_TRUE(replaceNameTrailer(tmb, encodeNameTrailer("Renamed", 0xFF0000)));
    EXPECT_EQ(readFile(tmb), QByteArray("preview") + encodeNameTrailer("Renamed", 0xFF0000));

    const QString fresh = path("Clip1.tmb");
    ASSERT_TRUE(writeThumbnail(fresh, "text body", {}));
    // appendNameToThumbnail adds the name padded with spaces to 50 bytes, with no separate colour
    // bytes.
    ASSERT_TRUE(appendNameToThumbnail(fresh, "Hello"));
    EXPECT_EQ(readFile(fresh), QByteArray("text body") + QByteArray("Hello").leftJustified(50, ' '));
    EXPECT_EQ(readNameTrailer(fresh)->name, "Hello");

    writeFile(path("short.tmb"), "tiny");
    // A file under 50 bytes has no trailer to replace, so the call is refused and the file is left
    // as it was.
    EXPECT_FALSE(replaceNameTrailer(path("short.tmb"), encodeNameTrailer("x", 0)));
    EXPECT_EQ(readFile(path("short.tmb")), "tiny");
    EXPECT_FALSE(readNameTrailer(path("none.tmb")));
}

// ---- picture thumbnails -------------------------------------------------------------------

TEST(ClipThumbnailSize, FitsTheViewerAndIsNeverEnlarged)
{
    struct Case {
        QSize picture;
        double twipsPerPixel;
        QSize expected;
    };
    // Pictures shrink to fit 304 by 309 pixels at 15 twips a pixel and keep their shape: 2000x1500
    // scales by 304/2000 to 304x228, and 10x1000 by 309/1000 to 3x309. A side never drops below 1
    // pixel, smaller pictures keep their size, and an empty one gives an empty size.
    const Case cases[] = {
        {{2000, 1500}, 15, {304, 228}},
        {{100, 80}, 15, {100, 80}},
        {{304, 309}, 15, {304, 309}},   // exactly the limit
        {{305, 10}, 15, {304, 10}},
        {{10, 1000}, 15, {3, 309}},
        {{1, 100000}, 15, {1, 309}},
        {{2000, 1500}, 12, {304, 228}},   // the same area in pixels at 12 twips a pixel
        {{0, 10}, 15, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thumbnailSize(c.picture, c.twipsPerPixel), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " @" << c.twipsPerPixel;
}

TEST_F(ClipThumbnailFiles, MakeThumbnailWritesAJpegThatLoadsWithItsTrailer)
{
    QImage big(2000, 1500, QImage::Format_ARGB32);
    big.fill(Qt::transparent);   // transparent parts come out white
    {
        QPainter p(&big);
        p.fillRect(0, 0, 1000, 1500, Qt::blue);
    }
    const QString tmb = path("Clip2.tmb");
    // 2000x1500 shrinks to 304x228, so x 50 lies in the blue half (below 152) and x 250 in the
    // once transparent half, now white.
    ASSERT_TRUE(MakeThumbnail(big, tmb, 15));
    ASSERT_TRUE(appendNameToThumbnail(tmb, "Graphic Clip"));
    const QByteArray bytes = readFile(tmb);
    // FF D8 FF opens a JPEG file, and the trailer appended after the image does not stop it
    // loading.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(readNameTrailer(tmb)->name, "Graphic Clip");

    const QImage back = platform::loadImageFile(tmb);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(304, 228));
    const QColor left = back.pixelColor(50, 100), right = back.pixelColor(250, 100);
    EXPECT_GT(left.blue(), 200);
    EXPECT_LT(left.red(), 60);
    EXPECT_GT(right.red(), 240);
    EXPECT_GT(right.green(), 240);

    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::red);
    // A picture already within the limit is written at its own size; a null image writes nothing
    // and fails.
    ASSERT_TRUE(MakeThumbnail(small, tmb, 15));
    EXPECT_EQ(platform::loadImageFile(tmb).size(), QSize(100, 80));
    EXPECT_FALSE(MakeThumbnail(QImage(), path("null.tmb"), 15));
}

// ---- attachment paths ---------------------------------------------------------------------

TEST(ClipAttachmentPaths, StoredPathsLandOnlyInTheirFolder)
{
    struct Case {
        QString stored;
        QString target;   // empty: refused
    };
    // %ROOTDIR% stands for the given root, and backslashes become slashes; an absolute path
    // outside the root is kept as stored. Paths with . or .. parts, relative paths, drive-letter
    // paths and paths ending in a folder are refused with an empty result.
    const Case cases[] = {
        {"%ROOTDIR%/.cache/clip/image001.png", "/home/u/.cache/clip/image001.png"},
        {"%ROOTDIR%\\AppData\\clip_files\\image001.png", "/home/u/AppData/clip_files/image001.png"},
        {"/tmp/lu1.tmp/a.png", "/tmp/lu1.tmp/a.png"},
        {"%ROOTDIR%/../other/.bashrc", ""},
        {"%ROOTDIR%/clip/./a.png", ""},
        {"relative/a.png", ""},
        {"C:\\Users\\u\\a.png", ""},
        {"%ROOTDIR%/clip/", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attachmentTarget(c.stored, "/home/u"), c.target) << c.stored.toStdString();

    // Every file of a block must lie in the folder of the first one.
    EXPECT_EQ(attachmentTargets({{"%ROOTDIR%/clip/a.png", ""}, {"%ROOTDIR%/clip/b.xml", ""}}, "/home/u/"),
              QStringList({"/home/u/clip/a.png", "/home/u/clip/b.xml"}));
    // One file in another folder, or in a subfolder of the first one, refuses the whole block.
    EXPECT_TRUE(attachmentTargets({{"%ROOTDIR%/clip/a.png", ""}, {"%ROOTDIR%/.config/autostart/x.desktop", ""}},
                                  "/home/u")
                    .isEmpty());
    EXPECT_TRUE(attachmentTargets({{"%ROOTDIR%/clip/a.png", ""}, {"%ROOTDIR%/clip/sub/b.png", ""}}, "/home/u")
                    .isEmpty());
}
