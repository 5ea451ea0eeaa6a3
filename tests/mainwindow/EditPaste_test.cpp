// A release on a row and a pasting key go through the paste engine into the application the
// user last worked in.
#include "mainwindow/MainWindowTestSupport.h"

#include "storage/ClipFiles.h"

using namespace tansy;
using namespace tansy::mainwindow;

class EditPasteTest : public test::MainWindowTest {
protected:
    static constexpr platform::WindowId kTarget = 4242;
    // A text clip as the text clip editor stores it.
    static void storeTextClip(int slot, const QString &text) { writeClip(storage::clipboardClipPaths(slot), text); }
    // The keystrokes the engine typed, as (virtual key, key up) pairs.
    std::vector<std::pair<int, bool>> typed() const
    {
        std::vector<std::pair<int, bool>> out;
        for (const auto &e : fake.keyboard.events)
            out.emplace_back(e.vk, bool(e.flags & platform::Keyboard::KeyUp));
        return out;
    }
};

TEST_F(EditPasteTest, ReleaseOnAClipboardRowPastesIntoTheTarget)
{
    storeTextClip(0, "pasted words");
    Edit &w = window();
    w.setPasteTarget(kTarget);
    click(w.controls.clipboardRows[0]);

    EXPECT_EQ(fake.clipboard.text(), "pasted words");
    EXPECT_TRUE(fake.clipboard.isAvailable(env().ownFormat));
    EXPECT_TRUE(fake.clipboard.isAvailable(env().secondFormat));
    ASSERT_FALSE(fake.windows.activated.empty());
    EXPECT_EQ(fake.windows.activated.back(), kTarget);
    // "^(v)": Ctrl down, V down, V up, Ctrl up.
    EXPECT_EQ(typed(), (std::vector<std::pair<int, bool>>{{0x11, false}, {'V', false}, {'V', true}, {0x11, true}}));
}

TEST_F(EditPasteTest, PastingKeyOfAnEmptySlotTypesNothing)
{
    storeTextClip(0, "only clip");
    settings().ClipboardShown = 1;
    Edit &w = window();
    w.setPasteTarget(kTarget);
    w.state.KeyColumn = 3;
    key(Qt::Key_B);   // slot 1 holds no clip
    EXPECT_TRUE(fake.keyboard.events.empty());
    EXPECT_TRUE(fake.windows.activated.empty());
}
