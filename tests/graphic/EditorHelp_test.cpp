// The drawing editor's hover help texts: keys that answer by their number, and keys the table
// does not have.
#include "graphic/EditorHelp.h"

#include <gtest/gtest.h>

using namespace tansy::graphic;

// Each case pairs a control key with the number that control sends. Per the zoom comment below,
// the title changes every two numbers. 5 / 2 = 2 and 9 / 2 = 4 give an image title, while 6 / 2 =
// 3 and 10 / 2 = 5 give a text box title.
TEST(EditorHelp, KeysChooseTheirTitleByTheNumberTheControlSends)
{
    const struct {
        const char *key;
        int number;
        const char *title;
    } cases[] = {
        {"image", 1, "Image"},
        {"picture1", 0, "Canvas"},
        {"picture1", 1, "Cropping"},
        // Size buttons: 0, 1 image size, 2, 3 text size, 4, 5 image width, 6, 7 text width, ...
        {"zoom", 0, "Image Sizing Controls"},
        {"zoom", 3, "Text Box Sizing Controls"},
        {"zoom", 5, "Image Sizing Controls"},
        {"zoom", 6, "Text Box Sizing Controls"},
        {"zoom", 9, "Image Sizing Controls"},
        {"zoom", 10, "Text Box Sizing Controls"},
        {"tcolor", 0, "Fore Color"},
        {"tcolor", 1, "Back Color"},
        {"save", 0, "Save"},
        {"save", 1, "Save as New Clip"},
        {"linedraw", 1, "Curve Drawing"},
        {"r90", 0, "90"},
        {"mir", 0, ">|<"},
        {"openclosed", 0, "Open Line"},
        {"openclosed", 1, "Closed Figure"},
        {"shapecolors", 2, "Shape Colors"},
        {"ok", 1, "Reset"},
    };
    for (const auto &c : cases) {
        const auto help = editorHelp(QString::fromLatin1(c.key), c.number);
        // ASSERT ends the test at the first key that gets no help, so the dereferences below never
        // touch an empty result; the streamed key and number name the failing case.
        ASSERT_TRUE(help) << c.key << " " << c.number;
        EXPECT_EQ(help->title, QString::fromUtf8(c.title)) << c.key << " " << c.number;
        EXPECT_FALSE(help->left.isEmpty()) << c.key;
    }
    // The right-hand text is compared word for word here, with newlines separating its lines.
    EXPECT_EQ(editorHelp("image", 1)->right, "KEYBOARD:\nTo move - Arrow keys.\nTo size - Shift + arrow keys.");
    EXPECT_NE(editorHelp("erase", 0)->left, editorHelp("erase", 1)->left) << "an image's and a text box's own words";
}

TEST(EditorHelp, AKeyNotInTheTableLeavesTheFrameEmpty)
{
    EXPECT_FALSE(editorHelp(QString(), 0));
    EXPECT_FALSE(editorHelp("nosuchcontrol", 0));
    // The lookup is case-sensitive: "image" is in the table, but "Image" is not found.
    EXPECT_FALSE(editorHelp("Image", 1)) << "keys are exact";
}
