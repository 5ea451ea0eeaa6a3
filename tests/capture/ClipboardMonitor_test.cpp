#include "CaptureTestSupport.h"
#include "capture/ClipboardMonitor.h"
#include "capture/HistoryStore.h"
#include "platform/ClipboardMapping.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <set>

namespace tansy::test {
namespace {

using capture::ClipboardMonitor;
using platform::FormatId;
using platform::fake::FakeClipboard;
using storage::FormatEntry;

// Like a desktop clipboard, a picture put on it is offered as a device-independent bitmap.
class FakeHost : public capture::MonitorHost {
public:
    bool closeRequested() override { return closeAsked; }
    void endProgram() override { ++ended; }
    bool isOwnWindow(platform::WindowId w) override { return own.count(w) > 0; }
    platform::WindowId trayClickWindow() override { return tray; }
    bool isMinimised() override { return minimised; }
    bool singleColumnDisplay() override { return singleColumn; }
    QPoint windowTopLeftTwips() override { return topLeft; }
    QString caption() override { return currentCaption; }
    void setCaption(const QString &c) override
    {
        currentCaption = c;
        captionsSet.push_back(c);
    }
    void recomputeLayout() override { ++layouts; }
    void setEdgeTimer(bool on) override { edgeTimer = on; }
    void setPasteTarget(platform::WindowId w) override { pasteTarget = w; }
    void closeFindPanel() override { ++findClosed; }
    void showPicture(const QImage &p) override { shownPictures.push_back(p.size()); }
    void fitPictureInViewer() override { ++fits; }
    // Naming a stored clip's row is the moment whileStoring hooks into, so a test can change the
    // clipboard while a clip is being stored.
    void setRowCaption(int slot, const QString &name) override
    {
        rows[slot] = name;
        if (whileStoring)
            whileStoring();
    }
    void historyChanged() override { ++historyChanges; }
    void restoreClip(const QString &dataFile) override
    {
        // Records the file name, then runs the base behaviour so the restore still takes place.
        restored.push_back(QFileInfo(dataFile).fileName());
        MonitorHost::restoreClip(dataFile);
    }

    bool closeAsked = false;
    int ended = 0;
    // Windows 1000 and 1001 count as the program's own.
    std::set<platform::WindowId> own{1000, 1001};
    platform::WindowId tray = 0;
    bool minimised = false;
    bool singleColumn = false;
    QPoint topLeft{1500, 3000};
    // Starts as the same caption the clock check below expects, so a tick at that time would have
    // nothing to change.
    QString currentCaption = " Tansy Clips          Sunday  21st Jan 07   3:05";
    std::vector<QString> captionsSet;
    int layouts = 0;
    bool edgeTimer = false;
    platform::WindowId pasteTarget = 0;
    int findClosed = 0;
    std::vector<QSize> shownPictures;
    int fits = 0;
    std::map<int, QString> rows;
    int historyChanges = 0;
    QStringList restored;
    // Any run of whileStoring must come from setRowCaption; a test that needs it once clears it
    // from inside itself.
    std::function<void()> whileStoring;   // run when a stored clip's row is named
};

class ClipboardMonitorTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // Latest-first puts each new clip in slot 0, which most checks read; refresh makes the
        // column see the empty folder.
        settings().LatestClipFirst = 1;
        column.refresh();
    }

    QString clip(int slot, const char *ext) const { return clips() + "Clip" + QString::number(slot) + ext; }
    QString hist(int i, const char *ext) const { return history() + "Clip" + QString::number(i) + ext; }
    storage::LayoutA data(int slot) const
    {
        // A data file that does not decode fails the test but yields an empty layout, so the
        // checks after it still run.
        auto a = storage::decodeLayoutA(readFile(clip(slot, ".img")));
        EXPECT_TRUE(a.has_value()) << "slot " << slot;
        return a.value_or(storage::LayoutA{});
    }
    static std::vector<int32_t> ids(const storage::LayoutA &a)
    {
        std::vector<int32_t> out;
        for (const auto &e : a.entries)
            out.push_back(e.id);
        return out;
    }
    QString name(int slot) const
    {
        auto t = storage::readNameTrailer(clip(slot, ".tmb"));
        return t ? t->name : QStringLiteral("<none>");
    }
    QByteArray body(int slot) const { return storage::thumbnailBody(readFile(clip(slot, ".tmb"))); }
    int clipCount() const { return int(QDir(clips()).entryList({"Clip*.img"}, QDir::Files).size()); }
    int historyCount() const { return int(QDir(history()).entryList({"*.img"}, QDir::Files).size()); }
    // Content the monitor has seen carries the program's own format; this tells whether that mark
    // is on the clipboard now.
    bool marked() { return cb.isAvailable(env().ownFormat); }
    FormatId reg(const char *n) { return cb.registerFormat(QString::fromLatin1(n)); }
    static QByteArray dropFiles(const QStringList &paths) { return platform::mapping::buildDropFiles(paths); }

    QImage picture(int w, int h, QColor c = Qt::red)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }
    void copyPicture(const QImage &img, std::vector<FakeClipboard::Entry> more = {})
    {
        // A picture is offered the way a desktop clipboard offers one: a device-independent bitmap
        // plus a bitmap handle with no bytes, with the image itself passed along as the picture
        // beside them.
        std::vector<FakeClipboard::Entry> e{{platform::CF_DIB, platform::mapping::imageToDib(img)},
                                            {platform::CF_BITMAP, {}}};
        e.insert(e.end(), more.begin(), more.end());
        cb.setContent(e, img);
    }

    // A tick, then every clip it handed to the capture thread in its place.
    void tick()
    {
        monitor.tick();
        // A tick that leaves captures unfinished fails here instead of letting its writes run into
        // the next check.
        ASSERT_TRUE(monitor.finishQueuedCaptures());
    }
    // Lets the events run (change events, clips written) and waits for the clips in hand, a
    // few times over: placing a clip may take up a change that came meanwhile.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            runEvents();
            ASSERT_TRUE(monitor.finishQueuedCaptures());
        }
    }
    // Lets the event loop run what the desktop's events scheduled.
    static void runEvents()
    {
        // Several passes, so events posted while handling earlier events also run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    platform::fake::FakeClipboard &cb = fake.clipboard;
    FakeHost host;
    capture::ClipboardColumn column;
    ClipboardMonitor monitor{host, column};
};

TEST_F(ClipboardMonitorTest, TextBecomesAClipAndAHistoryEntry)
{
    // The text opens with a blank line and holds a tab: the preview turns the tab into six spaces
    // and the name is the first non-blank line without its leading blanks.
    cb.setText("\r\n  Meeting notes\tdraft\r\nsecond line");
    tick();

    const auto a = data(0);
    EXPECT_EQ(ids(a), (std::vector<int32_t>{1, 13, 16, 7})) << "every format, in the clipboard's order";
    // Format 1 is stored with its terminating null byte.
    EXPECT_EQ(a.entries[0].data, QByteArray("\r\n  Meeting notes\tdraft\r\nsecond line") + '\0');
    EXPECT_FALSE(a.tail.has_value());
    EXPECT_EQ(body(0), "\r\n  Meeting notes      draft\r\nsecond line");
    EXPECT_EQ(name(0), "Meeting notes      draft") << "the first line of the preview";
    // The name also fills the thumbnail's last 50 bytes, a fixed-size field.
    EXPECT_EQ(readFile(clip(0, ".tmb")).right(50), storage::fixedText("Meeting notes      draft", 50));
    EXPECT_EQ(host.rows[0], "Meeting notes      draft");
    // History entry 0 is a byte-for-byte copy of the clip's files, and historyLast points at it.
    EXPECT_EQ(readFile(hist(0, ".img")), readFile(clip(0, ".img")));
    EXPECT_EQ(readFile(hist(0, ".tmb")), readFile(clip(0, ".tmb")));
    EXPECT_EQ(env().historyLast, 0);
    EXPECT_EQ(host.historyChanges, 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(cb.isOpen);
}

TEST_F(ClipboardMonitorTest, LongTextPreviewIsCutAtAWholeCharacter)
{
    // 1500 euro signs of 3 UTF-8 bytes each: the preview keeps 1000 whole characters, 3000 bytes,
    // while the data keeps all 4500 bytes plus the null.
    cb.setText(QString(1500, QChar(0x20AC)));   // 4500 bytes of UTF-8
    tick();
    EXPECT_EQ(body(0), QString(1000, QChar(0x20AC)).toUtf8());
    EXPECT_EQ(data(0).entries[0].data.size(), 4501) << "the stored text is whole";
}

TEST_F(ClipboardMonitorTest, ColumnFilesNotYetShownAreNotOverwritten)
{
    // Files written without a refresh still count as a clip: the new clip takes slot 0 and the
    // older one moves to slot 1 instead of being overwritten.
    writeFile(clip(0, ".img"), "older clip");
    writeFile(clip(0, ".tmb"), "older thumbnail");
    cb.setText("new");
    tick();   // the column was not refreshed since the file appeared
    EXPECT_EQ(readFile(clip(1, ".img")), "older clip");
    EXPECT_EQ(name(0), "new");
}

TEST_F(ClipboardMonitorTest, SameTextTwiceMakesOneClipAndNewTextTheNext)
{
    for (int order : {1, 0}) {
        SCOPED_TRACE(order);
        QDir(clips()).removeRecursively();
        QDir().mkpath(clips());
        column.refresh();
        settings().LatestClipFirst = int16_t(order);
        cb.setText("first " + QString::number(order));
        tick();
        // The second tick finds the monitor's mark on the content and stores nothing.
        tick();                                 // marked now
        // The same text set again replaces the content without the mark; the monitor compares it
        // with the text last seen and makes no second clip.
        cb.setText("first " + QString::number(order));  // copied again, unmarked
        tick();
        EXPECT_EQ(clipCount(), 1);
        cb.setText("second");
        tick();
        EXPECT_EQ(clipCount(), 2);
        // Latest-first puts "second" in slot 0; oldest-first puts it in slot 1.
        EXPECT_EQ(name(order ? 0 : 1), "second");
        EXPECT_EQ(name(order ? 1 : 0), "first " + QString::number(order));
    }
}

TEST_F(ClipboardMonitorTest, TheChangeTestComparesTheWholeText)
{
    // Two long texts that differ only in their last character are two copies; the same long
    // text copied again (by another owner, unmarked) is one.
    const QString longText = QString(300000, QLatin1Char('a'));
    cb.setText(longText + QLatin1Char('1'));
    tick();
    cb.setText(longText + QLatin1Char('2'));
    tick();
    EXPECT_EQ(clipCount(), 2);
    cb.setText(longText + QLatin1Char('2'));
    tick();
    EXPECT_EQ(clipCount(), 2);
    // 300001 characters plus the terminating null.
    EXPECT_EQ(data(0).entries[0].data.size(), 300002) << "the newest clip is the second text, whole";
}

TEST_F(ClipboardMonitorTest, ContentLeftAloneIsMarkedAndNeverStored)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    // Three ways content ends up marked but not stored: it was there at start-up, capture was off
    // when it came, or the column's clear button replaced it.
    const Case cases[] = {
        {"present at start-up", [&] { cb.setText("at start"); capture::markClipboard(0); }},
        {"capture off", [&] { cb.setText("while off"); env().captureOff = true; }},
        {"cleared by the column's button", [&] { cb.setText("old"); column.clearWindowsClipboard(); }},
    };
    for (const Case &c : cases) {
        env().captureOff = false;
        c.arrange();
        tick();
        EXPECT_EQ(clipCount(), 0) << c.what;
        EXPECT_EQ(historyCount(), 0) << c.what;
        EXPECT_TRUE(marked()) << c.what;
        // Capture back on must not store content that was marked while it was off.
        env().captureOff = false;
        tick();   // capture on again: the same content stays out
        EXPECT_EQ(clipCount(), 0) << c.what;
    }
}

TEST_F(ClipboardMonitorTest, SecretContentStaysItsOwnersUnmarkedUncopiedAndUnstored)
{
    struct Case {
        const char *what;
        std::vector<FakeClipboard::Entry> content;
    };
    // Each case is a text plus one format asking clipboard watchers to keep away; a history
    // permission of all zero bytes is one of them, while the value at 1023 lets the content
    // through.
    const Case cases[] = {
        {"KDE password manager hint", {{1, "pw\0"}, {reg("x-kde-passwordManagerHint"), "secret"}}},
        {"excluded from monitors", {{1, "pw1\0"}, {reg("ExcludeClipboardContentFromMonitorProcessing"), QByteArray(1, '\0')}}},
        {"viewer ignore", {{1, "pw2\0"}, {reg("Clipboard Viewer Ignore"), "x"}}},
        {"not for history", {{1, "pw3\0"}, {reg("CanIncludeInClipboardHistory"), QByteArray(4, '\0')}}},
    };
    // Capture on or off makes no difference: the content is neither stored, marked nor replaced.
    for (const bool captureOff : {false, true}) {
        for (const Case &c : cases) {
            env().captureOff = captureOff;
            cb.setContent(c.content);
            const int changes = cb.changeCount;
            tick();
            EXPECT_EQ(clipCount(), 0) << c.what;
            EXPECT_EQ(historyCount(), 0) << c.what;
            EXPECT_FALSE(marked()) << c.what;
            // An unchanged changeCount shows the monitor did not even put its mark on the owner's
            // content.
            EXPECT_EQ(cb.changeCount, changes) << c.what << ": the owner's content was replaced";
            const int opens = cb.openCount;
            // Such content is remembered as seen without a mark, so the next tick does not open
            // the clipboard again.
            tick();   // remembered as seen: not examined again
            EXPECT_EQ(cb.openCount, opens) << c.what;
            EXPECT_EQ(clipCount(), 0) << c.what;
        }
    }
    // A history permission that allows it does not hold anything back.
    env().captureOff = false;
    cb.setContent({{1, "fine\0"}, {reg("CanIncludeInClipboardHistory"), QByteArray("\1\0\0\0", 4)}});
    tick();
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(ClipboardMonitorTest, OwnerThatStopsAnsweringLeavesTheColumnAsItWas)
{
    cb.setText("kept clip");
    tick();
    const QByteArray before = readFile(clip(0, ".img"));
    // The owner gives its text, then hangs on its next format.
    const FormatId slow = reg("application/x-slow");
    // The text format answers and the second format hangs: the monitor must give up on this
    // content as a whole, leave the column and history as they were and still count it as seen.
    cb.setContent({{platform::CF_TEXT, QByteArray("hung", 5)}, {slow, "never"}});
    cb.hangingFormats = {slow};
    tick();
    EXPECT_EQ(clipCount(), 1);
    EXPECT_EQ(historyCount(), 1);
    EXPECT_EQ(readFile(clip(0, ".img")), before);
    EXPECT_EQ(name(0), "kept clip");
    EXPECT_EQ(host.rows.size(), 1u) << "no row was touched";
    EXPECT_TRUE(marked()) << "the content counts as seen";
    EXPECT_EQ(cb.data(platform::CF_TEXT), std::nullopt) << "and was not read again";
    tick();
    EXPECT_EQ(clipCount(), 1);
    cb.setText("answered");   // the next copy is captured as usual
    tick();
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(name(0), "answered");
}

TEST_F(ClipboardMonitorTest, PictureBecomesAGraphicClipCapturedOnce)
{
    const QImage img = picture(800, 600);
    copyPicture(img);
    tick();
    const auto a = data(0);
    EXPECT_EQ(ids(a), (std::vector<int32_t>{8})) << "the bitmap handle is not lockable";
    EXPECT_EQ(a.entries[0].data, platform::mapping::imageToDib(img));
    EXPECT_EQ(name(0), "Graphic Clip");
    QImage thumb = QImage::fromData(body(0), "JPEG");
    ASSERT_FALSE(thumb.isNull());
    // The JPEG preview fits within 304 by 309 pixels and keeps the 4:3 shape of the 800 by 600
    // picture to within 0.02.
    EXPECT_LE(thumb.width(), 304);
    EXPECT_LE(thumb.height(), 309);
    EXPECT_NEAR(double(thumb.width()) / thumb.height(), 800.0 / 600, 0.02);
    EXPECT_EQ(host.shownPictures, std::vector<QSize>{QSize(800, 600)});
    EXPECT_EQ(host.fits, 1);
    EXPECT_EQ(host.rows[0], "Graphic Clip");
    EXPECT_EQ(historyCount(), 1);
    // Two more ticks see the marked content and add nothing.
    tick();
    tick();
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(ClipboardMonitorTest, APictureThatComesAsItsBitmapAloneGetsItsPreviewTheRightWayUp)
{
    // A desktop that decodes a large picture straight into its bitmap gives no picture beside
    // it: the preview is drawn from the bitmap, whose rows lie bottom-up.
    QImage img(400, 300, QImage::Format_RGB32);
    // Top half red, bottom half blue: a preview drawn from bottom-up rows without flipping would
    // show blue at its top.
    img.fill(Qt::red);
    for (int y = 150; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    const QByteArray dib = platform::mapping::imageToDib(img);
    cb.setContent({{platform::CF_DIB, dib}, {platform::CF_BITMAP, {}}});
    tick();
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(data(0).entries[0].data, dib) << "the bitmap is stored as it came";
    EXPECT_EQ(name(0), "Graphic Clip");
    const QImage thumb = QImage::fromData(body(0), "JPEG");
    ASSERT_FALSE(thumb.isNull());
    EXPECT_NEAR(double(thumb.width()) / thumb.height(), 400.0 / 300, 0.02);
    EXPECT_GT(qRed(thumb.pixel(thumb.width() / 2, 2)), 200) << "the top is red";
    EXPECT_GT(qBlue(thumb.pixel(thumb.width() / 2, thumb.height() - 3)), 200) << "the bottom is blue";
}

TEST_F(ClipboardMonitorTest, AnUnreadablePictureStoresNoClipAndIsLeftAlone)
{
    // A picture no decoder reads (or too large for a clip): its bitmap gives nothing.
    cb.setContent({{platform::CF_DIB, {}}, {platform::CF_BITMAP, {}}});
    tick();
    EXPECT_EQ(clipCount(), 0) << "no empty clip";
    EXPECT_FALSE(marked());
    EXPECT_EQ(cb.entries.size(), 2u) << "the clipboard is left as it was";
    EXPECT_EQ(host.shownPictures.size(), 0u);
}

TEST_F(ClipboardMonitorTest, FormatWalkSkipsWhatCannotBeStored)
{
    // Metafile handles, the object-embedding formats, an empty entry and the empty bitmap handle
    // are all offered; only two entries remain, the second being the rich text under its
    // registered id and name.
    cb.setContent({
        {1, "kept text\0"},
        {platform::CF_METAFILEPICT, "mf"},
        {platform::CF_ENHMETAFILE, "emf"},
        {reg("Embed Source"), "x"},
        {reg("Native"), "x"},
        {reg("Star Embed Source (XML)"), "x"},
        {reg("Link Source"), "x"},
        {reg("Object Descriptor"), "x"},
        {reg("OLE Private Data"), "x"},
        {reg("Rich Text Format"), "{\\rtf1 kept}"},
        {reg("Empty"), ""},
        {platform::CF_BITMAP, ""},
    });
    tick();
    const auto a = data(0);
    ASSERT_EQ(a.entries.size(), 2u);
    EXPECT_EQ(a.entries[1], (FormatEntry{int32_t(reg("Rich Text Format")), "Rich Text Format", "{\\rtf1 kept}"}));
}

TEST_F(ClipboardMonitorTest, AnOfficeObjectIsKeptOnlyWithBothItsDescriptorAndItsSource)
{
    const char *descriptor =
        "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\"";
    const char *source = "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"";
    // An embedded office object is stored only when both its descriptor and its embed source come;
    // either one alone is dropped and the rich text is still kept.
    const struct {
        const char *what;
        std::vector<const char *> offered;
        std::vector<QString> stored;   // after the text
    } cases[] = {
        {"both parts", {descriptor, source, "text/rtf"}, {descriptor, source, "text/rtf"}},
        {"the source alone", {source, "text/rtf"}, {"text/rtf"}},
        {"the descriptor alone", {descriptor, "text/rtf"}, {"text/rtf"}},
    };
    int copy = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A different text each time, so the monitor sees new content instead of the text last
        // seen.
        std::vector<FakeClipboard::Entry> entries{{1, "document text " + QByteArray::number(++copy) + '\0'}};
        for (const char *name : c.offered)
            entries.push_back({reg(name), QByteArray("data of ") + name});
        cb.setContent(entries);
        tick();
        std::vector<QString> stored;
        for (const FormatEntry &e : data(0).entries)
            if (e.id != 1)
                stored.push_back(e.name);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(ClipboardMonitorTest, AnOfficeBitmapIsKeptOnlyWhenItIsNotThePictureOnceMore)
{
    const char *officeBitmap = "application/x-openoffice-bitmap;windows_formatname=\"Bitmap\"";
    const char *metafile = "application/x-openoffice-emf;windows_formatname=\"Image EMF\"";
    // A desktop that decodes a large picture straight into its bitmap gives the bitmap alone:
    // the preview is drawn from the bitmap, wherever the office bitmap comes in the order.
    const struct {
        const char *what;
        QImage copied, officeOwn;
        std::vector<QString> stored;   // beside the bitmap
        bool bitmapAlone, officeFirst;
        bool metafileDrawsTheCopy = false;   // the metafile only draws the copied bitmap
    } cases[] = {
        {"the same pixels", picture(64, 48, Qt::blue), picture(64, 48, Qt::blue), {metafile}, false, false},
        {"other pixels", picture(64, 48, Qt::green), picture(64, 48, Qt::yellow), {officeBitmap, metafile}, false, false},
        {"the same pixels, the bitmap alone, the office bitmap first", picture(64, 48, Qt::blue),
         picture(64, 48, Qt::blue), {metafile}, true, true},
        {"other pixels, the bitmap alone", picture(64, 48, Qt::green), picture(64, 48, Qt::yellow),
         {officeBitmap, metafile}, true, false},
        {"the same pixels, the metafile draws them alone", picture(64, 48, Qt::blue), picture(64, 48, Qt::blue), {},
         false, false, true},
        {"other pixels, the metafile draws the copy alone", picture(64, 48, Qt::green), picture(64, 48, Qt::yellow),
         {officeBitmap}, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray dib = platform::mapping::imageToDib(c.copied);
        std::vector<FakeClipboard::Entry> content{{platform::CF_DIB, dib}, {platform::CF_BITMAP, {}}};
        const std::vector<FakeClipboard::Entry> office{{reg(officeBitmap), test::bmpFile(c.officeOwn)},
                                                       {reg(metafile), c.metafileDrawsTheCopy
                                                                           ? test::emfFile({test::emfStretchDib(dib)})
                                                                           : QByteArray("drawn selection")}};
        // officeFirst puts the office entries before the DIB, so the result must not depend on the
        // DIB being read first.
        content.insert(c.officeFirst ? content.begin() : content.end(), office.begin(), office.end());
        // A null image stands for a desktop that offers the bitmap alone.
        cb.setContent(content, c.bitmapAlone ? QImage() : c.copied);
        tick();
        std::vector<QString> stored;
        QByteArray storedBitmap;
        for (const FormatEntry &e : data(0).entries)
            if (e.id == platform::CF_DIB)
                storedBitmap = e.data;
            else
                stored.push_back(e.name);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(storedBitmap, dib);
        const QImage thumb = QImage::fromData(body(0), "JPEG");
        ASSERT_FALSE(thumb.isNull()) << "the preview is the picture";
        EXPECT_GT(qBlue(thumb.pixel(2, 2)) + qGreen(thumb.pixel(2, 2)), 200);
    }
}

TEST_F(ClipboardMonitorTest, ContentWithoutTextOrPictureIsProgramSpecific)
{
    struct Case {
        const char *what;
        std::vector<FakeClipboard::Entry> content;
        size_t entries;
    };
    // Content with nothing usable as text or picture becomes a Program Specific Clip with a fixed
    // preview: a lone bitmap handle stores no entries, a file list without FileName and a text of
    // only blanks each store their one entry.
    const std::vector<Case> cases = {
        {"only formats that cannot be locked", {{platform::CF_BITMAP, {}}}, 0},
        {"a file list without FileName", {{platform::CF_HDROP, dropFiles({"/tmp/a.txt"})}}, 1},
        {"a text of blanks", {{1, " \t\r\n\0"}}, 1},
    };
    for (const Case &c : cases) {
        QDir(clips()).removeRecursively();
        QDir().mkpath(clips());
        column.refresh();
        cb.setContent(c.content);
        tick();
        EXPECT_EQ(data(0).entries.size(), c.entries) << c.what;
        EXPECT_EQ(name(0), "Program Specific Clip") << c.what;
        EXPECT_EQ(body(0), "Unable to display this format.") << c.what;
    }
}

TEST_F(ClipboardMonitorTest, HtmlEntryGoesLastWithTheProfileFolderReplaced)
{
    const QByteArray profile = env().profileFolder.toUtf8();
    // The HTML names a file in the profile folder; the stored copy must hold %ROOTDIR% in its
    // place.
    const QByteArray html = "Version:0.9\r\nStartHTML:0000000097\r\n<p>see <img src=\"" + profile + "/pic.png\"></p>";
    cb.setContent({{1, "see\0"}, {env().htmlFormat, html}, {13, QByteArray("s\0e\0e\0\0\0", 8)}});
    tick();
    const auto a = data(0);
    // The HTML entry is offered second but stored after every other format.
    EXPECT_EQ(ids(a), (std::vector<int32_t>{1, 13, int32_t(env().htmlFormat)}));
    EXPECT_EQ(a.entries.back().name, "HTML Format");
    QByteArray stored = html;
    stored.replace(profile, "%ROOTDIR%");
    EXPECT_EQ(a.entries.back().data, stored);
    ASSERT_TRUE(a.tail.has_value());
    // An HTML clip gets a data tail of kind NoAttachments, and its data file ends with four null
    // bytes; the history copy matches byte for byte.
    EXPECT_EQ(a.tail->kind, storage::DataTail::NoAttachments);
    EXPECT_TRUE(readFile(clip(0, ".img")).endsWith(QByteArray(4, '\0')));
    EXPECT_EQ(readFile(hist(0, ".img")), readFile(clip(0, ".img")));

    // A picture copied from a web page keeps no HTML.
    copyPicture(picture(50, 40), {{env().htmlFormat, "Version:0.9\r\nSourceURL:https://example.org/\r\n<img>"}});
    tick();
    const auto b = data(0);
    EXPECT_EQ(ids(b), (std::vector<int32_t>{8}));
    EXPECT_FALSE(b.tail.has_value());
    EXPECT_EQ(name(0), "Graphic Clip");
}

TEST_F(ClipboardMonitorTest, SinglePictureFileGivesAFileClipAndAGraphicClip)
{
    // A path with a space, in a subfolder of the temporary home.
    const QString jpg = path("photos/holiday shot.jpg");
    QDir().mkpath(path("photos"));
    ASSERT_TRUE(picture(64, 48, Qt::blue).save(jpg, "JPEG"));
    for (int order : {1, 0}) {
        SCOPED_TRACE(order);
        QDir(clips()).removeRecursively();
        QDir(history()).removeRecursively();
        QDir().mkpath(clips());
        QDir().mkpath(history());
        env().historyLast = -1;
        column.refresh();
        host.restored.clear();
        settings().LatestClipFirst = int16_t(order);
        const QByteArray list = dropFiles({jpg});
        // One picture file gives two clips: a file clip of the drop list, FileName and format 1,
        // and a graphic clip of its pixels; FileNameW is offered but not kept.
        cb.setContent({{platform::CF_HDROP, list}, {reg("FileName"), jpg.toUtf8() + '\0'}, {reg("FileNameW"), "w"}});
        tick();

        // Latest-first: the graphic clip, placed after the file clip, is in slot 0 and the file
        // clip in slot 1; oldest-first the other way round.
        const int fileSlot = order ? 1 : 0, pictureSlot = order ? 0 : 1;
        EXPECT_EQ(clipCount(), 2);
        const auto files = data(fileSlot);
        EXPECT_EQ(ids(files), (std::vector<int32_t>{15, int32_t(reg("FileName")), 1}))
            << "the walk ends where format 1 would be";
        EXPECT_EQ(files.entries.back().data, jpg.toUtf8() + '\0');
        // Names show their first 46 characters; the temporary folder may make the path longer.
        EXPECT_EQ(name(fileSlot), jpg.left(46));
        EXPECT_EQ(body(fileSlot), jpg.toUtf8());

        const auto pic = data(pictureSlot);
        EXPECT_EQ(ids(pic), (std::vector<int32_t>{8}));
        EXPECT_EQ(platform::mapping::dibToImage(pic.entries[0].data).size(), QSize(64, 48));
        EXPECT_EQ(name(pictureSlot), jpg.left(46));
        EXPECT_FALSE(QImage::fromData(body(pictureSlot), "JPEG").isNull());

        // Only the graphic clip goes to the history, the file clip is restored to the clipboard
        // once, and the clipboard ends up holding the original drop list with the mark.
        EXPECT_EQ(historyCount(), 1) << "only the graphic clip goes to the history";
        EXPECT_EQ(readFile(hist(0, ".img")), readFile(clip(pictureSlot, ".img")));
        EXPECT_EQ(host.restored, QStringList{QFileInfo(clip(fileSlot, ".img")).fileName()});
        EXPECT_EQ(cb.data(platform::CF_HDROP).value_or(""), list) << "the file copy is back";
        EXPECT_TRUE(marked());
        // The restored, marked file list is not captured a second time.
        tick();
        EXPECT_EQ(clipCount(), 2);
    }
}

TEST_F(ClipboardMonitorTest, SeveralFilesGiveOneTextClipListingThem)
{
    // Several files give one text clip: the paths joined by CR LF, named after the first path.
    const QStringList paths{"/home/u/a.jpg", "/home/u/hello/b.txt", "/srv/c d.txt"};
    cb.setContent({{platform::CF_HDROP, dropFiles(paths)}, {reg("FileName"), "/home/u/a.jpg\0"}});
    tick();
    EXPECT_EQ(clipCount(), 1);
    EXPECT_EQ(name(0), "/home/u/a.jpg");
    EXPECT_EQ(body(0), "/home/u/a.jpg\r\n/home/u/hello/b.txt\r\n/srv/c d.txt");
    EXPECT_EQ(data(0).entries.back().data, "/home/u/a.jpg\r\n/home/u/hello/b.txt\r\n/srv/c d.txt" + QByteArray(1, '\0'));
}

TEST_F(ClipboardMonitorTest, StripFormat15)
{
    // The drop-files block becomes its paths joined by CR LF; a block whose path list is empty
    // gives an empty string.
    EXPECT_EQ(capture::stripFormat15(dropFiles({"/home/h/hello.txt"})), "/home/h/hello.txt");
    EXPECT_EQ(capture::stripFormat15(dropFiles({"/a", "/b/é"})), "/a\r\n/b/é");
    EXPECT_EQ(capture::stripFormat15(QByteArray("\x14\0\0", 3)), "");
    // A hand-built block whose first field, 20, equals the 4 + 12 + 4 header bytes built here; the
    // single-byte paths follow, each ending in a null, then one more null ends the list.
    QByteArray narrow = QByteArray("\x14\0\0\0", 4) + QByteArray(12, '\0') + QByteArray(4, '\0') + QByteArray("/x\0/y\0\0", 7);
    EXPECT_EQ(capture::stripFormat15(narrow), "/x\r\n/y");
}

TEST_F(ClipboardMonitorTest, CaptureSoundOncePerCopy)
{
    // CaptureSound -1 plays the program folder's ping.wav, 0 plays nothing.
    writeFile(env().programFolder + "ping.wav", "RIFF");
    settings().CaptureSound = -1;
    const QString jpg = path("one.jpg");
    ASSERT_TRUE(picture(10, 10).save(jpg, "JPEG"));
    cb.setContent({{platform::CF_HDROP, dropFiles({jpg})}, {reg("FileName"), "x\0"}});
    // A picture file gives two clips but only one sound.
    tick();
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(fake.sound.played, QStringList{env().programFolder + "ping.wav"});
    settings().CaptureSound = 0;
    cb.setText("quiet");
    tick();
    EXPECT_EQ(fake.sound.played.size(), 1);
}

// ---- window chores ----

TEST_F(ClipboardMonitorTest, WindowPositionIsStoredWhenItChanges)
{
    struct Case {
        bool minimised, singleColumn;
        bool stored;
    };
    // The position is stored only when the window is neither minimised nor shown as a single
    // column; storing it also writes ClipQuib.def.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        settings().WindowTop = 0;
        settings().WindowLeft = 0;
        QFile::remove(env().defaultDataFolder + "ClipQuib.def");
        host.minimised = c.minimised;
        host.singleColumn = c.singleColumn;
        tick();
        // FakeHost reports top-left (1500, 3000) in twips: 1500 is the left, 3000 the top.
        EXPECT_EQ(settings().WindowTop == 3000 && settings().WindowLeft == 1500, c.stored);
        EXPECT_EQ(QFileInfo::exists(env().defaultDataFolder + "ClipQuib.def"), c.stored);
    }
}

TEST_F(ClipboardMonitorTest, CaptionClockEverySixthTick)
{
    // A fixed clock, so the caption text is known in advance.
    monitor.now = [] { return QDateTime(QDate(2007, 1, 21), QTime(15, 5)); };
    host.currentCaption = "old";
    // The clock caption is set on the sixth tick only, and each new caption also recomputes the
    // layout.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_TRUE(host.captionsSet.empty()) << "the caption changes only with its clock";
    EXPECT_EQ(host.layouts, 0);
    tick();
    EXPECT_EQ(host.captionsSet, std::vector<QString>{" Tansy Clips          Sunday  21st Jan 07   3:05"});
    EXPECT_EQ(host.layouts, 1);
    // Six more ticks reach the clock again at the same minute; the caption already holds that
    // text, so nothing is set.
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_EQ(host.captionsSet.size(), 1u) << "the same time is not set again";
}

TEST_F(ClipboardMonitorTest, ATickLooksForNoOtherWindowAndNotesItselfInTheTickLog)
{
    // Window 77 wears the program's caption; the ticks must not react to it.
    fake.windows.captions[77] = host.currentCaption;   // another window with our caption
    const QString log = QDir(clips()).filePath("../ticks.log");
    // The tick log's path comes through the fake shell's environment.
    fake.shell.env["TANSY_CLIPS_TICK_LOG"] = log;
    tick();
    tick();
    EXPECT_TRUE(host.captionsSet.empty()) << "one copy runs: the lock at start sees to it";
    // The log's other lines tell of the capture steps; a watcher counts the ticks.
    const QStringList lines = QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
    // Each tick writes one line of the form HH:MM:SS.mmm tick, so two ticks give exactly two such
    // lines.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} tick$"))).size(), 2)
        << readFile(log).toStdString();
}

TEST_F(ClipboardMonitorTest, TheMonitorLogTellsWhichCopyWasReadAndWhereItWasPlaced)
{
    const QString log = QDir(clips()).filePath("../ticks.log");
    fake.shell.env["TANSY_CLIPS_TICK_LOG"] = log;
    cb.setText("first copy");
    tick();
    cb.setText("second copy");
    tick();
    tick();   // the second copy, marked by the monitor: the same text as last seen
    const QString text = QString::fromUtf8(readFile(log));
    // Each read and each placement is logged with a copy number and the quoted text; the third
    // tick logs why it stored nothing.
    for (const char *expected : {"read #\\d+ 'first copy': \\d+ formats", "placed #\\d+ 'first copy' in slot 0",
                                 "read #\\d+ 'second copy'", "placed #\\d+ 'second copy' in slot 0",
                                 "change: the text last seen"})
        EXPECT_TRUE(QRegularExpression(QLatin1String(expected)).match(text).hasMatch()) << expected << "\n"
                                                                                       << text.toStdString();
}

// ---- the desktop's events ----

TEST_F(ClipboardMonitorTest, ChangeEventsCaptureAtOnceAndTheTickNoLongerPolls)
{
    // announcesChanges makes the fake clipboard post change events, which start captures without
    // waiting for a tick.
    cb.announcesChanges = true;
    monitor.start();
    cb.setText("copied");
    settle();
    EXPECT_EQ(clipCount(), 1) << "captured on the change, before any tick";
    EXPECT_EQ(name(0), "copied");

    // Content that changed without an event is not polled for by the tick.
    cb.entries = {{platform::CF_TEXT, QByteArray("unannounced", 12)}};
    tick();
    EXPECT_EQ(clipCount(), 1);

    // Changes while the monitor is stopped are taken up when it starts again.
    monitor.stop();
    cb.setText("while stopped");
    settle();
    EXPECT_EQ(clipCount(), 1);
    // Starting again takes up the change made while stopped.
    monitor.start();
    settle();
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(name(0), "while stopped");

    // The same text copied again by another program is the same content.
    cb.setText("while stopped");
    settle();
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(ClipboardMonitorTest, ACopyMadeWhileTheLastOneIsStoredIsCapturedNotMarked)
{
    cb.announcesChanges = true;
    monitor.start();
    // Another program copies while the monitor stores the first copy (before it marks it).
    host.whileStoring = [&] {
        host.whileStoring = {};
        cb.setText("second");
    };
    cb.setText("first");
    settle();
    ASSERT_EQ(clipCount(), 2) << "the second copy was marked as seen instead of captured";
    EXPECT_EQ(name(0), "second");
    EXPECT_EQ(name(1), "first");
    EXPECT_TRUE(marked());
}

// A clip is written on the capture thread: while that is slow, the next copies are still read
// (and marked) as they come, and the clips then take their places in the order of the copies.
TEST_F(ClipboardMonitorTest, NextCopiesAreReadWhileAClipIsWrittenAndKeepTheirOrder)
{
    QSemaphore writing, goOn;
    // beforeStoring runs on the capture thread: it signals that a write began, then holds that
    // write until goOn is released or 10 seconds pass.
    monitor.beforeStoring = [&] {
        writing.release();
        goOn.tryAcquire(1, 10000);   // bounded: a monitor that waits for its writer ends the test
    };
    cb.announcesChanges = true;
    monitor.start();
    const QStringList copies{"first", "second", "third", "fourth"};
    for (const QString &text : copies) {
        cb.setText(text);
        runEvents();
        // Each copy must be read and marked while the first write is still held.
        EXPECT_TRUE(marked()) << qPrintable(text) << " was not read while the first clip was being written";
    }
    ASSERT_TRUE(writing.tryAcquire(1, 5000)) << "the first clip is being written";
    EXPECT_EQ(clipCount(), 0);
    EXPECT_EQ(historyCount(), 0);

    // One release per copy lets each held write go on.
    goOn.release(copies.size());
    settle();
    EXPECT_EQ(host.rows[0], "fourth");
    ASSERT_EQ(clipCount(), 4);
    ASSERT_EQ(historyCount(), 4);
    for (int k = 0; k < 4; ++k) {
        // Latest-first: fourth in slot 0 down to first in slot 3, the order of the copies; each
        // history entry matches its clip.
        EXPECT_EQ(name(k), copies[3 - k]) << "slot " << k;
        EXPECT_EQ(readFile(hist(k, ".img")), readFile(clip(k, ".img"))) << "history entry " << k;
    }
}

// Pictures take longer to store than texts; each clip still lands where its copy came.
TEST_F(ClipboardMonitorTest, PicturesAndTextsCopiedInABurstKeepTheirOrder)
{
    cb.announcesChanges = true;
    monitor.start();
    // The large picture takes longest to store; the clips must still land in copy order, not in
    // the order their writes finish.
    const QImage large = picture(1600, 1200, Qt::blue), small = picture(30, 20, Qt::green);
    const std::function<void()> copies[] = {
        [&] { copyPicture(large); },
        [&] { cb.setText("after the large picture"); },
        [&] { copyPicture(small); },
        [&] { cb.setText("last"); },
    };
    for (const auto &copy : copies) {
        copy();
        runEvents();   // read at once; stored whenever
    }
    settle();
    ASSERT_EQ(clipCount(), 4);
    EXPECT_EQ(name(0), "last");
    EXPECT_EQ(platform::mapping::dibToImage(data(1).entries.at(0).data).size(), small.size());
    EXPECT_EQ(name(2), "after the large picture");
    EXPECT_EQ(platform::mapping::dibToImage(data(3).entries.at(0).data).size(), large.size());
    // The host is shown each picture once, in copy order.
    EXPECT_EQ(host.shownPictures, (std::vector<QSize>{large.size(), small.size()}));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(readFile(hist(k, ".img")), readFile(clip(k, ".img"))) << "history entry " << k;
}

// The program ends while copies are still being written: they are finished and kept.
TEST_F(ClipboardMonitorTest, CopiesStillBeingWrittenWhenTheMonitorEndsAreKept)
{
    {
        // The monitor lives only in this block; it is destroyed with writes still pending, each
        // slowed by 100 ms, and all three clips must be stored afterwards.
        FakeHost leaving;
        ClipboardMonitor ending{leaving, column};
        ending.beforeStoring = [] { QThread::msleep(100); };
        cb.announcesChanges = true;
        ending.start();
        for (const char *text : {"one", "two", "three"}) {
            cb.setText(text);
            runEvents();
        }
    }
    ASSERT_EQ(clipCount(), 3);
    EXPECT_EQ(name(0), "three");
    EXPECT_EQ(name(2), "one");
    EXPECT_EQ(historyCount(), 3);
    EXPECT_TRUE(QDir(clips()).entryList({".ClipNew*"}, QDir::Files | QDir::Hidden).isEmpty()) << "nothing left half way";
}

TEST_F(ClipboardMonitorTest, ForegroundEventsSetThePasteTargetByTheSameRule)
{
    fake.windows.announcesForeground = true;
    host.tray = 55;
    monitor.start();
    const struct {
        platform::WindowId foreground, target;
    } cases[] = {{42, 42}, {1000, 42}, {55, 42}, {0, 42}, {43, 43}};
    for (const auto &c : cases) {
        fake.windows.activate(c.foreground);
        settle();
        EXPECT_EQ(host.pasteTarget, c.target) << c.foreground;
    }
    // The tick leaves it to the events.
    fake.windows.foregroundWindow = 99;
    tick();
    EXPECT_EQ(host.pasteTarget, 43u);
}

TEST_F(ClipboardMonitorTest, ForeignForegroundWindowBecomesThePasteTarget)
{
    struct Case {
        platform::WindowId foreground;
        bool minimised;
        platform::WindowId target;
        bool edge;
    };
    host.tray = 55;
    // Polled by the tick: a foreign window sets the target and turns the edge timer on; the
    // program's own window leaves the target and turns the edge timer off unless minimised; no
    // window and the tray window leave the target with the edge timer on.
    const Case cases[] = {
        {42, false, 42, true}, {1000, false, 0, false}, {1000, true, 0, true}, {0, false, 0, true}, {55, false, 0, true},
    };
    for (const Case &c : cases) {
        host.pasteTarget = 0;
        host.minimised = c.minimised;
        fake.windows.foregroundWindow = c.foreground;
        tick();
        EXPECT_EQ(host.pasteTarget, c.target) << c.foreground;
        EXPECT_EQ(host.edgeTimer, c.edge) << c.foreground;
    }
    // Over all five cases the find panel is closed exactly once.
    EXPECT_EQ(host.findClosed, 1);
}

TEST_F(ClipboardMonitorTest, TimerIsOffDuringATickAndFollowsStartAndStop)
{
    // The tick timer runs every 1000 ms once started; a tick alone does not start it.
    EXPECT_EQ(monitor.tickTimer.interval(), 1000);
    tick();
    EXPECT_FALSE(monitor.tickTimer.isActive()) << "a tick does not start a stopped monitor";
    monitor.start();
    EXPECT_TRUE(monitor.tickTimer.isActive());
    bool activeDuringTick = true;
    host.closeAsked = false;
    cb.setText("busy");
    // Two refused opens make the tick retry; the zero-delay probe fires during those retries and
    // records whether the tick timer was running.
    cb.openFailures = 2;
    host.rows.clear();
    // The clipboard is busy: events run while retrying, the timer stays off meanwhile.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { activeDuringTick = monitor.tickTimer.isActive(); });
    probe.start(0);
    tick();
    probe.stop();
    EXPECT_FALSE(activeDuringTick);
    EXPECT_TRUE(monitor.tickTimer.isActive());
    monitor.stop();
    EXPECT_FALSE(monitor.tickTimer.isActive());

    // A close request seen by a tick ends the program through the host.
    host.closeAsked = true;
    tick();
    EXPECT_EQ(host.ended, 1);
}

}  // namespace
}  // namespace tansy::test
