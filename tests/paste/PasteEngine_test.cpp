// The paste engine over the fake desktop: what lands on the clipboard, which window is
// activated, which keystrokes are typed, the picture copy and the word processor's files.
#include "capture/CaptureTestSupport.h"
#include "paste/ContentActions.h"
#include "paste/PasteEngine.h"
#include "paste/PasteKeystroke.h"
#include "platform/ClipboardMapping.h"
#include "platform/ImageLib.h"
#include "storage/ClipFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::paste {
namespace {

using platform::FormatId;
using storage::FormatEntry;

// The window id the fake host reports as the paste target; tests compare activated windows against
// it and key the fake window classes by it, while setting host.target to 0 stands for having no
// target at all.
constexpr platform::WindowId Target = 4242;

// Records each host callback instead of acting on it, so tests can assert the order of busy
// pointers, monitor stops and starts, and minimising that the engine drives.
struct FakeHost : PasteHost {
    platform::WindowId pasteTarget() override { return target; }
    // Each paste shows as an on/off pair here; the first test never clears this, so it sees one
    // pair per case.
    void setBusyPointer(bool on) override { pointers.push_back(on); }
    // A ClickPaste that runs leaves "stop" then "start"; a request that is dropped leaves the list
    // empty.
    void stopMonitor() override { monitor.push_back("stop"); }
    void startMonitor() override { monitor.push_back("start"); }
    bool singleColumnDisplay() override { return singleColumn; }
    void minimiseWindow() override { ++minimised; }

    platform::WindowId target = Target;
    std::vector<bool> pointers;
    std::vector<std::string> monitor;
    // When true, the window is not minimised after pasting, even with MinimizeAfterPasting set.
    bool singleColumn = false;
    int minimised = 0;
};

// Builds on CaptureTest's fake desktop and settings, and swaps the engine's keystroke, wait and
// event hooks for recorders so a paste runs without a real display.
class PasteEngineTest : public test::CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // A zero wait argument marks a keystroke sent without waiting; the suffix lets
        // expectations tell it apart, as with the TAB that ends a form-fill paste.
        engine.sendKeys = [this](const QString &keys, int16_t w) {
            sent.push_back(keys + (w ? "" : " (no wait)"));
        };
        // Each delay is recorded and then onWait runs, which is how tests act in the middle of a
        // paste: releasing Alt, giving up a wait or sending a second request.
        engine.wait = [this](int ms) {
            waits.push_back(ms);
            if (onWait)
                onWait();
        };
        // No event loop runs in these tests, so pumping events does nothing.
        engine.processEvents = [] {};
        // A ReduceUnits of 2 means no reduction, as the picture test's last case shows, so picture
        // copies keep their width unless a test changes it.
        settings().ReduceUnits = 2;
    }

    // Writes a clip as a list of format entries, with an optional tail, into the data folder; a
    // failed write is recorded but the path is still returned.
    QString writeA(const QString &name, const std::vector<FormatEntry> &entries,
                   const std::optional<storage::DataTail> &tail = std::nullopt)
    {
        const QString p = env().dataFolder + name;
        EXPECT_TRUE(storage::writeLayoutA(p, entries, tail));
        return p;
    }
    // The second layout holds text only; pasting it places CF_TEXT with a trailing NUL, so "hello"
    // arrives as 6 bytes.
    QString writeB(const QString &name, const QByteArray &text)
    {
        const QString p = env().dataFolder + name;
        EXPECT_TRUE(storage::writeLayoutB(p, text));
        return p;
    }
    platform::fake::FakeClipboard &cb() { return fake.clipboard; }
    // Lists placed formats in clipboard order, leaving out the two marking formats, so
    // expectations name only the clip's own content.
    std::vector<FormatId> placedIds()
    {
        std::vector<FormatId> ids;
        for (const auto &e : cb().entries)
            if (e.id != env().ownFormat && e.id != env().secondFormat)
                ids.push_back(e.id);
        return ids;
    }
    QByteArray placed(FormatId id) { return cb().data(id).value_or("<none>"); }
    // The engine's marks after placing a clip: both of the application's own formats hold "ok".
    bool markedTwice() { return placed(env().ownFormat) == "ok" && placed(env().secondFormat) == "ok"; }
    // Same size gives the same bytes, so a placed format 8 can be compared with a freshly built
    // picture.
    static QByteArray dib(int w, int h)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(qRgb(200, 30, 40));
        return platform::mapping::imageToDib(picture);
    }
    // Picture copies are named OL<n>.jpg; sorted by name, "OL1.jpg" comes before "OL100.jpg"
    // because '.' sorts before '0'.
    QStringList olFiles() { return QDir(env().dataFolder).entryList({"OL*.jpg"}, QDir::Files, QDir::Name); }

    FakeHost host;
    // Holds a reference to host, which is declared first and so is constructed before the engine.
    PasteEngine engine{host};
    std::vector<QString> sent;
    std::vector<int> waits;
    std::function<void()> onWait;
};

// ---- placing, marking and typing ----

TEST_F(PasteEngineTest, TextClipIsPlacedMarkedAndPastedByTheChosenMethod)
{
    const QString file = writeB("text.img", "hello");
    // Method 0 types Ctrl+V and method 1 Shift+Insert; with neither PasteDirect nor PasteForced
    // nothing is typed, though the clip is still placed and the target still activated.
    struct Case {
        int method;
        bool direct, forced;
        std::vector<QString> keys;
    } cases[] = {
        {0, true, false, {"^(v)"}},
        {1, true, false, {"+{INSERT}"}},
        {0, false, true, {"^(v)"}},
        {0, false, false, {}},
    };
    // The engine and recorders outlast each case, so they are cleared here; host.pointers is not,
    // which lets the final check see all four pairs.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " direct " << c.direct << " forced " << c.forced);
        sent.clear();
        waits.clear();
        fake.windows.activated.clear();
        settings().PasteMethod = int16_t(c.method);
        engine.PasteDirect = c.direct;
        engine.PasteForced = c.forced;
        engine.PasteClip(file);
        EXPECT_EQ(placedIds(), std::vector<FormatId>{platform::CF_TEXT});
        EXPECT_EQ(placed(platform::CF_TEXT), QByteArray("hello\0", 6));
        EXPECT_TRUE(markedTwice());
        EXPECT_EQ(fake.windows.activated, std::vector<platform::WindowId>{Target});
        // A single 200 ms wait follows activating the target, even in the case where no keystroke
        // comes after it.
        EXPECT_EQ(waits, std::vector<int>{200});
        EXPECT_EQ(sent, c.keys);
        // The engine clears PasteForced after each paste, so a forced paste applies once.
        EXPECT_FALSE(engine.PasteForced);
        EXPECT_FALSE(engine.PasteBusy);
    }
    EXPECT_EQ(host.pointers, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(PasteEngineTest, NothingHappensWhileAPasteRunsOrForAMissingOrDamagedFile)
{
    // Setting text first gives a baseline change count; any placement during the rest of the test
    // would raise it.
    cb().setText("before");
    const int changes = cb().changeCount;
    engine.PasteDirect = true;

    // With PasteBusy set by hand, both PasteClip and ClickPaste return without acting and leave
    // the flag as it was.
    engine.PasteBusy = true;
    engine.PasteClip(writeB("text.img", "hello"));
    engine.ClickPaste(writeB("text.img", "hello"), Qt::NoModifier);
    EXPECT_TRUE(engine.PasteBusy);
    engine.PasteBusy = false;

    // A missing file and one whose bytes don't read as a clip both leave the clipboard, keys,
    // windows and monitor untouched, and PasteBusy stays false.
    engine.PasteClip(env().dataFolder + "missing.img");
    EXPECT_FALSE(QFileInfo::exists(env().dataFolder + "missing.img"));   // not created by reading
    test::writeFile(env().dataFolder + "damaged.img", QByteArray("\xff\xff\xff\xff\x05\x00\x00\x00\x01", 9));
    engine.PasteClip(env().dataFolder + "damaged.img");

    EXPECT_EQ(cb().changeCount, changes);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(fake.windows.activated.empty());
    EXPECT_TRUE(host.monitor.empty());
    EXPECT_FALSE(engine.PasteBusy);
}

TEST_F(PasteEngineTest, WithoutATargetTheClipStaysOnTheClipboardAndNothingIsTyped)
{
    // With no target the clip is placed and marked, but there is no wait and nothing is typed.
    host.target = 0;
    engine.PasteDirect = true;
    engine.PasteClip(writeB("text.img", "hello"));
    EXPECT_EQ(placedIds(), std::vector<FormatId>{platform::CF_TEXT});
    EXPECT_TRUE(markedTwice());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(waits.empty());
    EXPECT_FALSE(engine.PasteBusy);
}

// The office object's two formats are placed only together; with either alone both are dropped,
// while the text entry is still placed.
TEST_F(PasteEngineTest, AnOfficeObjectIsPlacedOnlyWithBothItsDescriptorAndItsSource)
{
    const QString descriptor = "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object "
                               "Descriptor (XML)\";classname=\"8BC6B165\";typename=\"calc8\"";
    const QString source = "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"";
    const FormatEntry text{1, "", QByteArray("16\0", 3)};
    const struct {
        const char *what;
        std::vector<FormatEntry> stored;
        bool objectPlaced;
    } cases[] = {
        {"both parts", {text, {0xC001, descriptor, "d"}, {0xC002, source, "s"}}, true},
        {"the source alone, as older clips hold it", {text, {0xC002, source, "s"}}, false},
        {"the descriptor alone", {{0xC001, descriptor, "d"}, text}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        engine.PasteClip(writeA("office.img", c.stored));
        // Registering the names after the paste returns the ids the engine placed them under, so
        // these checks find the same formats.
        const FormatId d = cb().registerFormat(descriptor), s = cb().registerFormat(source);
        EXPECT_EQ(placed(platform::CF_TEXT), QByteArray("16\0", 3));
        EXPECT_EQ(placed(d), c.objectPlaced ? QByteArray("d") : QByteArray("<none>"));
        EXPECT_EQ(placed(s), c.objectPlaced ? QByteArray("s") : QByteArray("<none>"));
    }
}

// Stored ids come from the session that saved the clip, so named formats are looked up by name
// again; the embedding formats listed here are dropped, and %ROOTDIR% in the HTML becomes the
// profile folder.
TEST_F(PasteEngineTest, EntriesAreChosenAndNamedFormatsRegisteredAgain)
{
    const FormatId custom = cb().registerFormat("Custom Stuff");
    const FormatId html = env().htmlFormat;
    const QByteArray htmlData = "Version:0.9\r\n<img src=\"file:///%ROOTDIR%/pic.png\">";
    const std::vector<FormatEntry> entries = {
        {1, "", QByteArray("text\0", 5)},
        {13, "", QByteArray("t\0e\0\0\0", 6)},
        {0xC0FF, "Rich Text Format", "{\\rtf1}"},   // id of another session: registered anew
        {0xC001, "Custom Stuff", "x"},
        {0xC002, "Embed Source", "e"},
        {0xC003, "Native", "n"},
        {0xC004, "Link Source", "l"},
        {0xC005, "Object Descriptor", "o"},
        {0xC006, "OLE Private Data", "p"},
        {0xC007, "HTML Format", htmlData},
    };
    const QString file = writeA("a.img", entries, storage::DataTail{});
    engine.PasteClip(file);

    const FormatId rtf = cb().registerFormat("Rich Text Format");
    // Placement follows the stored order; "Custom Stuff", stored as 0xC001, lands under the id
    // registered at the start of the test.
    EXPECT_EQ(placedIds(), (std::vector<FormatId>{1, 13, rtf, custom, html}));
    EXPECT_EQ(placed(rtf), "{\\rtf1}");
    EXPECT_EQ(placed(html), "Version:0.9\r\n<img src=\"file:///" + env().profileFolder.toUtf8() + "/pic.png\">");
    EXPECT_TRUE(markedTwice());

    EXPECT_TRUE(embeddingFormat("Ole2Link"));
    EXPECT_TRUE(embeddingFormat("ObjectLink"));
    // Only a name with "OLE " and its blank counts, so "OLEX" is not treated as an embedding
    // format.
    EXPECT_FALSE(embeddingFormat("OLEX"));   // "OLE " needs its blank
    EXPECT_FALSE(embeddingFormat("Rich Text Format"));
}

TEST_F(PasteEngineTest, TextOnlyPastePlacesOnlyTheTextFormats)
{
    // Text-only placing keeps formats 1 and 7 here and drops 13 and the HTML.
    engine.PasteDirect = true;
    engine.TextOnlyPaste = true;
    engine.PasteClip(writeA("t.img", {{1, "", QByteArray("a\0", 2)}, {13, "", QByteArray("a\0\0\0", 4)},
                                       {7, "", QByteArray("a\0", 2)}, {0xC001, "HTML Format", "<b>a</b>"}}));
    EXPECT_EQ(placedIds(), (std::vector<FormatId>{1, 7}));

    // A clip without text leaves the marks alone, and the keystroke still follows.
    sent.clear();
    // Under text-only paste no picture copy is written either, as olFiles shows.
    engine.PasteClip(writeA("p.img", {{8, "", dib(4, 4)}, {0xC001, "HTML Format", "<img>"}}));
    EXPECT_TRUE(placedIds().empty());
    EXPECT_TRUE(markedTwice());
    EXPECT_TRUE(olFiles().isEmpty());
    EXPECT_EQ(sent, std::vector<QString>{"^(v)"});
}

// With FileFolderClips off or CompactDisplay on, a file copy is cut to its text formats 13 and 1;
// otherwise all its entries are placed, with the named ones registered again.
TEST_F(PasteEngineTest, FileListsPasteAsTextWhenFileClipsAreOffOrInTheCompactDisplay)
{
    const FormatId effect = cb().registerFormat("Preferred DropEffect");
    const FormatId fileNameW = cb().registerFormat("FileNameW");
    const std::vector<FormatEntry> shell = {
        {13, "", QByteArray("a\0\0\0", 4)}, {0xC010, "Shell IDList Array", "ids"}, {15, "", "drop"},
        {0xC011, "FileNameW", "f"},         {1, "", QByteArray("a\0", 2)},          {0xC012, "Preferred DropEffect", "5"},
    };
    // This desktop's file copy has no IDList: the file list (15) itself marks it.
    const std::vector<FormatEntry> desktop = {
        {13, "", QByteArray("a\0\0\0", 4)}, {15, "", "drop"}, {0xC011, "FileNameW", "f"}, {1, "", QByteArray("a\0", 2)},
    };
    // Entries refer to the vectors above, which outlive the case table.
    struct Case {
        const char *what;
        int16_t fileClips, compact;
        const std::vector<FormatEntry> &entries;
        std::vector<FormatId> expected;
    } cases[] = {
        {"file clips off", 0, 0, shell, {13, 1}},
        {"compact display", 1, 1, shell, {13, 1}},
        {"file clips on", 1, 0, shell, {13, cb().registerFormat("Shell IDList Array"), 15, fileNameW, 1, effect}},
        {"desktop file list, file clips off", 0, 0, desktop, {13, 1}},
        {"desktop file list, file clips on", 1, 0, desktop, {13, 15, fileNameW, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings().FileFolderClips = c.fileClips;
        settings().CompactDisplay = c.compact;
        engine.PasteClip(writeA("files.img", c.entries));
        EXPECT_EQ(placedIds(), c.expected);
    }
}

// The window's class names choose the keystroke: xterm and urxvt get Shift+Insert through the
// primary selection, the other terminals listed get Ctrl+Shift+V, and any other window keeps the
// Paste Method, with names matched whole, not by containment.
TEST(PasteKeystroke, TerminalsGetTheirOwnPasteKeystroke)
{
    struct Case {
        QStringList windowClass;
        int pasteMethod;
        QString keys;
        bool viaPrimary;
    } cases[] = {
        {{"xterm", "XTerm"}, 0, "+{INSERT}", true},
        {{"urxvt", "URxvt"}, 1, "+{INSERT}", true},
        {{"gnome-terminal-server", "Gnome-terminal"}, 0, "^+(v)", false},
        {{"konsole", "konsole"}, 1, "^+(v)", false},
        {{"Alacritty", "Alacritty"}, 0, "^+(v)", false},
        {{"st-256color", "st-256color"}, 0, "^+(v)", false},
        {{"xfce4-terminal", "Xfce4-terminal"}, 0, "^+(v)", false},
        // Other windows keep the Paste Method; a name that only contains a terminal's is not one.
        {{"gedit", "Gedit"}, 0, "^(v)", false},
        {{"gedit", "Gedit"}, 1, "+{INSERT}", false},
        {{"xtermish", "Xtermish"}, 0, "^(v)", false},
        {{}, 1, "+{INSERT}", false},
    };
    for (const Case &c : cases) {
        const PasteKeystroke got = pasteKeystrokeFor(c.windowClass, c.pasteMethod);
        EXPECT_EQ(got.keys, c.keys) << c.windowClass.join(' ').toStdString();
        EXPECT_EQ(got.viaPrimary, c.viaPrimary) << c.windowClass.join(' ').toStdString();
    }
}

// For a terminal that pastes from primary, the clip's text is set as primary before the keystroke
// and the earlier primary is restored afterwards, or cleared when there was none; other windows
// never touch primary.
TEST_F(PasteEngineTest, ATerminalThatPastesPrimaryGetsTheClipThereAndPrimaryBackAfterwards)
{
    const QString file = writeB("t.img", "ls -l");
    struct Case {
        QStringList windowClass;
        std::optional<QString> primaryBefore;
        QString keys;
        std::vector<std::optional<QString>> primarySets;
    } cases[] = {
        {{"xterm", "XTerm"}, QString("selected words"), "+{INSERT}", {QString("ls -l"), QString("selected words")}},
        {{"urxvt", "URxvt"}, std::nullopt, "+{INSERT}", {QString("ls -l"), std::nullopt}},
        {{"konsole", "konsole"}, QString("selected words"), "^+(v)", {}},
        {{"gedit", "Gedit"}, QString("selected words"), "^(v)", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowClass.join(' ').toStdString());
        sent.clear();
        // Classes are keyed by Target, the window the engine activates and asks about.
        fake.windows.classes[Target] = c.windowClass;
        cb().primary = c.primaryBefore;
        cb().primarySets.clear();
        std::optional<QString> primaryAtTheKeystroke;
        // Replaced per case to record primary at the moment of the keystroke, which shows the clip
        // was put there before typing and restored only after.
        engine.sendKeys = [&](const QString &keys, int16_t) {
            sent.push_back(keys);
            primaryAtTheKeystroke = cb().primary;
        };
        engine.ClickPaste(file, Qt::NoModifier);
        EXPECT_EQ(sent, std::vector<QString>{c.keys});
        EXPECT_EQ(cb().primarySets, c.primarySets);
        EXPECT_EQ(cb().primary, c.primaryBefore);
        if (!c.primarySets.empty()) {
            EXPECT_EQ(primaryAtTheKeystroke, QString("ls -l"));
        }
    }
}

// Form fill selects the field's content from HOME to END and erases it, pastes, then sends TAB
// without waiting; MinimizeAfterPasting is ignored here.
TEST_F(PasteEngineTest, FormFillEmptiesTheFieldPastesAndMovesOnWithoutMinimising)
{
    settings().MinimizeAfterPasting = 1;
    engine.FormFillPaste = true;
    engine.ClickPaste(writeB("t.img", "x"), Qt::NoModifier);
    EXPECT_EQ(sent, (std::vector<QString>{"{HOME}", "+{END}", "{BACKSPACE}", "^(v)", "{TAB} (no wait)"}));
    EXPECT_EQ(host.minimised, 0);
}

// ---- ClickPaste ----

TEST_F(PasteEngineTest, PasteModeAndAltDecideWhetherTheKeystrokeFollows)
{
    // In mode 0 the keystroke follows unless Alt is held without Shift; in mode 1 it follows only
    // from an Alt-click once Alt is released, and in every case the monitor is stopped and started
    // and the clip marked.
    const QString file = writeB("t.img", "x");
    struct Case {
        int16_t mode;
        Qt::KeyboardModifiers shift;
        bool pastes;
    } cases[] = {
        {0, Qt::NoModifier, true},
        {0, Qt::AltModifier, false},
        {0, Qt::AltModifier | Qt::ShiftModifier, true},
        {0, Qt::ControlModifier, true},
        {1, Qt::NoModifier, false},
        {1, Qt::ShiftModifier, false},
        {1, Qt::AltModifier | Qt::ControlModifier, false},
        {1, Qt::AltModifier, true},   // once Alt is released
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " shift " << int(c.shift));
        sent.clear();
        host.monitor.clear();
        settings().PasteMode = c.mode;
        // The first wait reports Alt released, so a pending Alt wait ends at once.
        onWait = [this] { engine.altReleased(); };
        engine.ClickPaste(file, c.shift);
        EXPECT_EQ(sent, c.pastes ? std::vector<QString>{"^(v)"} : std::vector<QString>{});
        EXPECT_EQ(host.monitor, (std::vector<std::string>{"stop", "start"}));
        EXPECT_TRUE(markedTwice());
    }
}

TEST_F(PasteEngineTest, APastingKeyWithCtrlAlonePastesTextOnly)
{
    // Ctrl alone makes PastingKey a text-only paste for that one request; Ctrl with Shift, or no
    // modifier, places every format.
    const QString file = writeA("t.img", {{1, "", QByteArray("a\0", 2)}, {0xC001, "HTML Format", "<b>a</b>"}});
    struct Case {
        Qt::KeyboardModifiers shift;
        std::vector<FormatId> expected;
    } cases[] = {
        {Qt::ControlModifier, {1}},
        {Qt::NoModifier, {1, env().htmlFormat}},
        {Qt::ControlModifier | Qt::ShiftModifier, {1, env().htmlFormat}},
    };
    for (const Case &c : cases) {
        engine.PastingKey(file, c.shift);
        EXPECT_EQ(placedIds(), c.expected) << int(c.shift);
        EXPECT_FALSE(engine.TextOnlyPaste);
    }
    // Each case types one keystroke, so three in all.
    EXPECT_EQ(sent.size(), 3u);
}

// A second Alt-click during the first one's wait replaces the pending clip; one keystroke follows
// the release, the monitor cycles once and the Alt-wait counters end at zero.
TEST_F(PasteEngineTest, TwoAltClicksBeforeTheReleasePasteTheSecondClipOnce)
{
    settings().PasteMode = 1;
    const QString first = writeB("first.img", "first");
    const QString second = writeB("second.img", "second");
    int waitsSeen = 0;
    // The first wait belongs to the first click, so the second click starts inside it; the next
    // wait reports Alt released.
    onWait = [&] {
        ++waitsSeen;
        if (waitsSeen == 1)
            engine.ClickPaste(second, Qt::AltModifier);   // the second click, while the first waits
        else if (waitsSeen == 2)
            engine.altReleased();
    };
    engine.ClickPaste(first, Qt::AltModifier);

    EXPECT_EQ(placed(platform::CF_TEXT), QByteArray("second\0", 7));
    EXPECT_EQ(sent, std::vector<QString>{"^(v)"});
    EXPECT_EQ(host.monitor, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(engine.AltWaitCount, 0);
    EXPECT_EQ(engine.AltWaitLatest, 0);
    EXPECT_FALSE(engine.AltWaitPending);
}

// An Alt wait that is given up, or that reaches its limit, ends with nothing placed, typed or
// monitored and every counter reset, and the next Alt-click still works.
TEST_F(PasteEngineTest, AnAltWaitEndsWhenGivenUpOrAfterItsLimit)
{
    settings().PasteMode = 1;
    const QString file = writeB("t.img", "x");
    struct Case {
        const char *what;
        std::function<void()> onWait;
        // Expected wait steps: one when given up at once, or the limit divided by the step when
        // Alt's release never comes.
        size_t waits;
    } cases[] = {
        {"given up (focus lost, window closed, application quitting)", [this] { engine.abandonAltWaits(); }, 1},
        {"Alt's release never comes", nullptr, size_t(PasteEngine::AltWaitLimitMs / PasteEngine::AltWaitStepMs)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        waits.clear();
        onWait = c.onWait;
        engine.ClickPaste(file, Qt::AltModifier);
        EXPECT_EQ(waits.size(), c.waits);
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(cb().entries.empty());   // nothing was placed
        EXPECT_TRUE(host.monitor.empty());
        EXPECT_FALSE(engine.AltWaitPending);
        EXPECT_EQ(engine.AltWaitCount, 0);
        EXPECT_EQ(engine.AltWaitLatest, 0);
    }
    // The next Alt-click waits and pastes as before.
    waits.clear();
    // Releasing Alt at the first wait lets this click finish and paste.
    onWait = [this] { engine.altReleased(); };
    engine.ClickPaste(file, Qt::AltModifier);
    EXPECT_EQ(sent, std::vector<QString>{"^(v)"});
}

// Requests arriving while a form-fill paste waits are dropped entirely: the clipboard keeps
// "field", only one form fill's keys are typed, and neither flag is left set.
TEST_F(PasteEngineTest, ARequestDuringAPasteIsIgnoredWhole)
{
    settings().MinimizeAfterPasting = 1;
    const QString field = writeB("field.img", "field");
    const QString other = writeA("other.img", {{1, "", QByteArray("o\0", 2)}});
    bool asked = false;
    // The asked guard makes the nested requests happen once, not again at each later wait.
    onWait = [&] {   // the first paste waits after activating the target
        if (asked)
            return;
        asked = true;
        pasteAsText(engine, other);
        pasteIntoFormField(engine, other);
        engine.PastingKey(other, Qt::ControlModifier);
    };
    pasteIntoFormField(engine, field);
    EXPECT_TRUE(asked);
    EXPECT_EQ(placed(platform::CF_TEXT), QByteArray("field\0", 6));
    EXPECT_EQ(sent, (std::vector<QString>{"{HOME}", "+{END}", "{BACKSPACE}", "^(v)", "{TAB} (no wait)"}));
    EXPECT_EQ(host.minimised, 0);
    EXPECT_FALSE(engine.FormFillPaste);
    EXPECT_FALSE(engine.TextOnlyPaste);
}

TEST_F(PasteEngineTest, TheWindowIsMinimisedAfterPastingOnlyWhenTheSettingsAskForIt)
{
    const QString file = writeB("t.img", "x");
    struct Case {
        int16_t minimise;
        bool singleColumn;
        bool expected;
    } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    for (const Case &c : cases) {
        host.minimised = 0;
        host.singleColumn = c.singleColumn;
        settings().MinimizeAfterPasting = c.minimise;
        engine.ClickPaste(file, Qt::NoModifier);
        EXPECT_EQ(host.minimised, c.expected ? 1 : 0) << c.minimise << c.singleColumn;
    }
}

// ---- the picture copy ----

TEST_F(PasteEngineTest, PictureCopyIsReducedToTheWidthLimit)
{
    // With ReduceUnits 0 and a 5 in width, a 482 px picture becomes 480 px whether twips per pixel
    // is 15 or 12, a 481 px one is kept as it is, and units 2 leaves even 900 px untouched.
    struct Case {
        const char *what;
        int16_t units;
        float width;
        double tpp;
        int pictureWidth;
        int expectedWidth;
    } cases[] = {
        {"481 px at 5 in", 0, 5.0f, 15, 481, 481},
        {"482 px at 5 in", 0, 5.0f, 15, 482, 480},
        {"482 px at 5 in, 12 twips per pixel", 0, 5.0f, 12, 482, 480},
        {"no reduction", 2, 5.0f, 15, 900, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings().ReduceUnits = c.units;
        settings().ReduceWidth = c.width;
        env().twipsPerPixel = c.tpp;
        // The counter is raised before naming, so starting from 0 each case's copy is OL1.jpg.
        settings().ImageFileCounter = 0;
        engine.PasteClip(writeA("pic.img", {{8, "", dib(c.pictureWidth, 10)}}));

        const QString jpeg = env().dataFolder + "OL1.jpg";
        const QByteArray bytes = test::readFile(jpeg);
        // The copy starts with the JPEG start-of-image marker.
        EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));
        EXPECT_EQ(platform::decodeImage(bytes).width(), c.expectedWidth);
        // The clipboard keeps the full picture, and gets the fragment showing the copy.
        EXPECT_EQ(placed(8), dib(c.pictureWidth, 10));
        // The added HTML fragment points at the copy with its reduced width, and Temp.htm names
        // the copy as well.
        const auto fragment = platform::mapping::parseHtmlFormat(placed(env().htmlFormat));
        ASSERT_TRUE(fragment.valid);
        EXPECT_TRUE(fragment.fragment.contains(" src=\"" + jpeg.toUtf8() + "\" width=" +
                                               QByteArray::number(c.expectedWidth) + ">"));
        EXPECT_TRUE(test::readFile(env().dataFolder + "Temp.htm").contains(jpeg.toUtf8()));
        EXPECT_TRUE(markedTwice());
    }
}

TEST_F(PasteEngineTest, AClipWithHtmlGetsNoAddedFragmentButItsPictureIsCopied)
{
    // When a clip already has HTML it is served unchanged; the picture is still copied to OL1.jpg,
    // but no Temp.htm is written.
    const QByteArray html = "Version:0.9\r\nStartHTML:-1\r\n<b>own</b>";
    engine.PasteClip(writeA("h.img", {{8, "", dib(20, 10)}, {0xC001, "HTML Format", html}}, storage::DataTail{}));
    EXPECT_EQ(placed(env().htmlFormat), html);
    EXPECT_EQ(olFiles(), QStringList{"OL1.jpg"});
    EXPECT_FALSE(QFileInfo::exists(env().dataFolder + "Temp.htm"));
}

// When a browser's HTML holds only a single picture, wrapped at most in a meta tag or fragment
// markers, it is served with the own copy's fragment; words, a second picture or a link keep the
// original HTML.
TEST_F(PasteEngineTest, AWebPagesPictureIsServedWithItsOwnCopyNotTheLinkToThePage)
{
    const struct {
        const char *what;
        QByteArray html;   // as a browser offers it; the clip holds its HTML Format after the picture
        bool ownCopy;      // served with the fragment of the picture's copy instead
    } cases[] = {
        {"Firefox's Copy Image",
         "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><img src=\"http://example.org/p.png\" "
         "width=\"400\" height=\"300\">",
         true},
        {"a fragment between markers",
         "<html><body>\r\n<!--StartFragment--><IMG SRC='https://example.org/a.png'/><!--EndFragment-->\r\n</body></html>",
         true},
        {"words beside the picture", "<p>See <img src=\"http://example.org/p.png\"> here</p>", false},
        {"two pictures", "<img src=\"http://example.org/1.png\"><img src=\"http://example.org/2.png\">", false},
        {"a picture that is a link", "<a href=\"http://example.org/\"><img src=\"http://example.org/p.png\"></a>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Wraps the browser's HTML into a clipboard HTML Format block, as a clip would hold it.
        const QByteArray block = platform::mapping::buildHtmlFormat(c.html);
        engine.PasteClip(writeA("web.img", {{8, "", dib(40, 30)}, {0xC001, "HTML Format", block}}));
        const QByteArray served = placed(env().htmlFormat);
        EXPECT_EQ(served.contains("example.org"), !c.ownCopy) << served.constData();
        EXPECT_EQ(served.contains(".jpg"), c.ownCopy) << served.constData();
        EXPECT_EQ(placed(8), dib(40, 30)) << "the picture is served either way";
    }
    // Without the picture the HTML is all the clip has.
    const QByteArray alone = platform::mapping::buildHtmlFormat("<img src=\"http://example.org/p.png\">");
    // With no picture entry there is nothing to copy, so the HTML is served as stored.
    engine.PasteClip(writeA("html.img", {{0xC001, "HTML Format", alone}}));
    EXPECT_EQ(placed(env().htmlFormat), alone);
}

TEST_F(PasteEngineTest, TheCounterWrapsFromOneHundredToOneAndIsStored)
{
    // From 99 the first paste raises the counter to 100 and writes OL100.jpg; the second wraps it
    // to 1 and writes OL1.jpg.
    settings().ImageFileCounter = 99;
    const QString file = writeA("pic.img", {{8, "", dib(8, 8)}});
    engine.PasteClip(file);
    engine.PasteClip(file);
    EXPECT_EQ(olFiles(), (QStringList{"OL1.jpg", "OL100.jpg"}));
    EXPECT_EQ(settings().ImageFileCounter, 1);
    // Defaults replace the settings before reading them back, so the 1 read here must have been
    // stored.
    settings() = Settings();
    readSettings();
    EXPECT_EQ(settings().ImageFileCounter, 1);
}

// ---- the word processor's files ----

// The system's temporary folder is "tmp" of the test's home (the profile folder), so the rest
// of the home lies outside it, as on a real desktop.
class RestoreWordFilesTest : public PasteEngineTest {
protected:
    void SetUp() override
    {
        PasteEngineTest::SetUp();
        // Set up after the base fixture, so the profile folder that path() builds on already
        // exists.
        temp.emplace(path("tmp"));
    }
    // A clip whose HTML names a file below tmp/w and whose tail carries the attachments to
    // recreate, each as a path starting with %ROOTDIR%, which is the home here, and its bytes.
    QString writeWordClip(const std::vector<storage::Attachment> &files)
    {
        return writeA("w.img", {{0xC001, "HTML Format", "<img src=\"file:///%ROOTDIR%/tmp/w/a.png\">"}},
                      storage::DataTail{storage::DataTail::Attachments, files});
    }
    // Uses lstat, so a link reports its own mode rather than its target's; a missing file gives 0.
    static unsigned mode(const QString &file)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::optional<test::ScopedTempPath> temp;
};

TEST_F(RestoreWordFilesTest, FilesAreRecreatedBelowTheTemporaryFolderForTheUserAlone)
{
    // Files are recreated below tmp with mode 0600 and any folders made for them with 0700.
    QDir().mkpath(path("tmp/w"));
    test::writeFile(path("tmp/w/b.xml"), "an older list");
    // The older file starts readable by others, so the 0600 check below shows it was replaced by a
    // private file.
    QFile::setPermissions(path("tmp/w/b.xml"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QString file = writeWordClip({{"%ROOTDIR%/tmp/w/sub/a.png", "AAA"}, {"%ROOTDIR%/tmp/w/sub/b.xml", "BB"}});
    engine.PasteClip(file);
    EXPECT_EQ(test::readFile(path("tmp/w/sub/a.png")), "AAA");
    EXPECT_EQ(test::readFile(path("tmp/w/sub/b.xml")), "BB");
    EXPECT_EQ(mode(path("tmp/w/sub/a.png")), 0600u);
    EXPECT_EQ(mode(path("tmp/w/sub")), 0700u);

    // An older file of the user is replaced by a private one.
    EXPECT_EQ(RestoreWordFiles(writeWordClip({{"%ROOTDIR%/tmp/w/b.xml", "new"}})), 1);
    EXPECT_EQ(test::readFile(path("tmp/w/b.xml")), "new");
    EXPECT_EQ(mode(path("tmp/w/b.xml")), 0600u);
}

// A paste writes nothing outside the temporary folder: a crafted data file naming the shell's
// start-up file or a key leaves them untouched; the clip's content is still placed.
TEST_F(RestoreWordFilesTest, NothingIsWrittenOutsideTheTemporaryFolderOrThroughLinks)
{
    const QDir outside(path("outside"));   // beside the temporary folder, not in it
    QDir().mkpath(outside.path());
    test::writeFile(path(".bashrc"), "# the user's own\n");
    QDir().mkpath(path(".ssh"));
    test::writeFile(path(".ssh/id_ed25519"), "KEY");
    QDir().mkpath(path("tmp/w"));
    // One link points at the outside folder, the other at a file there that doesn't exist yet, so
    // writing through either would show up in the outside folder.
    ASSERT_TRUE(QFile::link(outside.path(), path("tmp/linked")));
    ASSERT_TRUE(QFile::link(outside.path() + "/victim", path("tmp/w/link.png")));

    // Each case is refused: a path outside tmp, a file directly in tmp, a ".." climb, an absolute
    // path, a folder link or a file link; when a later file goes elsewhere or through a link, only
    // the first file is written.
    struct Case {
        const char *what;
        std::vector<storage::Attachment> files;
        QStringList written;   // relative to the home
    } cases[] = {
        {"the shell's start-up file", {{"%ROOTDIR%/.bashrc", "rm -rf ~"}}, {}},
        {"a key, as a path of the profile folder", {{"%ROOTDIR%/.ssh/id_ed25519", "OLD KEY"}}, {}},
        {"the temporary folder itself", {{"%ROOTDIR%/tmp/x.png", "X"}}, {}},
        {"up and out", {{"%ROOTDIR%/tmp/w/../../.bashrc", "X"}}, {}},
        {"absolute path elsewhere", {{outside.path() + "/x.png", "X"}}, {}},
        {"a folder link below the temporary folder", {{"%ROOTDIR%/tmp/linked/x.png", "X"}}, {}},
        {"a link at the file itself", {{"%ROOTDIR%/tmp/w/ok.png", "O"}, {"%ROOTDIR%/tmp/w/link.png", "X"}},
         {"tmp/w/ok.png"}},
        {"another folder than the first's", {{"%ROOTDIR%/tmp/w/ok.png", "O"}, {"%ROOTDIR%/tmp/other/x.png", "X"}},
         {"tmp/w/ok.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing ok.png first means its existence afterwards shows this case wrote it.
        QFile::remove(path("tmp/w/ok.png"));
        const QString file = writeWordClip(c.files);
        // Fresh clipboard text first, so finding the HTML format shows this paste placed the clip
        // even though files were refused.
        fake.clipboard.setText("before");
        engine.PasteClip(file);
        EXPECT_TRUE(fake.clipboard.isAvailable(env().htmlFormat)) << "the clip's content is placed";
        for (const QString &w : c.written)
            EXPECT_TRUE(QFileInfo::exists(path(w))) << w.toStdString();
        EXPECT_EQ(test::readFile(path(".bashrc")), "# the user's own\n");
        EXPECT_EQ(test::readFile(path(".ssh/id_ed25519")), "KEY");
        EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("tmp/other")));
        EXPECT_FALSE(QFileInfo::exists(path("tmp/x.png")));
    }
}

TEST_F(RestoreWordFilesTest, AnotherUsersFileIsNeverReplaced)
{
    // Giving a file to another user with chown needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs root";
    QDir().mkpath(path("tmp/w"));
    test::writeFile(path("tmp/w/theirs.png"), "THEIRS");
    ASSERT_EQ(::chown(QFile::encodeName(path("tmp/w/theirs.png")).constData(), 65534, 65534), 0);
    // A file owned by another user is not replaced, and the call reports 0.
    EXPECT_EQ(RestoreWordFiles(writeWordClip({{"%ROOTDIR%/tmp/w/theirs.png", "MINE"}})), 0);
    EXPECT_EQ(test::readFile(path("tmp/w/theirs.png")), "THEIRS");
    // Nor is anything written into another user's folder.
    ASSERT_EQ(::chown(QFile::encodeName(path("tmp/w")).constData(), 65534, 65534), 0);
    // With the folder itself owned by another user, no new file is created in it.
    EXPECT_EQ(RestoreWordFiles(writeWordClip({{"%ROOTDIR%/tmp/w/new.png", "MINE"}})), 0);
    EXPECT_FALSE(QFileInfo::exists(path("tmp/w/new.png")));
}

}  // namespace
}  // namespace tansy::paste
