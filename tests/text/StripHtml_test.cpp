// HTML to readable text: the tag rules, blanks and wrapping, entities, comments and scripts,
// lists, table rows, the early ends, and saved pages with their expected text.
#include "TestSupport.h"
#include "text/TextCleanUp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

using namespace tansy::text;
using tansy::test::esc;

namespace {

struct Case {
    const char *what;
    const char *html;
    const char *expected;
};

// Both sides go through esc so that CR, LF, tabs and other control characters are visible when a
// case fails. Each failure names its case and input.
void checkAll(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(esc(StripHtml(QString::fromUtf8(c.html))), esc(QString::fromUtf8(c.expected)))
            << c.what << "\n  input: " << c.html;
    }
}

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Input with no tag is returned exactly as given, entities and CR LF pairs included, and a null
// string stays null. This is why most cases below start with a tag.
TEST(StripHtml, TextWithoutTagsIsReturnedAsItIs)
{
    const QString plain = u("  a &amp; b\r\n\r\n  -- c  ");
    EXPECT_EQ(StripHtml(plain), plain);
    EXPECT_EQ(StripHtml(QString()), QString());
}

TEST(StripHtml, TagsAndBlanks)
{
    // Outside tags, runs of blanks, tabs and source line breaks become one blank. Blanks between
    // two tags are dropped. A leading run of dashes is removed before any text. Tags with unknown
    // names produce nothing.
    checkAll({
        {"the character after the last tag remains", "<b>bold</b>.", "bold."},
        {"a tag closed by the last character ends the conversion unacted", "a<p>b<br>", "a\r\n\r\nb"},
        {"line breaks in the source are blanks", "<b>a\r\n  b\tc", "a b c"},
        {"runs of blanks become one", "<b>a     b", "a b"},
        {"no blank between two tags", "<b>one</b> <i>two</i>.", "onetwo."},
        {"a blank before text after a tag stays", "<b>one</b> two", "one two"},
        {"a line break before text after a tag gives no blank", "<b>one</b>\r\ntwo", "onetwo"},
        {"leading dashes before any text are dropped", "<b>-- x - y", " x - y"},
        {"code 31 is never written", "<b>a\x1f" "b", "ab"},
        {"stray > is text", "<b>a > b", "a > b"},
        {"unknown tags vanish", "<span class=\"x\">a</span><font>b</font>c", "abc"},
        {"tag names ignore case", "x<Br>y<bR>z", "x\r\ny\r\nz"},
    });
}

TEST(StripHtml, LineBreaksAndParagraphs)
{
    // BR counts only as a whole name, followed by ">", a blank or "/": "bra" is not BR. Repeated
    // BR or P tags give a single break, and none is written before the first text. OPTION starts a
    // line indented by a tab.
    checkAll({
        {"BR", "a<br>b", "a\r\nb"},
        // The XHTML forms break the line too, so that words on both sides stay apart.
        {"BR /", "a<br />b", "a\r\nb"},
        {"BR/", "a<br/>b", "a\r\nb"},
        {"BR with attributes", "a<br clear=all>b", "a\r\nb"},
        {"a longer name is not BR", "a<bra>b", "ab"},
        {"one break only", "a<br><br>b", "a\r\nb"},
        {"no break before any text", "<br>a", "a"},
        {"P", "a<p>b", "a\r\n\r\nb"},
        {"P with attributes", "a<p class=x>b", "a\r\n\r\nb"},
        {"one paragraph break only", "a<p><p>b", "a\r\n\r\nb"},
        {"no paragraph before any text", "<p>a", "a"},
        {"PRE is not P", "a<pre>b", "ab"},
        {"TABLE breaks the line after text", "a<table>b", "a\r\nb"},
        {"OPTION", "<select><option>One<option value=2>Two</select>.", "\r\n\tOne\r\n\tTwo."},
    });
}

TEST(StripHtml, WrapsAfterTheFirstBlankAtColumn75)
{
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words << "x";
    // 38 copies of "x " make 76 characters. The blank at column 76 is the first blank once column
    // 75 is reached, so the line breaks after it and keeps it. 76 of the 100 words fill two lines,
    // and the last 24 are left.
    const QString line = QString("x ").repeated(38) + "\r\n";
    EXPECT_EQ(esc(StripHtml("<b>" + words.join(' '))), esc(line + line + QString("x ").repeated(23) + "x"));

    // Breaks start a new line count.
    const QString half = QString("y ").repeated(30);
    // Each half is 60 characters, so together they would pass column 75 and wrap. The BR restarts
    // the count, so no wrap appears.
    EXPECT_EQ(esc(StripHtml("<b>" + half + "<br>" + half + "z")), esc(half + "\r\n" + half + "z"));
}

TEST(StripHtml, Entities)
{
    // Entities are decoded once, so "&amp;lt;" leaves "&lt;". The "#" is optional in numeric
    // entities. A ";" must come within seven characters of the "&": "&abcdef;" is removed, while
    // "&abcdefg;" stays as text. When another "&" comes first, the earlier "&" stays as text.
    checkAll({
        {"one decoding pass", "<b>&amp;lt;", "&lt;"},
        {"capital name", "<b>&Eacute;", "É"},
        {"lower-case name", "<b>&eacute;", "é"},
        {"sup1", "<b>&sup1;", "¹"},
        {"numbers", "<b>&#65;&66;&#255;", "ABÿ"},
        {"unknown name removed", "<b>a&bogus;b", "ab"},
        {"& followed by a blank stays", "<b>a & b", "a & b"},
        {"; too far away", "<b>&abcdefg;", "&abcdefg;"},
        {"; within seven characters", "<b>&abcdef;x", "x"},
        {"another & first", "<b>x&a&b;y", "x&ay"},
        {"nbsp", "<b>a&nbsp;b", "a\xc2\xa0" "b"},
        {"quote marks and brackets", "<b>&quot;&lt;&GT;&quot;", "\"<>\""},
    });
}

TEST(StripHtml, ANumericEntityOutside0To255FailsTheWholeConversion)
{
    // One numeric entity above 255 anywhere in the converted part makes the result the input
    // unchanged, even though the tags before it were valid.
    for (const char *html : {"<p>It&#8217;s <b>here</b>", "<b>x</b>&#256;", "<b>&#99999;"}) {
        const QString text = u(html);
        EXPECT_EQ(StripHtml(text), text) << html;
    }
    // Inside a script or comment, nothing is decoded, so nothing fails.
    EXPECT_EQ(esc(StripHtml(u("<b>x<script>s = '&#8217;';</script>y"))), "xy");
}

TEST(StripHtml, BodyCommentsAndScripts)
{
    // Before BODY, tags are dropped, but entities stay undecoded and source line breaks are kept.
    // A TITLE is written and followed by a paragraph break. A comment ends at two dashes and ">",
    // even with blanks between them. A comment left open ends the conversion with the text so far.
    checkAll({
        {"title, then only the body is converted",
         "<html><head><title>My Page</title></head><body><p>Hello</p></body></html>", "My Page\r\n\r\nHello"},
        {"before BODY everything is copied unchanged", "a&amp;b <i>c</i>\r\n<BODY>c&amp;d", "a&amp;b c\r\nc&d"},
        {"comment hides text and tags", "<p>a <!-- hidden <p>x</p> --> b", "a b"},
        {"comment end ignores blanks", "<p>a <!-- x - - > b", "a b"},
        {"comment end needs two dashes", "<b>a <!-- x -> y --> b", "a b"},
        {"an empty comment at the start of the body ends", "<body><!---->Hello", "Hello"},
        {"a blank comment at the start of the body ends", "<body><!-- -->Hello", "Hello"},
        {"a comment left open ends the conversion", "<b>a<!-- never - closed", "a"},
        {"script text hidden", "<p>before <script type=\"text/javascript\">var x = 1 - 2;</script>after",
         "before after"},
        {"/ SCRIPT with blanks ends the script", "<b>a<script>x</ script >b", "ab"},
        {"no paragraph from P inside a script", "<b>a<script><p>x</script>b", "ab"},
    });
}

TEST(StripHtml, Lists)
{
    // Each list opens with three line breaks, even with no text before it. OL numbers its items
    // from 1 and starts again after /OL; a value on LI is ignored. UL items get a bullet.
    checkAll({
        {"numbered", "<ol><li>x</li><li>y</li></ol>after", "\r\n\r\n\r\n1. x\r\n2. y\r\n\r\nafter"},
        {"bulleted", "<ul><li>x<li>y</ul>z", "\r\n\r\n\r\n\u2022 x\r\n\u2022 y\r\n\r\nz"},
        {"numbering starts again after /OL", "<ol><li>a</ol><ol><li>b</ol>.",
         "\r\n\r\n\r\n1. a\r\n\r\n\r\n\r\n\r\n1. b\r\n\r\n."},
        {"LI with attributes", "<ol><li value=3>a</ol>.", "\r\n\r\n\r\n1. a\r\n\r\n."},
    });
}

TEST(StripHtml, TableRows)
{
    const std::string cell32(32, 'x');
    const std::string cell33(33, 'y');
    const std::string row64 = "<table><tr><td>" + cell32 + "</td><td>" + cell32 + "</td></tr></table>.";
    const std::string row65 = "<table><tr><td>" + cell33 + "</td><td>" + cell32 + "</td></tr></table>.";
    // Two 32-character cells make 64 characters, so the row stays on one line with three blanks
    // between the cells.
    const std::string out64 = "\r\n" + cell32 + "   " + cell32 + ".";
    // 33 + 32 = 65 characters is over the limit, so each cell takes its own line.
    const std::string out65 = "\r\n\r\n" + cell33 + "\r\n" + cell32 + ".";
    // Seventy blanks between cells do not count toward the row's length. Inside a cell they
    // collapse to one blank in the output but still count, which pushes the row past 64.
    const std::string blanks70(70, ' ');
    const std::string blanksBetween = "<tr><td>a</td>" + blanks70 + "<td>b</td></tr>.";
    const std::string blanksInside = "<tr><td>a" + blanks70 + "</td><td>b</td></tr>.";
    checkAll({
        {"three short cells on one line", "<table><tr><td>one</td><td>two</td><td>three</td></tr></table>.",
         "\r\none   two   three."},
        // A header cell is read on up to the next "/TD", so it counts with the next row.
        {"header cells", "<table><tr><th>a</th><th>b</th></tr><tr><td>c</td><td>d</td></tr></table>.",
         "\r\na   b\r\nc   d."},
        {"64 characters: one line", row64.c_str(), out64.c_str()},
        {"65 characters: one line per cell", row65.c_str(), out65.c_str()},
        {"a P in a cell: one line per cell", "<table><tr><td>one</td><td><p>two</td></tr></table>.",
         "\r\n\r\none\r\n\r\n\r\ntwo."},
        {"a BR in a cell: one line per cell", "<table><tr><td>one<br>1</td><td>two</td></tr></table>.",
         "\r\n\r\none\r\n1\r\ntwo."},
        {"a table between cells: one line per cell",
         "<tr><td>a</td><table><tr><td>b</td></tr></table></tr>.", "\r\n\r\na\r\n\r\nb."},
        {"blanks between cells do not count", blanksBetween.c_str(), "\r\na   b."},
        {"blanks inside cells count", blanksInside.c_str(), "\r\n\r\na \r\nb."},
        {"indented source", "<table>\r\n <tr>\r\n  <td> a </td>\r\n  <td> b </td>\r\n </tr>\r\n</table>.",
         "\r\n a     b ."},
        {"each row decides for itself",
         "<table><tr><td>a</td><td>b</td></tr><tr><td>c<br>d</td><td>e</td></tr><tr><td>f</td><td>g</td></tr></table>.",
         "\r\na   b\r\n\r\nc\r\nd\r\ne\r\nf   g."},
    });
}

TEST(StripHtml, OpenTagsEndTheConversionWithTheTextSoFar)
{
    // A tag, comment or table row never closed stops the conversion, and the text converted before
    // it is returned. A row is closed by "/TR" or "/TABLE".
    checkAll({
        {"tag left open", "<b>abc<i class=", "abc"},
        {"comment opening at the very end", "<b>abc<!--", "abc"},
        // A row whose end ("/TR" or "/TABLE") never comes ends the conversion at its tag.
        {"table row left open", "<p>before<table><tr><td>a<td>b", "before\r\n"},
        {"a P in a cell reads past the table's end", "<p>x<table><tr><td>a<td>b</table><p>after the table", "x\r\n"},
        {"a row closed by the table's end", "<table><tr><td>a</td><td>b</td></table>.", "\r\na   b."},
    });
}

TEST(StripHtml, LettingEventsRunDoesNotChangeTheResult)
{
    QString page = "<html><body>";
    for (int i = 0; i < 20000; ++i)
        page += QString("<tr><td>cell %1</td><td>&eacute; - x</td></tr><p>para <!-- c --> more\r\n").arg(i);
    page += "</body></html>";
    int calls = 0;
    // The callback is passed as the second argument while a long page is converted. The result
    // must equal the result of the call without it.
    const QString with = StripHtml(page, [&] { ++calls; });
    EXPECT_EQ(with, StripHtml(page));
    // The size check shows that the 20000 rows were converted in full and not cut short.
    EXPECT_GT(with.size(), 100000);
}

// Saved pages and their expected text, kept side by side under tests/text/fixtures.
TEST(StripHtml, SavedPagesGiveTheirExpectedText)
{
    for (const char *name : {"web_page", "html_email"}) {
        QFile html(tansy::test::sourceFile(QString("tests/text/fixtures/%1.html").arg(name)));
        QFile text(tansy::test::sourceFile(QString("tests/text/fixtures/%1.txt").arg(name)));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << name;
        // Both fixture files are read as UTF-8, and the escaped texts are compared so that
        // differences in line endings show.
        const QString result = StripHtml(QString::fromUtf8(html.readAll()));
        const QString expected = QString::fromUtf8(text.readAll());
        EXPECT_EQ(esc(result), esc(expected)) << name;
    }
}
