// Which lines of a clip's text are taken for a phone number, a web address and an e-mail
// address.
#include "paste/DetectContent.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tansy::paste {
namespace {

// Used to put a chosen line at exactly position 10 or 11, where the splitting into lines changes.
QString lines(int from, int to)   // "L<from>\r\n...L<to>" without a final break
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString("L%1").arg(i);
    return l.join("\r\n");
}

TEST(DetectContentTest, Table)
{
    const QString mark = QString(SingleLineMark);
    // Padded with 9s to exactly 60 characters. One more 9 makes it too long. Digits, blanks,
    // parentheses, hyphen, comma, *, # and ? all pass as phone characters.
    const QString phone60 = QString("(01) 234-5678,*#?").leftJustified(60, u'9');
    struct Case {
        const char *what;
        QString text;
        QString phone, web, email;
    } cases[] = {
        {"60 phone characters are a number", phone60, phone60, "", ""},
        {"61 phone characters are not", phone60 + "9", "", "", ""},
        {"a letter in a phone line", "0123 456 78x", "", "", ""},
        {"blanks around a phone line are trimmed", "  0123 456  ", "0123 456", "", ""},
        {"a line of blanks is no phone number", "   ", "", "", ""},
        {"the last phone line wins", "0111\r\nname\r\n0222\r\nother", "0222", "", ""},
        {"a single web line carries the mark", "  https://example.org/a  ",
         "", "https://example.org/a" + mark, ""},
        {"www. in capitals", "WWW.Example.org", "", "WWW.Example.org" + mark, ""},
        {"a two-line text has no mark", "see below\r\nhttp://example.org", "",
         "http://example.org", ""},
        {"a lone line feed is a line break too", "http://example.org\nmore", "",
         "http://example.org", ""},
        {"a web address after other words is not a web line",
         "visit http://example.org today", "", "", ""},
        {"the last web line wins", "http://a.example\r\nhttp://b.example", "",
         "http://b.example", ""},
        {"an e-mail line", "Write to\r\nann@example.org\r\n", "", "", "ann@example.org"},
        {"an @ with a blank is no address", "ann @example.org", "", "", ""},
        {"one line may be a web line and an address", "http://u@example.org", "",
         "http://u@example.org" + mark, "http://u@example.org"},
        {"empty text", "", "", "", ""},
        {"line 10 is still a line", lines(1, 9) + "\r\n0123", "0123", "", ""},
        // Lines 11 and beyond are one piece with their breaks: a phone number there is lost
        // among the other lines, and a web line keeps everything after it.
        {"line 11 among others is not a phone line", lines(1, 10) + "\r\n0123\r\nL12", "",
         "", ""},
        {"line 11 alone is examined", lines(1, 10) + "\r\n0123", "0123", "", ""},
        {"line 11 and beyond as one web piece", lines(1, 10) + "\r\nwww.example.org\r\nL12",
         "", "www.example.org\r\nL12", ""},
        {"ten breaks and nothing after", lines(1, 9) + "\r\nann@example.org\r\n", "", "",
         "ann@example.org"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Detected d = DetectContent(c.text);
        EXPECT_EQ(d.DetectedPhone, c.phone);
        EXPECT_EQ(d.DetectedWebLine, c.web);
        EXPECT_EQ(d.DetectedEmail, c.email);
    }
}

TEST(DetectContentTest, WebAddressDropsOnlyTheMark)
{
    // Only a trailing mark is removed. Unmarked text and empty text come back unchanged.
    EXPECT_EQ(webAddressOf("http://a.example" + QString(SingleLineMark)), "http://a.example");
    EXPECT_EQ(webAddressOf("http://a.example"), "http://a.example");
    EXPECT_EQ(webAddressOf(""), "");
}

}  // namespace
}  // namespace tansy::paste
