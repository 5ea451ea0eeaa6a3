/*
 * Checks the clipboard column's slot bookkeeping and its reminder window against files in the
 * temporary Clips folder. The fixture stands in for capture: chooseSlot picks the slot, moving
 * older clips as needed, and the fixture then writes that slot's data, thumbnail and sometimes
 * drawing file, each with its own content, so a later check can tell clips and their files apart.
 * The column's view hooks are replaced by counters and a list of row moves, so the checks see what
 * the column asked of the window without a real one. The reminder tests run the modal form and
 * click its buttons from a zero-delay timer.
 */
#include "CaptureTestSupport.h"
#include "capture/ClipboardColumn.h"
#include "capture/RemindForm.h"

#include <QApplication>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace tansy::test {
namespace {

using capture::ClipboardColumn;

class ClipboardColumnTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // Each hook only records: reminders and hover clears are counted, and row moves are kept
        // as (from, to) pairs in the order the column asked for them.
        column.view.remind = [this] { ++reminders; };
        column.view.clearHover = [this] { ++hoverCleared; };
        column.view.rowMoved = [this](int from, int to) { moves.emplace_back(from, to); };
    }
    // What capture does with the chosen slot: the new clip's files.
    int captureClip(const QByteArray &content, bool drawing = false)
    {
        // chooseSlot runs before the files are written; the tests show it making room first,
        // shifting older clips and dropping the oldest once 30 are stored.
        int s = column.chooseSlot();
        writeFile(column.dataFile(s), content);
        // The "t" and "m" prefixes make the thumbnail and drawing files differ from the data file,
        // so a check can see all three moved together.
        writeFile(column.thumbnailFile(s), "t" + content);
        if (drawing)
            writeFile(column.drawingFile(s), "m" + content);
        return s;
    }
    QByteArray slotContent(int s) const { return readFile(column.dataFile(s)); }

    ClipboardColumn column;
    int reminders = 0;
    int hoverCleared = 0;
    std::vector<std::pair<int, int>> moves;
};

TEST_F(ClipboardColumnTest, LastSlotFromFiles)
{
    struct Case {
        const char *what;
        QStringList files;
        int expected;
    };
    // No files gives -1; Clip0 to Clip2 gives 2; a gap still gives the highest number, 5; temp.img
    // and Group1.1 are ignored; Clip104 is capped at 29, the column's last slot.
    const Case cases[] = {
        {"empty", {}, -1},
        {"slots 0 to 2", {"Clip0.img", "Clip1.img", "Clip2.img", "Clip2.tmb"}, 2},
        {"raised to the highest number", {"Clip0.img", "Clip5.img"}, 5},
        {"other files do not count", {"Clip0.img", "temp.img", "Group1.1"}, 0},
        {"limited to 29", {"Clip0.img", "Clip104.img"}, 29},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty folder so files from the case before do not count.
        QDir(clips()).removeRecursively();
        QDir().mkpath(clips());
        for (const QString &f : c.files)
            writeFile(clips() + f, "x");
        EXPECT_EQ(capture::lastClipSlotFromFiles(clips()), c.expected) << c.what;
    }
}

// 31 captures into an empty column, in both orders and with the reminder on and off.
TEST_F(ClipboardColumnTest, FillingAndScrollingTheColumn)
{
    struct Case {
        int latestFirst;
        int remindWhenFull;
        int expectedReminders;
    };
    // With RemindWhenFull 0 the reminder shows once, with 1 never; the clip order does not change
    // that.
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 1}, Case{1, 1, 0}, Case{0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "LatestClipFirst " << c.latestFirst << " RemindWhenFull " << c.remindWhenFull);
        QDir(clips()).removeRecursively();
        QDir().mkpath(clips());
        // refresh makes the column read the now empty folder again, so the slot count starts over.
        column.refresh();
        reminders = 0;
        settings().LatestClipFirst = int16_t(c.latestFirst);
        settings().RemindWhenFull = int16_t(c.remindWhenFull);
        int remindersAt30 = -1;
        for (int n = 0; n < 31; ++n) {
            int s = captureClip("clip" + QByteArray::number(n), n % 2 == 0);
            // Latest-first always takes slot 0; oldest-first fills 0 to 29 in turn and then keeps
            // taking the last slot, e.g. the 31st capture (n = 30) goes to min(30, 29) = 29.
            EXPECT_EQ(s, c.latestFirst ? 0 : std::min(n, 29)) << "clip " << n;
            if (n == 29)
                remindersAt30 = reminders;
        }
        EXPECT_EQ(remindersAt30, c.expectedReminders) << "the 30th clip shows the reminder";
        EXPECT_EQ(reminders, c.expectedReminders) << "the 31st does not";
        EXPECT_EQ(column.lastClipSlot, 29);
        EXPECT_EQ(capture::lastClipSlotFromFiles(clips()), 29);
        // Clip 0 dropped out; clips 1 to 30 fill the column in the chosen order, with their
        // thumbnails and drawing files.
        for (int s = 0; s < 30; ++s) {
            // With latest first, slot 0 holds clip 30 and slot 29 clip 1; oldest first, slot 0
            // holds clip 1 and slot 29 clip 30, clip 0 having dropped out.
            int n = c.latestFirst ? 30 - s : s + 1;
            QByteArray content = "clip" + QByteArray::number(n);
            EXPECT_EQ(slotContent(s), content) << "slot " << s;
            EXPECT_EQ(readFile(column.thumbnailFile(s)), "t" + content) << "slot " << s;
            // Only even-numbered clips got a drawing file, so a drawing file left behind or not
            // carried along shows up in the wrong slot.
            EXPECT_EQ(QFileInfo::exists(column.drawingFile(s)), n % 2 == 0) << "slot " << s;
        }
        EXPECT_EQ(QDir(clips()).entryList({"*.img"}, QDir::Files).size(), 30);
    }
}

TEST_F(ClipboardColumnTest, RowsFollowTheirClipsAndHoverIsClearedFirst)
{
    settings().LatestClipFirst = 1;
    captureClip("a");
    captureClip("b");
    moves.clear();
    hoverCleared = 0;
    // Latest-first with two clips: the third pushes them down, row 1 moving to 2 before row 0
    // moves to 1, and the hover is cleared once before any move.
    captureClip("c");
    EXPECT_EQ(hoverCleared, 1);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 2}, {0, 1}}));

    // Oldest-first with room left takes the next free slot, so no row moves and no hover is
    // cleared.
    settings().LatestClipFirst = 0;
    moves.clear();
    hoverCleared = 0;
    captureClip("d");
    EXPECT_EQ(hoverCleared, 0) << "nothing moves while the column has room";
    EXPECT_TRUE(moves.empty());
}

TEST_F(ClipboardColumnTest, OrderToggleReversesTheColumn)
{
    settings().LatestClipFirst = 1;
    for (int n = 0; n < 5; ++n)
        captureClip("clip" + QByteArray::number(n), n == 4);
    ::remove(column.thumbnailFile(2).toLocal8Bit().constData());   // a damaged slot still moves
    int redisplays = 0;
    column.view.redisplay = [&] { ++redisplays; };

    // The setting changes in memory and in ClipQuib.def, and the five slots reverse: latest-first
    // slot s held clip 4 - s, so now slot s holds clip s and clip 4's drawing file goes from slot
    // 0 to slot 4.
    column.setLatestClipFirst(0);
    EXPECT_EQ(settings().LatestClipFirst, 0);
    EXPECT_EQ(decodeSettings(readFile(env().defaultDataFolder + "ClipQuib.def")).LatestClipFirst, 0);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(slotContent(s), "clip" + QByteArray::number(s)) << "oldest first now";
    EXPECT_TRUE(QFileInfo::exists(column.drawingFile(4)));
    EXPECT_FALSE(QFileInfo::exists(column.drawingFile(0)));
    EXPECT_TRUE(QFileInfo::exists(column.thumbnailFile(2)));
    EXPECT_EQ(redisplays, 1);
    // The swap must leave no file numbered Clip1 followed by two more characters.
    EXPECT_TRUE(QDir(clips()).entryList({"Clip1??.*"}).isEmpty()) << "no temporary numbers left";

    // Asking for the order already in force moves nothing and does not redisplay.
    column.setLatestClipFirst(0);   // ticking the box that is already ticked
    EXPECT_EQ(slotContent(0), "clip0");
    EXPECT_EQ(redisplays, 1);

    column.setLatestClipFirst(1);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(slotContent(s), "clip" + QByteArray::number(4 - s));
    EXPECT_TRUE(QFileInfo::exists(column.drawingFile(0)));
}

TEST_F(ClipboardColumnTest, CaptureButtonToggles)
{
    // The caption follows each toggle; toggleCapture returns true when capture is now off and sets
    // env().captureOff to match.
    EXPECT_EQ(ClipboardColumn::captureButtonCaption(), "Turn Capture Off");
    EXPECT_TRUE(column.toggleCapture());
    EXPECT_TRUE(env().captureOff);
    EXPECT_EQ(ClipboardColumn::captureButtonCaption(), "Turn Capture On");
    EXPECT_FALSE(column.toggleCapture());
    EXPECT_EQ(ClipboardColumn::captureButtonCaption(), "Turn Capture Off");
}

TEST_F(ClipboardColumnTest, ClearWindowsClipboardLeavesOnlyTheMark)
{
    captureClip("mine");
    fake.clipboard.setText("someone's text");
    // The fake clipboard refuses its first three opens, so clearing has to retry and still close
    // the clipboard when done.
    fake.clipboard.openFailures = 3;   // busy for a while
    column.clearWindowsClipboard();
    ASSERT_EQ(fake.clipboard.entries.size(), 1u);
    // Afterwards the one entry left is the program's own format holding "ok"; the stored clip is
    // untouched.
    EXPECT_EQ(fake.clipboard.entries[0].id, env().ownFormat);
    EXPECT_EQ(fake.clipboard.entries[0].bytes, "ok");
    EXPECT_FALSE(fake.clipboard.isOpen);
    EXPECT_EQ(slotContent(0), "mine");
}

// ---- the reminder window ----

class RemindFormTest : public CaptureTest {};

TEST_F(RemindFormTest, LooksAsSpecified)
{
    capture::RemindForm form(nullptr);
    // The title is compared with its leading space.
    EXPECT_EQ(form.windowTitle(), " Tansy Clips");
    EXPECT_TRUE(form.isModal());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.Message->text(), "The multi-cliboard is now full.");
    EXPECT_EQ(form.OKBtn->text(), "OK");
    EXPECT_EQ(form.GoBtn->text(), "Go to Quib");
    EXPECT_EQ(form.OffBtn->text(), "Turn off this reminder");
}

TEST_F(RemindFormTest, ButtonsCloseWithTheirChoice)
{
    struct Case {
        // A pointer to member, so each case can name the button to click on a form built inside
        // the loop.
        QPushButton *capture::RemindForm::*button;
        int choice;
        int16_t remindAfter;
    };
    const Case cases[] = {
        {&capture::RemindForm::OKBtn, capture::RemindForm::ChoiceOk, 0},
        {&capture::RemindForm::GoBtn, capture::RemindForm::ChoiceGoToQuib, 0},
        {&capture::RemindForm::OffBtn, capture::RemindForm::ChoiceTurnOff, 1},
    };
    for (const Case &c : cases) {
        // Reset before each form so the value after exec comes from that click alone; only the
        // turn-off button leaves it at 1.
        settings().RemindWhenFull = 0;
        QWidget main;
        capture::RemindForm form(&main);
        // A zero-delay timer fires only once exec's modal loop runs, so the click reaches the form
        // while it is showing.
        QTimer::singleShot(0, &form, [&] { (form.*c.button)->click(); });
        EXPECT_EQ(form.exec(), c.choice);
        EXPECT_EQ(settings().RemindWhenFull, c.remindAfter);
    }
    // Read back from the settings file: the last choice, turning the reminder off, must have been
    // written as well as set in memory.
    EXPECT_EQ(decodeSettings(readFile(env().defaultDataFolder + "ClipQuib.def")).RemindWhenFull, 1)
        << "the choice survives a restart";
}

TEST_F(RemindFormTest, GoToQuibRestoresTheMainWindow)
{
    QWidget main;
    main.showMinimized();
    // With MinimizeToTray set, Go to Quib must still show the minimised main window and bring it
    // out of its minimised state.
    settings().MinimizeToTray = 1;
    capture::RemindForm form(&main);
    QTimer::singleShot(0, &form, [&] { form.GoBtn->click(); });
    form.exec();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());
}

TEST_F(RemindFormTest, ReminderSoundsThenShowsModally)
{
    bool shownModal = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<capture::RemindForm *>(QApplication::activeModalWidget());
        // Checked inside the modal loop: the exclamation sound must already have played exactly
        // once when the form appears.
        shownModal = form != nullptr && fake.sound.exclamations == 1;
        if (form)
            form->OKBtn->click();
    });
    capture::runReminder(nullptr);
    EXPECT_TRUE(shownModal);
}

TEST_F(ClipboardColumnTest, DefaultReminderIsTheWindow)
{
    // With the hook cleared the column uses its own reminder, the modal RemindForm.
    column.view.remind = nullptr;
    settings().LatestClipFirst = 0;
    settings().RemindWhenFull = 0;
    // 29 captures fill slots 0 to 28 oldest first; the 30th fills slot 29 and raises the reminder,
    // which the timer turns off.
    for (int n = 0; n < 29; ++n)
        captureClip("c");
    int shown = 0;
    QTimer::singleShot(0, [&] {
        if (auto *form = qobject_cast<capture::RemindForm *>(QApplication::activeModalWidget())) {
            ++shown;
            form->OffBtn->click();
        }
    });
    EXPECT_EQ(captureClip("30th"), 29);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settings().RemindWhenFull, 1);
}

}  // namespace
}  // namespace tansy::test
