// A release on a row and a pasting key go through the paste engine into the application the
// user last worked in.
#include "mainwindow/MainWindowTestSupport.h"

#include "storage/ClipFiles.h"

using namespace tansy;
using namespace tansy::mainwindow;
using Paste = std::tuple<int, int, bool>;

class PasteRouteTest : public test::MainWindowTest {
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

TEST_F(PasteRouteTest, ReleaseOnAClipboardRowPastesIntoTheTarget)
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

TEST_F(PasteRouteTest, PastingKeyOfAnEmptySlotTypesNothing)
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

TEST_F(PasteRouteTest, ClipboardRowsFollowCaptureAndIgnoreSlotsPastTheLast)
{
    writeClip(storage::clipboardClipPaths(0), "only");
    Edit &w = window();
    EXPECT_EQ(w.controls.clipboardRows[0]->text(), "only");
    // The monitor names a new clip's row; rows past the last slot do nothing.
    w.setRowCaption(1, "not yet a file");
    click(w.controls.clipboardRows[1]);
    click(w.controls.clipboardRows[0]);
    EXPECT_EQ(pastes, (std::vector<Paste>{{3, 0, false}}));
    // A release that began on the row but ended off it cancels.
    press(w.controls.clipboardRows[0], Qt::LeftButton);
    release(w.controls.clipboardRows[0], Qt::LeftButton, QPoint(w.controls.clipboardRows[0]->width() + 5, 2));
    EXPECT_EQ(pastes.size(), 1u);
}
