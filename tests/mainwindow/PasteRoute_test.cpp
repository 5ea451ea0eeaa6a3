// A release on a row and a pasting key go through the paste engine into the application the
// user last worked in.
#include "mainwindow/MainWindowTestSupport.h"

#include "storage/ClipFiles.h"

#include <QTimer>
#include <functional>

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

TEST_F(PasteRouteTest, WithRowsSelectedAReleaseOrAPastingKeyOnlyClearsTheSelection)
{
    storeTextClip(0, "first");
    storeTextClip(1, "second");
    settings().ClipboardShown = 1;
    Edit &w = window();
    w.setPasteTarget(kTarget);
    w.state.KeyColumn = ClipboardCode;
    for (const auto &paste : {std::function<void()>([&] { click(w.controls.clipboardRows[0]); }),
                              std::function<void()>([&] { key(Qt::Key_A); })}) {
        w.rowHover().hover(ClipboardCode, 1, Qt::NoButton, Qt::ControlModifier);
        ASSERT_EQ(w.rowHover().selection().count(), 1);
        paste();
        EXPECT_EQ(w.rowHover().selection().count(), 0);
        EXPECT_TRUE(pastes.empty());
        EXPECT_TRUE(fake.keyboard.events.empty());
    }
    // Without a selection the same release pastes.
    click(w.controls.clipboardRows[0]);
    EXPECT_EQ(pastes, (std::vector<Paste>{{ClipboardCode, 0, false}}));
}

TEST_F(PasteRouteTest, ReleasesPasteEveryFormatAndOnlyTheLeftButtonPastesAClipboardRow)
{
    // A clip with its text and its HTML: Ctrl at the release keeps both.
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    ASSERT_TRUE(storage::writeLayoutA(paths.data, {{platform::CF_TEXT, "", QByteArray("words\0", 6)},
                                                   {0xC001, "HTML Format", "<b>words</b>"}}));
    ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, QByteArray("words"), storage::encodeNameTrailer("words", 0)));
    writeGroupClip(0, 0, 0, "group clip");
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 1;
    Edit &w = window();
    w.setPasteTarget(kTarget);

    click(w.controls.clipboardRows[0], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(fake.clipboard.isAvailable(env().htmlFormat));
    EXPECT_EQ(pastes, (std::vector<Paste>{{ClipboardCode, 0, false}}));

    pastes.clear();
    click(w.controls.clipboardRows[0], Qt::MiddleButton);
    EXPECT_TRUE(pastes.empty());
    click(w.controls.groupRows[0][0], Qt::MiddleButton);   // a group row takes any button but the right
    EXPECT_EQ(pastes, (std::vector<Paste>{{0, 0, false}}));
}

TEST_F(PasteRouteTest, AFormFillButtonReleasedAgainDuringThePasteIsIgnored)
{
    storeTextClip(0, "field value");
    settings().ClipboardShown = 1;
    settings().MinimizeAfterPasting = 1;
    Edit &w = window();
    w.setPasteTarget(kTarget);
    w.rowHover().hover(ClipboardCode, 0, Qt::NoButton, Qt::NoModifier);
    QWidget *ff = w.findChild<QWidget *>("FFButton");
    ASSERT_NE(ff, nullptr);
    ASSERT_TRUE(ff->isVisible());
    bool secondReleased = false;
    QTimer::singleShot(50, &w, [&] {   // inside the first paste's wait after activating the target
        click(ff);
        secondReleased = true;
    });
    click(ff);
    ASSERT_TRUE(secondReleased);
    // Home, Shift+End, Backspace, the paste keystroke and Tab, once; the window stays.
    std::vector<int> downs;
    for (const auto &[vk, up] : typed())
        if (!up)
            downs.push_back(vk);
    EXPECT_EQ(downs, (std::vector<int>{0x24, 0x10, 0x23, 0x08, 0x11, 'V', 0x09}));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.pasteEngine().FormFillPaste);
}

TEST_F(PasteRouteTest, AnAltClickPasteIsGivenUpWhenTheWindowLosesTheFocus)
{
    storeTextClip(0, "never pasted");
    settings().ClipboardShown = 1;
    settings().PasteMode = 1;   // Indirect: Alt+click pastes once Alt is let go
    Edit &w = window();
    w.setPasteTarget(kTarget);
    QTimer::singleShot(50, &w, [&] {   // Alt+Tab: Alt's release lands in another window
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&w, &deactivate);
    });
    click(w.controls.clipboardRows[0], Qt::LeftButton, Qt::AltModifier);
    EXPECT_FALSE(w.pasteEngine().AltWaitPending);
    EXPECT_EQ(w.pasteEngine().AltWaitCount, 0);
    EXPECT_TRUE(fake.keyboard.events.empty());
    EXPECT_TRUE(fake.windows.activated.empty());
}
