// The plain-text clean-up buttons: quote marks, spaces, paragraphs, blank lines, line ends,
// ASCII, and the entity decoder that the HTML clean-up uses.
#include "text/TextCleanUp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tansy::text;
using tansy::test::esc;

namespace {

struct Case {
    const char *what;
    QString input;
    QString expected;
};

// Runs each row through the clean-up function and compares escaped forms, so an unseen difference
// in CR, LF, tabs or controls shows in the failure message; EXPECT_EQ is not fatal, so a failing
// row does not stop the rows after it.
void checkAll(QString (*function)(const QString &), const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(esc(function(c.input)), esc(c.expected)) << c.what;
}

// Test strings are written as UTF-8 literals so that characters such as the pound sign or é become
// single QChars, and the emoji becomes a surrogate pair.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Line40 and Line20 end in a letter unlike the rest of the line, so a character lost or moved at a
// join shows in the result; Line40 is long enough to join on a left click and Line20 is not.
const QString Line40 = QString(39, QChar('a')) + "z";   // 40 characters
const QString Line20 = QString(19, QChar('b')) + "y";   // 20 characters

}  // namespace

// The test expects codes 127 and up to be dropped while lower codes stay, controls and line breaks
// included; the emoji case checks that both halves of a surrogate pair go.
TEST(StripNonAscii, KeepsOnlyCodesBelow127)
{
    checkAll(StripNonAscii, {
        {"pound sign and DEL go; tabs, breaks and controls stay", u("a£b\x7f" "c\td\r\ne\x01"), u("abc\td\r\ne\x01")},
        {"every code from 127 up, surrogate pairs too", u("é€😀z~"), u("z~")},
        {"empty", u(""), u("")},
    });
}

TEST(CrToCrLf, GivesEveryLoneCrItsLf)
{
    // Each CR is looked at on its own: CR CR gets two LFs, and LF CR gets an LF after its CR,
    // while a CR already followed by LF is left as it is.
    checkAll(CrToCrLf, {
        {"lone CR inside", u("a\rb"), u("a\r\nb")},
        {"existing CR LF unchanged", u("a\r\nb\r\n"), u("a\r\nb\r\n")},
        {"CR at the very end", u("a\r"), u("a\r\n")},
        {"lone LF unchanged", u("a\nb"), u("a\nb")},
        {"CR CR", u("\r\r"), u("\r\n\r\n")},
        {"LF CR", u("a\n\rb"), u("a\n\r\nb")},
    });
}

TEST(RemoveBlanks, RemovesEveryBlankAndNothingElse)
{
    // Tabs, CR and LF are not blanks here; only the spaces go.
    checkAll(RemoveBlanks, {
        {"blanks anywhere", u("  a b  c "), u("abc")},
        {"all blanks", u("    "), u("")},
        {"tabs and breaks stay", u("a\tb\r\nc"), u("a\tb\r\nc")},
    });
}

TEST(StripSpaces, RemovesLeadingAndRepeatedBlanks)
{
    // Blanks are dropped at the start of the text and right after any CR or LF, and any other run
    // shrinks to one blank, so a run at a line end keeps a single space; a tab is not a line
    // start, so the blanks after it still shrink to one.
    checkAll(StripSpaces, {
        {"start of the text", u("   lead"), u("lead")},
        {"runs become one blank", u("a    b  c"), u("a b c")},
        {"after CR LF", u("a\r\n   b"), u("a\r\nb")},
        {"after a lone CR", u("a\r  b"), u("a\rb")},
        {"after a lone LF", u("a\n  b"), u("a\nb")},
        {"line ends keep one blank", u("end   \r\nx  "), u("end \r\nx ")},
        {"tabs are not blanks", u("\t  a\t\tb"), u("\t a\t\tb")},
        {"all blanks", u("     "), u("")},
    });
}

TEST(StripQuoteMarks, RemovesQuoteMarksAndIndentAtLineStarts)
{
    // At each line start (text start, or after CR or LF) any mix of '>' and blanks is removed; a
    // tab at the start stops this, and '>' inside a line is kept.
    checkAll(StripQuoteMarks, {
        {"start of the text", u("> > word"), u("word")},
        {"after CR LF", u("x\r\n> > word"), u("x\r\nword")},
        {"after a lone CR", u("x\r>> y"), u("x\ry")},
        {"after a lone LF", u("x\n >b"), u("x\nb")},
        {"marks inside a line and after a tab stay", u("a > b\r\n\t> c"), u("a > b\r\n\t> c")},
        {"lines of quote marks only become empty", u("x\r\n>\r\n> >\r\ny"), u("x\r\n\r\n\r\ny")},
        {"only marks", u(" > >> "), u("")},
    });
}

// A left click joins only lines of 35 characters or more, a right click joins every single break;
// both keep paragraph breaks, meaning two or more breaks in a row, and a break at the very end.
TEST(JoinLines, LeftClickJoinsLongLinesOnly)
{
    // Each input runs through both buttons, so each row carries both expected results.
    struct JoinCase {
        const char *what;
        QString input;
        QString left;
        QString right;
    };
    // In the "line widths" row a left click joins the two 40-character lines but not "short": each
    // width is measured on the line as it was, not on the longer joined line.
    const std::vector<JoinCase> cases = {
        {"40-character line joins, 20-character line keeps its break",
         Line40 + "\r\n" + Line20 + "\r\nlast", Line40 + " " + Line20 + "\r\nlast", Line40 + " " + Line20 + " last"},
        {"lone CR is a single break too", Line40 + "\rnext", Line40 + " next", Line40 + " next"},
        {"no second blank after a line that ends with one",
         Line40 + " \r\nnext", Line40 + " next", Line40 + " next"},
        {"34 characters keep the break, 35 join",
         QString(34, 'c') + "\r\n" + QString(35, 'd') + "\r\nx",
         QString(34, 'c') + "\r\n" + QString(35, 'd') + " x", QString(34, 'c') + " " + QString(35, 'd') + " x"},
        {"paragraph breaks stay with every CR and LF after them",
         Line40 + "\r\n\r\n\r\n" + Line40 + "\r\nz", Line40 + "\r\n\r\n\r\n" + Line40 + " z",
         Line40 + "\r\n\r\n\r\n" + Line40 + " z"},
        {"lone CR CR is a paragraph break", Line20 + "\r\r" + Line20 + "\rz", Line20 + "\r\r" + Line20 + "\rz",
         Line20 + "\r\r" + Line20 + " z"},
        {"final break stays", Line40 + "\r\n", Line40 + "\r\n", Line40 + "\r\n"},
        {"final CR stays", Line40 + "\r", Line40 + "\r", Line40 + "\r"},
        {"line widths count from the original breaks",
         Line40 + "\r\n" + Line40 + "\r\nshort\r\nend", Line40 + " " + Line40 + " short\r\nend",
         Line40 + " " + Line40 + " short end"},
        {"lone LFs belong to the line", u("a\nb"), u("a\nb"), u("a\nb")},
    };
    // Left and right results are tagged apart so the message names the button whose result
    // differs.
    for (const JoinCase &c : cases) {
        EXPECT_EQ(esc(JoinLines(c.input, Qt::LeftButton)), esc(c.left)) << c.what << " (left)";
        EXPECT_EQ(esc(JoinLines(c.input, Qt::RightButton)), esc(c.right)) << c.what << " (right)";
    }
}

TEST(StripBlankLines, OneBlankLineBetweenParagraphsAndNoneAtTheEnds)
{
    // Runs of blank lines shrink to one blank line and blank lines at both ends go; in lone-CR
    // text the paragraph break is CR CR, and blanks before a lone LF are not touched.
    checkAll(StripBlankLines, {
        {"three blank lines become one, ends trimmed",
         u("\r\n\r\nA\r\n\r\n\r\n\r\nB\r\n\r\n  "), u("A\r\n\r\nB")},
        {"blanks before a CR go", u("A  \r\nB  \r\n\r\n  \r\nC"), u("A\r\nB\r\n\r\nC")},
        {"single breaks stay", u("A\r\nB\r\nC"), u("A\r\nB\r\nC")},
        {"lone CR text keeps CR CR", u("A\r\r\r\rB\rC"), u("A\r\rB\rC")},
        {"blanks before a lone LF and at the start stay", u("  A  \nB"), u("  A  \nB")},
        {"a line with a tab is not blank", u("A\r\n\t\r\nB"), u("A\r\n\t\r\nB")},
        {"only blank lines", u("\r\n \r\n\r\n"), u("")},
        // At most 49 characters go at each end; the rest of a run is one blank line.
        {"runs within the limit", QString("\r\n").repeated(24) + "A" + QString("\r\n").repeated(24), u("A")},
        {"long runs at both ends", QString("\r\n").repeated(60) + "A" + QString("\r\n \r\n").repeated(60),
         u("\n\r\n\r\nA\r\n\r\n")},
    });
}

// Entity names are given without the surrounding & and ; marks.
TEST(DecodeEntity, NamesNumbersAndTheCaseRule)
{
    // Unknown names and the hex form give a value that is empty text, not a missing value. Names
    // in all lower case give the lower-case letter and any other spelling gives the capital;
    // letters with no case pair decode the same however written.
    const std::vector<Case> cases = {
        {"quot", u("quot"), u("\"")},
        {"amp in capitals", u("AMP"), u("&")},
        {"lt", u("lt"), u("<")},
        {"gt", u("gt"), u(">")},
        {"number with #", u("#65"), u("A")},
        {"number without #", u("65"), u("A")},
        {"number 255", u("#255"), u("ÿ")},
        {"hex is not a number: unknown", u("#x41"), u("")},
        {"nbsp", u("nbsp"), QString(QChar(0xA0))},
        {"sup1", u("sup1"), u("¹")},
        {"frac34 in capitals", u("FRAC34"), u("¾")},
        {"lower-case name: lower-case letter", u("eacute"), u("é")},
        {"capital first letter: capital", u("Eacute"), u("É")},
        {"any other spelling: capital", u("eACUTE"), u("É")},
        {"AElig", u("AElig"), u("Æ")},
        {"thorn", u("thorn"), u("þ")},
        {"THORN", u("THORN"), u("Þ")},
        {"times however written", u("TIMES"), u("×")},
        {"divide however written", u("Divide"), u("÷")},
        {"szlig however written", u("SZLIG"), u("ß")},
        {"yuml however written", u("Yuml"), u("ÿ")},
        {"unknown name", u("bogus"), u("")},
        {"empty name", u(""), u("")},
    };
    for (const Case &c : cases) {
        const std::optional<QString> decoded = DecodeEntity(c.input);
        ASSERT_TRUE(decoded.has_value()) << c.what;
        EXPECT_EQ(esc(*decoded), esc(c.expected)) << c.what;
    }
    // #0 decodes to a NUL character, so 0 is the bottom of the accepted range.
    EXPECT_EQ(DecodeEntity(u("#0")), QString(QChar(0)));
    // 256 is the first number out of range; the 20-digit number checks that a value too large for
    // an integer type also gives no value.
    for (const char *outOfRange : {"#256", "#8217", "99999999999999999999"})
        EXPECT_FALSE(DecodeEntity(u(outOfRange)).has_value()) << outOfRange;
}
