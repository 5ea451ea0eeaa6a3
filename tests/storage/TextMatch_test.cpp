// Case-insensitive matching for every script, whole and piece by piece, and the search of a
// clip's text straight from its data file.
#include "TestSupport.h"

#include "storage/ClipFiles.h"
#include "storage/FileIO.h"
#include "storage/TextMatch.h"

#include <QFile>
#include <sys/resource.h>

using namespace tansy;
using namespace tansy::storage;
using tansy::test::esc;
using tansy::test::writeFile;

namespace {

struct MatchCase {
    const char *what;
    const char16_t *text;
    const char16_t *needle;
    bool found;
};

// Texts and needles where folding matters; every case is checked whole and in pieces.
const MatchCase kMatchCases[] = {
    {"ASCII", u"Meeting at NOON", u"noon", true},
    {"German umlaut, typed small", u"Viele Grüße aus Köln", u"GRÜSSE", true},
    {"sharp s against SS", u"STRASSE", u"straße", true},
    {"capital sharp s", u"GROẞE", u"große", true},
    {"Greek final sigma", u"ΟΔΥΣΣΕΥΣ", u"οδυσσευς", true},
    {"Cyrillic", u"Привет, МИР", u"мир", true},
    {"Armenian", u"ԲԱՐԵՎ", u"բարեվ", true},
    {"Cherokee", u"ᏣᎳᎩ", u"ꮳꮃꭹ", true},
    {"dotted capital I", u"İstanbul", u"i̇stanbul", true},
    {"ligature fi", u"ﬁnal", u"FINAL", true},
    {"Deseret, outside the basic plane", u"𐐀𐐁", u"𐐨𐐩", true},
    {"accents are not case", u"resume", u"résumé", false},
    {"a different word", u"Grüße", u"grusse", false},
    {"empty needle", u"anything", u"", true},
};

QString q(const char16_t *s) { return QString::fromUtf16(s); }

// `text` in pieces of `size` units, never splitting a surrogate pair.
QStringList pieces(const QString &text, int size)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = std::min<qsizetype>(size, text.size() - i);
        if (i + n < text.size() && text[i + n - 1].isHighSurrogate())
            ++n;
        out.append(text.mid(i, n));
        i += n;
    }
    return out;
}

}  // namespace

TEST(TextMatch, FoldsEveryScriptWholeAndInPieces)
{
    for (const MatchCase &c : kMatchCases) {
        SCOPED_TRACE(c.what);
        const QString text = q(c.text), needle = q(c.needle);
        EXPECT_EQ(containsFolded(text, foldCase(needle)), c.found);
        EXPECT_EQ(findFolded(text, needle).has_value(), c.found && !needle.isEmpty());
        // A hit that spans pieces is found all the same, whatever the piece size.
        for (int size = 1; size <= text.size(); ++size) {
            FoldedMatcher matcher(needle);
            for (const QString &p : pieces(text, size))
                matcher.feed(p);
            EXPECT_EQ(matcher.found(), c.found) << "pieces of " << size;
        }
    }
}

TEST(TextMatch, SpanCoversTheWholeCharactersOfTheHit)
{
    struct Case {
        const char16_t *text, *needle;
        qsizetype start, length;
    };
    const Case cases[] = {
        {u"Viele Grüße!", u"GRÜSSE", 6, 5},   // "ss" of the needle is the one "ß"
        {u"STRASSE", u"straße", 0, 7},
        {u"Maß", u"s", 2, 1},                 // half of "ß" selects all of it
        {u"x𐐀y", u"𐐨Y", 1, 3},               // a surrogate pair stays whole
        {u"İi", u"i", 0, 1},                  // "İ" folds to "i" and a dot
        {u"abc", u"d", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(esc(q(c.text)) + " / " + esc(q(c.needle)));
        const auto span = findFolded(q(c.text), q(c.needle));
        if (c.start < 0) {
            EXPECT_FALSE(span);
            continue;
        }
        ASSERT_TRUE(span);
        EXPECT_EQ(*span, (TextSpan{c.start, c.length}));
    }
}

TEST(Utf8Check, PiecesAreCheckedAsOneText)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"Gr\xc3\xbc\xc3\x9f" "e", true},
        {"\xf0\x90\x90\x80", true},
        {"caf\xe9", false},                 // Windows-1252
        {"\xc3", false},                    // cut short at the end
        {"\xc0\xaf", false},                // overlong
        {"\xed\xa0\x80", false},            // a surrogate
        {"\xf4\x90\x80\x80", false},        // beyond U+10FFFF
        {"\x80", false},                    // a stray continuation byte
    };
    for (const Case &c : cases) {
        for (int cut = 0; cut <= c.bytes.size(); ++cut) {
            Utf8Check check;
            check.feed(QByteArrayView(c.bytes).first(cut));
            check.feed(QByteArrayView(c.bytes).sliced(cut));
            EXPECT_EQ(check.valid(), c.valid) << c.bytes.toHex().constData() << " cut at " << cut;
        }
    }
}

class ClipTextSearch : public tansy::test::TempHomeTest {};

TEST_F(ClipTextSearch, FindsTextOfEveryLayoutInAnyCase)
{
    QByteArray big(70 * 1024, 'x');   // longer than one piece read from the file
    QByteArray acrossPieces = big;
    acrossPieces.replace(64 * 1024 - 3, 6, "Gr\xc3\xbc\xc3\x9f");   // "Grüß" across the first piece's end
    struct Case {
        const char *what;
        QByteArray file;
        const char16_t *search;
        bool found;
    };
    const Case cases[] = {
        {"layout A, after a picture", encodeLayoutA({{8, "", "BMP"}, {1, "", "Viele Gr\xc3\xbc\xc3\x9f" "e"}}), u"GRÜSSE", true},
        {"layout B", encodeLayoutB("Meeting at NOON"), u"noon", true},
        {"layout C", encodeLayoutC({{1, "", "Old clip"}}), u"OLD", true},
        {"only the first text entry", encodeLayoutA({{1, "", "one"}, {1, "", "two"}}), u"two", false},
        {"the text ends at its NUL", encodeLayoutA({{1, "", QByteArray("shown\0hidden", 12)}}), u"hidden", false},
        {"Windows-1252 text", encodeLayoutB("Caf\xe9 au lait"), u"CAFÉ", true},
        {"Windows-1252 found only late", encodeLayoutB(big + "na\xefve"), u"NAÏVE", true},
        {"a character across two pieces", encodeLayoutB(acrossPieces), u"grüß", true},
        {"no text entry", encodeLayoutA({{8, "", "BMP"}}), u"bmp", false},
        {"damaged before the text", QByteArray::fromHex("ffffffff02000000080000000000000099999999"), u"a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("clip.img");
        writeFile(file, c.file);
        EXPECT_EQ(ClipTextContains(file, q(c.search)), c.found);
    }
    EXPECT_FALSE(ClipTextContains(path("missing.img"), "a"));
    EXPECT_FALSE(QFile::exists(path("missing.img")));
}

TEST_F(ClipTextSearch, HugeClipIsNeverHeldWhole)
{
    // 64 MB of text with the hit at its very end: found, while the process grows by far less
    // than the clip (a whole read would add the bytes and twice as much again as text).
    const QString file = path("huge.img");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const qint64 size = 64LL << 20;
    const QByteArray tail = "Die letzte Zeile: GR\xc3\x9c\xc3\x9f" "E";
    out.write(QByteArray::fromRawData("\xff\xff\xff\xff\xff\xff\xff\xff", 8));
    QByteArray length(4, '\0');
    putLong(length, 0, int32_t(size + tail.size()));
    out.write(length);
    const QByteArray block(1 << 20, 'a');
    for (qint64 done = 0; done < size; done += block.size())
        ASSERT_EQ(out.write(block), block.size());
    out.write(tail);
    out.close();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(ClipTextContains(file, QString::fromUtf8("grüße")));
    EXPECT_FALSE(ClipTextContains(file, "b"));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes";
}
