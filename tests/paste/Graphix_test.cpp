// The HTML fragment for a pasted picture and the "OL" file counter.
#include "paste/Graphix.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tansy::paste {
namespace {

// Finds "label:" followed by exactly nine digits and CRLF, and returns that number or -1 when it
// is absent. Reading the bytes as Latin-1 gives one character per byte, so the UTF-8 folder bytes
// cannot upset the match.
qsizetype headerValue(const QByteArray &block, const char *label)
{
    const QRegularExpression re(QStringLiteral("%1:(\\d{9})\r\n").arg(QLatin1String(label)));
    const auto m = re.match(QString::fromLatin1(block));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

TEST(GraphixTest, HtmlPayloadOffsetsPointAtItsParts)
{
    // A data folder with a two-byte character: offsets count bytes, not characters.
    const QByteArray folder = QStringLiteral("/home/zoë/data/").toUtf8();
    const QByteArray jpeg = folder + "OL7.jpg";
    const QByteArray block = htmlImagePayload(folder, jpeg, QSize(480, 250));

    const qsizetype startHtml = headerValue(block, "StartHTML");
    const qsizetype endHtml = headerValue(block, "EndHTML");
    const qsizetype startFragment = headerValue(block, "StartFragment");
    const qsizetype endFragment = headerValue(block, "EndFragment");
    EXPECT_EQ(headerValue(block, "StartSelection"), startFragment);
    EXPECT_EQ(headerValue(block, "EndSelection"), endFragment);

    EXPECT_TRUE(block.startsWith("Version:1.0\r\nStartHTML:"));
    EXPECT_TRUE(block.contains("\r\nSourceURL:" + folder + "Temp.htp\r\n"));
    // The offsets are checked by slicing the raw bytes. StartHTML lands on <!DOCTYPE, the fragment
    // is only the IMG tag, EndFragment begins the closing comment, and EndHTML is the block size.
    EXPECT_EQ(block.mid(startHtml, 9), "<!DOCTYPE");
    EXPECT_TRUE(block.left(startFragment).endsWith("<HTML><HEAD></HEAD><BODY>\r\n<!--StartFragment-->"));
    EXPECT_EQ(block.mid(startFragment, endFragment - startFragment),
              "<IMG Height=250 src=\"" + jpeg + "\" width=480>");
    EXPECT_EQ(block.mid(endFragment), "<!--EndFragment--></body></html>");
    EXPECT_EQ(endHtml, block.size());
    EXPECT_FALSE(block.endsWith('\0'));

    // The plain page has no offset header, only the IMG tag between the body tags, with CRLF line
    // ends.
    EXPECT_EQ(htmlImagePage(jpeg, QSize(480, 250)),
              "<HTML><HEAD></HEAD><BODY>\r\n<IMG Height=250 src=\"" + jpeg + "\" width=480>\r\n</body></html>\r\n");
}

TEST(GraphixTest, ImageFileCounterRunsFromOneToAHundred)
{
    // The counter goes up by one, wraps from 100 back to 1, and any value below 1 restarts it at
    // 1.
    EXPECT_EQ(nextImageFileCounter(0), 1);
    EXPECT_EQ(nextImageFileCounter(1), 2);
    EXPECT_EQ(nextImageFileCounter(99), 100);
    EXPECT_EQ(nextImageFileCounter(100), 1);
    EXPECT_EQ(nextImageFileCounter(-5), 1);
    // The counter becomes "OL<n>.jpg", appended to the folder exactly as it is given.
    EXPECT_EQ(pictureCopyPath("/d/", 7), "/d/OL7.jpg");
}

}  // namespace
}  // namespace tansy::paste
