#include "CaptureTestSupport.h"
#include "capture/MarkClipboard.h"

namespace tansy::test {
namespace {

class MarkClipboardTest : public CaptureTest {};

TEST_F(MarkClipboardTest, RegistersTheThreeFormatsInOrder)
{
    fake.clipboard.openFailures = 2;   // busy at first
    capture::registerClipFormats();
    const Environment &e = env();
    EXPECT_EQ(fake.clipboard.formatName(e.ownFormat), "TansyV6");
    EXPECT_EQ(fake.clipboard.formatName(e.secondFormat), "Hopdrop");
    EXPECT_EQ(fake.clipboard.formatName(e.htmlFormat), "HTML Format");
    EXPECT_LT(e.ownFormat, e.secondFormat);
    EXPECT_LT(e.secondFormat, e.htmlFormat);
    EXPECT_FALSE(fake.clipboard.isOpen);
}

TEST_F(MarkClipboardTest, MarksWithoutEmptying)
{
    struct Case {
        int lastIndex;
        std::vector<platform::FormatId> marks;
    };
    for (const Case &c : {Case{0, {env().ownFormat}}, Case{1, {env().ownFormat, env().secondFormat}}}) {
        fake.clipboard.setText("kept");
        fake.clipboard.openFailures = 1;
        capture::markClipboard(c.lastIndex);
        EXPECT_EQ(fake.clipboard.text(), "kept");
        EXPECT_EQ(fake.clipboard.entries.size(), 4 + c.marks.size());
        for (platform::FormatId id : c.marks)
            EXPECT_EQ(fake.clipboard.data(id).value_or(""), "ok");
        EXPECT_EQ(fake.clipboard.isAvailable(env().secondFormat), c.lastIndex == 1);
        EXPECT_FALSE(fake.clipboard.isAvailable(env().htmlFormat));
        EXPECT_FALSE(fake.clipboard.isOpen);
    }
}

}  // namespace
}  // namespace tansy::test
