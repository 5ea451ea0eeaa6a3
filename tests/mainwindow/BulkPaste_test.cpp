// Bulk paste in the real window, offscreen with the fake desktop: what is pasted, in which
// order, with which spacing keys, and when it stops.
#include "mainwindow/MainWindowTestSupport.h"
#include "paste/PasteEngine.h"
#include "platform/PasteReads.h"
#include "storage/BulkSettings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <deque>
#include <functional>
#include <map>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

constexpr platform::WindowId Target = 4242;

class BulkPasteTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        settings().ClipboardShown = 0;   // group 1 of library 1 at the left position
    }
    // The window with its paste engine recording what it types: each keystroke string with
    // the clipboard's text at that moment (the clip the paste keystroke pastes).
    Edit &start()
    {
        Edit &w = window();
        w.setPasteTarget(Target);
        paste::PasteEngine &engine = w.pasteEngine();
        engine.wait = [](int) {};
        engine.sendKeys = [this, &engine](const QString &keys, int16_t) {
            typed << (keys == "^(v)" ? "paste " + fake.clipboard.text() : keys);
            textOnlyWhileTyping = textOnlyWhileTyping || engine.TextOnlyPaste;
        };
        return w;
    }
    BulkPaste &bulk() { return window().bulkPaste(); }
    // A group of three clips in slots 0-2, the spacing Tab.
    Edit &startWithThreeClipsAndTabSpacing()
    {
        writeGroupClip(0, 0, 0, "Ann");
        writeGroupClip(0, 0, 1, "Smith");
        writeGroupClip(0, 0, 2, "ann@example.org");
        Edit &w = start();
        bulk().settings = {"{TAB}", "TAB ", 0};
        return w;
    }
    static DragRecord header(int kind)
    {
        DragRecord d;
        d.kind = kind;
        d.markAll();
        return d;
    }
    QString bulkFile() const { return storage::bulkSettingsPath(env().dataFolder); }

    QStringList typed;
    bool textOnlyWhileTyping = false;
};

}  // namespace

// A whole group: every clip in slot order, the spacing keys after each (the last included),
// empty slots and slots whose data file is gone skipped without spacing.
TEST_F(BulkPasteTest, GroupHeaderPastesEveryClipWithSpacingAfterEach)
{
    writeGroupClip(0, 0, 0, "Ann");
    writeGroupClip(0, 0, 1, "Smith");
    writeGroupClip(0, 0, 3, "ann@example.org");
    writeGroupClip(0, 0, 4, "lost");
    Edit &w = start();
    QFile::remove(storage::groupClipPaths(env().dataFolder, 0, 0, 4).data);
    bulk().settings = {"{TAB}", "TAB ", 0};
    const bool monitorRan = w.monitor().running();
    EXPECT_EQ(bulk().paste(header(GroupHeaderDrag)), 3);
    EXPECT_EQ(typed, (QStringList{"paste Ann", "{TAB}", "paste Smith", "{TAB}", "paste ann@example.org", "{TAB}"}));
    EXPECT_EQ(fake.windows.activated, (std::vector<platform::WindowId>{Target, Target, Target}));
    EXPECT_FALSE(textOnlyWhileTyping);
    EXPECT_FALSE(bulk().running());
    EXPECT_EQ(w.monitor().running(), monitorRan);   // the monitor runs again afterwards
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

// A group shown A to Z pastes in that order; a selection pastes its rows only; the Clipboard
// column pastes by slot.
TEST_F(BulkPasteTest, OrderShownAndSelection)
{
    writeGroupClip(0, 0, 0, "zebra");
    writeGroupClip(0, 0, 2, "Apple");
    writeGroupClip(0, 0, 5, "mango");
    ASSERT_TRUE(storage::writeGroupClipOrder(env().dataFolder, 0, 0, 1));
    writeClip(storage::clipboardClipPaths(0), "newest");
    writeClip(storage::clipboardClipPaths(1), "older");
    start();
    bulk().settings = {"{DOWN}", "DOWN ", 0};

    bulk().paste(header(GroupHeaderDrag));
    EXPECT_EQ(typed, (QStringList{"paste Apple", "{DOWN}", "paste mango", "{DOWN}", "paste zebra", "{DOWN}"}));

    typed.clear();
    DragRecord selection = header(GroupHeaderDrag);
    selection.marked = {};
    selection.selection = true;
    selection.mark({0, 5});
    bulk().paste(selection);
    EXPECT_EQ(typed, (QStringList{"paste mango", "{DOWN}", "paste zebra", "{DOWN}"}));

    typed.clear();
    bulk().paste(header(ClipboardHeaderDrag));
    EXPECT_EQ(typed, (QStringList{"paste newest", "{DOWN}", "paste older", "{DOWN}"}));
}

// "Using Last Spacing" pastes at once; "Choosing Spacing" asks first and keeps what the dialog
// leaves in force in Bulk.dat, also when it was cancelled (then nothing is pasted).
TEST_F(BulkPasteTest, DropAreasAndTheSpacingDialog)
{
    writeGroupClip(0, 0, 0, "one");
    writeGroupClip(0, 0, 1, "two");
    Edit &w = start();
    // The defaults of a first run: Enter Enter, written at start.
    EXPECT_EQ(bulk().settings, storage::BulkSettings::defaults());
    EXPECT_EQ(test::readFile(bulkFile()), storage::encodeBulkSettings(storage::BulkSettings::defaults(), false));
    int asked = 0;
    bool answer = true;
    bulk().chooseSpacing = [&](storage::BulkSettings &s) {
        ++asked;
        s = {"+{TAB}", "Shift+TAB ", 1};
        return answer;
    };

    DragDrop &drags = w.dragDrop();
    ASSERT_TRUE(drags.prepareDrag(GroupHeaderDrag, -1, Qt::LeftButton));
    drags.beginDrag();
    ASSERT_TRUE(drags.dropOn(w.controls.bulkDrop[1]));
    EXPECT_FALSE(drags.areasShown());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(typed, (QStringList{"paste one", "\r\r", "paste two", "\r\r"}));

    typed.clear();
    answer = false;
    ASSERT_TRUE(drags.prepareDrag(GroupHeaderDrag, -1, Qt::LeftButton));
    ASSERT_TRUE(drags.dropOn(w.controls.bulkDrop[0]));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(typed.isEmpty());
    const storage::BulkSettings chosen{"+{TAB}", "Shift+TAB ", 1};
    EXPECT_EQ(test::readFile(bulkFile()), storage::encodeBulkSettings(chosen));

    answer = true;
    ASSERT_TRUE(drags.prepareDrag(GroupHeaderDrag, -1, Qt::LeftButton));
    ASSERT_TRUE(drags.dropOn(w.controls.bulkDrop[0]));
    EXPECT_EQ(typed, (QStringList{"paste one", "+{TAB}", "paste two", "+{TAB}"}));
    EXPECT_TRUE(textOnlyWhileTyping);   // stripping on: text formats only
    EXPECT_FALSE(w.pasteEngine().TextOnlyPaste);

    // A single row without a selection takes no bulk paste drop.
    ASSERT_TRUE(drags.prepareDrag(GroupRowDrag, 0, Qt::LeftButton));
    EXPECT_FALSE(drags.dropOn(w.controls.bulkDrop[1]));
    EXPECT_FALSE(drags.dropOn(w.controls.singleColumnBulkDrop[1]));
}

// Escape held stops the bulk paste before the next clip; without a paste target nothing is
// placed and the user is told.
TEST_F(BulkPasteTest, EscapeStopsAndNoTargetTells)
{
    for (int slot = 0; slot < 4; ++slot)
        writeGroupClip(0, 0, slot, QStringLiteral("clip %1").arg(slot));
    Edit &w = start();
    bulk().settings = {"{TAB}", "TAB ", 0};
    bool escape = false;
    bulk().stopKeyHeld = [&] { return escape; };
    auto typeKeys = w.pasteEngine().sendKeys;
    w.pasteEngine().sendKeys = [&](const QString &keys, int16_t wait) {
        typeKeys(keys, wait);
        if (keys == "{TAB}" && typed.size() == 4)
            escape = true;   // pressed while the second clip's spacing is typed
    };
    EXPECT_EQ(bulk().paste(header(GroupHeaderDrag)), 2);
    EXPECT_EQ(typed, (QStringList{"paste clip 0", "{TAB}", "paste clip 1", "{TAB}"}));

    // The next bulk paste starts afresh once Escape is up.
    escape = false;
    typed.clear();
    w.setPasteTarget(0);
    fake.clipboard.setText("the user's own");
    EXPECT_EQ(bulk().paste(header(GroupHeaderDrag)), 0);
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(fake.clipboard.text(), "the user's own");
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains("no application to paste into"));
}

// In the single-column display a group header shows the single-column bulk paste areas, which
// take the drop.
TEST_F(BulkPasteTest, SingleColumnAreas)
{
    writeGroupClip(0, 0, 0, "alone");
    Edit &w = start();
    w.singleColumn().toggle(0);   // "Show this column only"
    DragDrop &drags = w.dragDrop();
    ASSERT_TRUE(drags.prepareDrag(GroupHeaderDrag, -1, Qt::LeftButton));
    drags.beginDrag();
    QWidget *area = w.controls.singleColumnBulkDrop[1];
    EXPECT_TRUE(w.rect().intersects(QRect(area->mapTo(&w, QPoint(0, 0)), area->size())));
    bulk().settings = {"{TAB}", "TAB ", 0};
    ASSERT_TRUE(drags.dropOn(area));
    EXPECT_EQ(typed, (QStringList{"paste alone", "{TAB}"}));
}

// A busy target asks for each clip seconds after its paste keystroke, and for two formats in
// a row (a GTK field asks for "text/plain;charset=utf-8", then for UTF8_STRING, and keeps the
// last answer): every clip waits for its whole read, so the target gets each clip and not the
// next one. A target that never reads costs the long wait once, not for every clip.
// A target that reads each pasted clip late: its requests come `readDelayMs` after each paste
// keystroke and `formatGapMs` later (the second one's answer is what it keeps), in the paste
// engine's time.
class LateReader {
public:
    LateReader(paste::PasteEngine &engine, platform::fake::FakeClipboard &clipboard, int readDelayMs)
        : engine_(engine), clipboard_(clipboard), readDelayMs_(readDelayMs), typeKeys_(engine.sendKeys)
    {
        clipboard_.requestsCounted = 0;
        engine.sendKeys = [this](const QString &keys, int16_t wait) {
            typeKeys_(keys, wait);
            if (keys == "^(v)" && readDelayMs_ >= 0) {
                requestsDue_.push_back({now + readDelayMs_, false});
                requestsDue_.push_back({now + readDelayMs_ + FormatGapMs, true});
            }
        };
        engine.wait = [this](int ms) { advance(ms); };
    }
    ~LateReader() { engine_.sendKeys = typeKeys_; }
    LateReader(const LateReader &) = delete;
    LateReader &operator=(const LateReader &) = delete;

    void advance(int ms)
    {
        now += ms;
        while (!requestsDue_.empty() && now >= requestsDue_.front().first) {
            if (requestsDue_.front().second)
                read << clipboard_.text();
            requestsDue_.pop_front();
            clipboard_.requestsCounted = *clipboard_.requestsCounted + 1;
        }
    }
    // Runs the target until it has made every request it is going to make.
    void finishReading()
    {
        if (!requestsDue_.empty())
            advance(requestsDue_.back().first - now);
    }

    static constexpr int FormatGapMs = 200;
    int now = 0;
    QStringList read;

private:
    paste::PasteEngine &engine_;
    platform::fake::FakeClipboard &clipboard_;
    int readDelayMs_;
    std::function<void(const QString &, int16_t)> typeKeys_;
    std::deque<std::pair<int, bool>> requestsDue_;   // when, and whether its answer is kept
};

TEST_F(BulkPasteTest, EachClipWaitsForTheTargetsReadUnlessTheTargetDoesNotRead)
{
    Edit &w = startWithThreeClipsAndTabSpacing();
    for (const int delay : {2500, 4000, -1}) {
        LateReader target(w.pasteEngine(), fake.clipboard, delay);
        EXPECT_EQ(bulk().paste(header(GroupHeaderDrag)), 3) << "read delay " << delay;
        if (delay >= 0) {
            EXPECT_EQ(target.read, (QStringList{"Ann", "Smith", "ann@example.org"})) << "read delay " << delay;
        } else {
            EXPECT_TRUE(target.read.isEmpty());
            EXPECT_LT(target.now, 5000 + 2 * 1000 + 3 * 1000) << "a target that does not read costs the long wait once";
        }
    }
}

// Where the desktop tells when the target is done reading, the next clip follows as soon as it
// is; where it cannot tell (a window that does not answer), the requests are left to settle.
// Either way every clip is read in order.
TEST_F(BulkPasteTest, TheDesktopTellingTheTargetIsDoneReadingSavesTheSettlingTime)
{
    Edit &w = startWithThreeClipsAndTabSpacing();
    std::map<bool, int> took;
    for (const bool desktopTells : {true, false}) {
        LateReader target(w.pasteEngine(), fake.clipboard, 500);
        int asked = 0;
        platform::installFocusedReaderWait([&](int) {
            ++asked;
            if (desktopTells)
                target.finishReading();
            return desktopTells;
        });
        EXPECT_EQ(bulk().paste(header(GroupHeaderDrag)), 3);
        platform::installFocusedReaderWait({});
        EXPECT_EQ(target.read, (QStringList{"Ann", "Smith", "ann@example.org"})) << "desktop tells: " << desktopTells;
        EXPECT_EQ(asked, 3) << "asked once a clip, after its first request";
        took[desktopTells] = target.now;
    }
    EXPECT_LE(took[true], took[false] - 3 * 250) << "no settling time once the desktop said the target is done";
}
