/*
 * Tests the viewer panel and the row hover of the main window. They check what text or picture the
 * viewer shows for a hovered row, how the highlight and the Ctrl or Alt sweep selection move
 * between rows and columns, and how a capture that shifts the Clipboard column takes the highlight
 * and the buttons away. They also check where the action buttons stand and what they open. Clips
 * are written through the storage helpers before window() builds the window, which is then driven
 * offscreen by simulated pointer and key events. The fake platform records the opened addresses,
 * the cursor and the dialogs. viewerContent, fittedSize and viewerKeyPasses are tested directly as
 * plain functions.
 */
#include "mainwindow/MainWindowTestSupport.h"
#include "capture/ClipboardColumn.h"
#include "mainwindow/Viewer.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace tansy::test {
namespace {

using mainwindow::Edit;

// This fixture adds clip writing, event polling and colour reading to the main window fixture.
class ViewerTest : public MainWindowTest {
protected:
    // A group clip of library 0, group 0 whose data holds `text` and whose preview is `preview`.
    void writeTextClip(int slot, const QString &text, const QString &preview, const QString &name = "clip")
    {
        // Slot paths come from the data folder, library 0 and group 0, so these clips appear in
        // group column 0.
        const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, 0, 0, slot);
        // The library folder is created first so that the two writes below have a folder to write
        // into.
        storage::ensureLibraryFolder(env().dataFolder, 0);
        // The full text goes into the data file in layout B, which the full-text option and
        // pending find read; the preview goes into the thumbnail with a name trailer.
        ASSERT_TRUE(storage::writeLayoutB(paths.data, text.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, storage::toAnsi(preview), storage::encodeNameTrailer(name, 0)));
    }
    // Processes events in slices of up to 20 ms until done() is true or ms milliseconds pass. It
    // returns either way, so the caller must check the state itself.
    static void waitFor(const std::function<bool()> &done, int ms = 1000)
    {
        // The timer counts from the start of the wait.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The row colour is read from the Window role of the widget's palette, which is where the
    // hover code sets it.
    static QColor background(QWidget *w) { return w->palette().color(QPalette::Window); }
    // The colour of a hovered or selected row is the application palette's Highlight colour.
    static QColor highlight() { return QApplication::palette().color(QPalette::Highlight); }
};

// Hovering the row that is already current must not reload the viewer.
TEST_F(ViewerTest, HoveringTheSameRowTwiceRefreshesNothing)
{
    writeTextClip(0, "first clip", "first preview");
    writeTextClip(1, "second clip", "second preview");
    Edit &w = window();
    moveOver(w.controls.groupRows[0][0]);
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "first preview");
    EXPECT_EQ(background(w.controls.groupRows[0][0]), highlight());

    // Overwriting the viewer text and hovering the same row again shows that nothing was reloaded.
    w.controls.viewerText->setPlainText("untouched");
    moveOver(w.controls.groupRows[0][0]);
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "untouched");

    // Another row takes the highlight; the first gets its own colour back.
    moveOver(w.controls.groupRows[0][1]);
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "second preview");
    // The first row goes back to white, the background of a clip without a colour of its own.
    EXPECT_EQ(background(w.controls.groupRows[0][0]), QColor(Qt::white));
    EXPECT_EQ(background(w.controls.groupRows[0][1]), highlight());

    // An empty row clears the viewer once and removes the highlight.
    moveOver(w.controls.groupRows[0][5]);
    // The first empty row clears the viewer text.
    EXPECT_TRUE(w.controls.viewerText->toPlainText().isEmpty());
    EXPECT_EQ(background(w.controls.groupRows[0][1]), QColor(Qt::white));
    // A second empty row leaves the planted text alone, so the clearing happens only once.
    w.controls.viewerText->setPlainText("untouched");
    moveOver(w.controls.groupRows[0][6]);
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "untouched");
}

// Ctrl sweeps add rows to a selection, and Alt sweeps remove them again.
TEST_F(ViewerTest, CtrlAndAltSweepsSelectAndDeselectRowsOfOneColumn)
{
    for (int slot = 0; slot < 5; ++slot)
        writeGroupClip(0, 0, slot, QStringLiteral("clip %1").arg(slot));
    settings().ClipboardShown = 1;
    writeClip(storage::clipboardClipPaths(0), "clipboard clip");
    Edit &w = window();
    w.redisplayClipboardColumn();

    // Each Ctrl move adds the row under the pointer, so five moves select five rows of column 0.
    for (int slot = 0; slot < 5; ++slot)
        moveOver(w.controls.groupRows[0][slot], Qt::ControlModifier);
    EXPECT_EQ(w.rowHover().selection().column(), 0);
    EXPECT_EQ(w.rowHover().selection().count(), 5);
    // Alt over rows 1 and 3 deselects them, leaving 0, 2 and 4 flagged, and the deselected rows
    // lose the highlight.
    moveOver(w.controls.groupRows[0][1], Qt::AltModifier);
    moveOver(w.controls.groupRows[0][3], Qt::AltModifier);
    EXPECT_EQ(w.rowHover().selection().flaggedRows(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(background(w.controls.groupRows[0][1]), QColor(Qt::white));
    EXPECT_EQ(background(w.controls.groupRows[0][2]), highlight());

    // Ctrl over another column starts a new selection there; the old rows get their colour back.
    moveOver(w.controls.clipboardRows[0], Qt::ControlModifier);
    // The Clipboard column's rows report selection column 3, and the selection restarts there with
    // one row.
    EXPECT_EQ(w.rowHover().selection().column(), 3);
    EXPECT_EQ(w.rowHover().selection().count(), 1);
    EXPECT_EQ(background(w.controls.groupRows[0][0]), QColor(Qt::white));

    // Any release on a row clears it.
    click(w.controls.groupRows[0][7]);
    EXPECT_EQ(w.rowHover().selection().count(), 0);
    EXPECT_EQ(background(w.controls.clipboardRows[0]), QColor(Qt::white));
}

// A row with a colour of its own that is hovered, swept and then cleared must show that colour
// again, not the highlight or white.
TEST_F(ViewerTest, SweepingAHoveredRowKeepsItsOwnColour)
{
    writeGroupClip(0, 0, 0, "clip", 0x00FFFF);   // a highlight colour of the clip's own
    Edit &w = window();
    const QColor own = background(w.controls.groupRows[0][0]);
    moveOver(w.controls.groupRows[0][0]);
    moveOver(w.controls.groupRows[0][0], Qt::ControlModifier);
    // The selection is cleared directly, without a release, so only the colour restore is under
    // test.
    w.rowHover().selection().clear();
    EXPECT_EQ(background(w.controls.groupRows[0][0]), own);
}

// With LatestClipFirst, a capture moves every Clipboard clip down one row.
TEST_F(ViewerTest, ShiftingTheClipboardColumnTakesTheHighlightOffFirst)
{
    // A hovered row whose clip moves down must not get the moved clip's colour back later.
    settings().LatestClipFirst = 1;
    writeClip(storage::clipboardClipPaths(0), "plain");
    writeClip(storage::clipboardClipPaths(1), "coloured", 0x00FFFF);
    writeTextClip(0, "group clip", "group clip");
    Edit &w = window();
    const auto &rows = w.controls.clipboardRows;
    // The coloured row's own background is read before the hover turns it into the highlight.
    const QColor coloured = background(rows[1]);
    moveOver(rows[1]);
    ASSERT_EQ(background(rows[1]), highlight());

    // chooseSlot frees slot 0, so the coloured clip now sits in row 2 and row 1 holds the plain
    // clip.
    capture::clipboardColumn().chooseSlot();   // a capture makes room in slot 0
    EXPECT_EQ(background(rows[2]), coloured);
    EXPECT_EQ(background(rows[1]), QColor(Qt::white));
    moveOver(w.controls.groupRows[0][0]);
    // Moving to another row must not give row 1 the colour that the row held before the shift.
    EXPECT_EQ(background(rows[1]), QColor(Qt::white));
    EXPECT_EQ(background(rows[2]), coloured);
}

// Four hundred lines make the data far longer than the preview, so only the full-text option can
// show it.
TEST_F(ViewerTest, FullTextOptionShowsALongClipWhole)
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("line %1 of a long clip\r\n").arg(i);
    writeTextClip(0, text, "preview only");
    settings().FullTextViewer = 1;
    Edit &w = window();
    moveOver(w.controls.groupRows[0][0]);
    // The expected text turns CRLF into LF because the viewer's plain text comes back with LF line
    // breaks.
    EXPECT_EQ(w.controls.viewerText->toPlainText(), QString(text).replace("\r\n", "\n"));
}

// Runs a table of sources through viewerContent and checks the fixed messages and the cut.
TEST_F(ViewerTest, ViewerMessages)
{
    const QString dir = env().dataFolder;
    const QString shortPreview = dir + "/short.thb", preview = dir + "/p.thb", data = dir + "/p.dat";
    writeFile(shortPreview, QByteArray(50, 'x'));
    ASSERT_TRUE(storage::writeThumbnail(preview, "the preview", storage::encodeNameTrailer("p", 0)));
    // At 70000 characters the data is longer than FullTextLimit, so only the first FullTextLimit
    // characters are expected.
    const QString huge(70000, QChar(u'a'));
    const QString hugeData = dir + "/huge.dat";
    ASSERT_TRUE(storage::writeLayoutB(hugeData, huge.toUtf8()));
    struct Case {
        const char *what;
        mainwindow::ViewerSource source;
        QString text;
    };
    // The cases vary the two paths and the two flags. With the third flag true and no data file,
    // the fourth flag picks NoClipText when true and keeps the preview when false.
    const Case cases[] = {
        {"preview of 50 bytes", {shortPreview, data, false, true}, mainwindow::MissingPreviewText},
        {"missing preview", {dir + "/none.thb", data, false, true}, mainwindow::MissingPreviewText},
        {"preview text", {preview, data, false, true}, "the preview"},
        {"group slot without data", {preview, dir + "/none.dat", true, true}, mainwindow::NoClipText},
        {"Clipboard row without data keeps the preview", {preview, dir + "/none.dat", true, false}, "the preview"},
        {"full text cut at 64K", {preview, hugeData, true, true}, huge.left(mainwindow::FullTextLimit)},
    };
    // Every source here is text, so no case may produce a picture.
    for (const Case &c : cases) {
        const mainwindow::ViewerContent got = mainwindow::viewerContent(c.source);
        EXPECT_TRUE(got.picture.isNull()) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
    }
}

TEST_F(ViewerTest, TextThatAnotherImageFormatCouldReadStaysText)
{
    // A valid 2 by 2 PBM, and an XPM header: only BMP, GIF, JPEG and PNG show as pictures.
    const QString dir = env().dataFolder;
    for (const QString &text : {QStringLiteral("P1 2 2 0 1 1 0 call 555 1234"), QStringLiteral("/* XPM */\nstatic char *x[] = {};")}) {
        const QString preview = dir + "/text.thb";
        ASSERT_TRUE(storage::writeThumbnail(preview, storage::toAnsi(text), storage::encodeNameTrailer("t", 0)));
        // The data path does not exist and both flags are false, so only the preview decides the
        // result.
        const mainwindow::ViewerContent got = mainwindow::viewerContent({preview, dir + "/none.dat", false, false});
        EXPECT_TRUE(got.picture.isNull()) << text.toStdString();
        EXPECT_EQ(got.text, text);
    }
}

// Moving onto a header, whether group header 0 or the Clipboard header, hides the action buttons
// and removes the row highlight.
TEST_F(ViewerTest, MovingOverAHeaderHidesTheButtonsAndTheHighlight)
{
    writeTextClip(0, "see\r\nhttps://example.com/page", "see\r\nhttps://example.com/page");
    Edit &w = window();
    // The button is found by its object name; the address in the clip makes it show.
    QWidget *net = w.findChild<QWidget *>("NetButton");
    ASSERT_NE(net, nullptr);
    for (int header : {0, int(mainwindow::ClipboardCode)}) {
        moveOver(w.controls.groupRows[0][0]);
        ASSERT_TRUE(net->isVisible());
        ASSERT_EQ(background(w.controls.groupRows[0][0]), highlight());
        moveOver(w.controls.header[header]);
        EXPECT_FALSE(net->isVisible()) << header;
        EXPECT_EQ(background(w.controls.groupRows[0][0]), QColor(Qt::white)) << header;
    }
}

// A capture that shifts the clips under a resting pointer must drop the highlight and the buttons,
// since the row now holds another clip.
TEST_F(ViewerTest, ACaptureThatMovesTheClipsTakesTheButtonsAndTheHighlightAway)
{
    // The pointer rests on Clipboard row 0; the newest clip takes row 0.
    settings().LatestClipFirst = 1;
    settings().ClipboardShown = 1;
    writeClip(storage::clipboardClipPaths(0), "old clip");
    Edit &w = window();
    QWidget *txt = w.findChild<QWidget *>("TxtButton");
    ASSERT_NE(txt, nullptr);
    moveOver(w.controls.clipboardRows[0]);
    ASSERT_TRUE(txt->isVisible());
    fake.clipboard.setText("new clip");
    // tick reads the fake clipboard and queues the capture, and finishQueuedCaptures completes it
    // before the checks run.
    w.monitor().tick();
    w.monitor().finishQueuedCaptures();
    // Clip1 exists only once the old clip has moved down, which proves the shift took place before
    // the checks below.
    ASSERT_TRUE(QFileInfo::exists(env().clipboardFolder + "Clip1.img"));   // the old clip moved down
    EXPECT_FALSE(txt->isVisible());
    EXPECT_EQ(background(w.controls.clipboardRows[0]), QColor(Qt::white));
    // Column -1 means that no row is highlighted.
    EXPECT_EQ(w.rowHover().highlight().column(), -1);
}

// A JPEG preview shows in the picture label and leaves the text box empty.
TEST_F(ViewerTest, PicturePreviewShowsFittedAndCentred)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, 0, 0, 0);
    storage::ensureLibraryFolder(env().dataFolder, 0);
    ASSERT_TRUE(storage::writeLayoutB(paths.data, QByteArray("x")));
    // The preview is a JPEG made from the red picture, so the viewer takes the picture path.
    ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, storage::thumbnailJpeg(picture, env().twipsPerPixel),
                                        storage::encodeNameTrailer("Graphic Clip", 0)));
    Edit &w = window();
    moveOver(w.controls.groupRows[0][0]);
    EXPECT_TRUE(w.controls.viewerPicture->isVisible());
    EXPECT_EQ(w.controls.viewerPicture->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(w.controls.viewerText->toPlainText().isEmpty());
    // fittedSize keeps a picture that already fits at its size and scales a larger one by the
    // tighter ratio: 800 by 300 into 400 by 300 halves it to 400 by 150.
    EXPECT_EQ(mainwindow::fittedSize({40, 30}, {400, 300}), QSize(40, 30));
    EXPECT_EQ(mainwindow::fittedSize({800, 300}, {400, 300}), QSize(400, 150));
}

// Entering the viewer shows the button panel, which watches the cursor and hides once the cursor
// leaves the frame.
TEST_F(ViewerTest, MovingIntoTheViewerShowsTheButtonPanelAndLeavingBringsTheClipBack)
{
    writeTextClip(0, "text", "the clip");
    Edit &w = window();
    moveOver(w.controls.groupRows[0][0]);
    // Hovering a row alone does not show the button panel.
    EXPECT_FALSE(w.rowHover().buttonPanel().shown());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w.controls.viewerText->viewport(), &enter);
    EXPECT_TRUE(w.rowHover().buttonPanel().shown());
    EXPECT_TRUE(w.rowHover().buttonPanel().watching());

    // With the cursor inside the frame, a 250 ms wait shows that the panel stays up.
    fake.windows.cursor = w.controls.viewerFrame->mapToGlobal(QPoint(10, 10));
    waitFor([] { return false; }, 250);
    EXPECT_TRUE(w.rowHover().buttonPanel().shown());

    // A cursor 10 pixels left of the frame is outside it, so the watch hides the panel within the
    // wait and the viewer shows the clip's preview again.
    fake.windows.cursor = w.controls.viewerFrame->mapToGlobal(QPoint(-10, 10));
    waitFor([&] { return !w.rowHover().buttonPanel().shown(); });
    EXPECT_FALSE(w.rowHover().buttonPanel().shown());
    EXPECT_FALSE(w.rowHover().buttonPanel().watching());
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "the clip");
}

// viewerKeyPasses lets scroll keys through and stops editing keys; Home passes only with Ctrl.
TEST_F(ViewerTest, ViewerKeysScrollButNeverChange)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool passes;
    };
    const Case cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, true},   {Qt::Key_PageDown, Qt::NoModifier, true},
        {Qt::Key_Up, Qt::NoModifier, true},       {Qt::Key_Down, Qt::NoModifier, true},
        {Qt::Key_Home, Qt::ControlModifier, true}, {Qt::Key_End, Qt::ControlModifier, true},
        {Qt::Key_Home, Qt::NoModifier, false},    {Qt::Key_Delete, Qt::NoModifier, false},
        {Qt::Key_Backspace, Qt::NoModifier, false}, {Qt::Key_V, Qt::ControlModifier, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainwindow::viewerKeyPasses(c.key, c.mods), c.passes) << c.key;
}

// The Net button opens the web address found in the hovered clip and goes away over non-row
// widgets.
TEST_F(ViewerTest, NetButtonOpensTheAddressOfTheHoveredClip)
{
    writeTextClip(0, "see\r\nhttps://example.com/page", "see\r\nhttps://example.com/page");
    writeTextClip(1, "plain words", "plain words");
    Edit &w = window();
    moveOver(w.controls.groupRows[0][0]);
    QWidget *net = w.findChild<QWidget *>("NetButton");
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->isVisible());
    // The button stands over the right end of the row.
    const QRect row(w.controls.groupRows[0][0]->mapTo(&w, QPoint(0, 0)), w.controls.groupRows[0][0]->size());
    // The button's top lines up with the row, and its right edge lies past the row's centre.
    EXPECT_EQ(net->y(), row.y());
    EXPECT_GT(net->geometry().right(), row.center().x());
    click(net);
    // The click opens the address from the clip's second line through the fake shell.
    EXPECT_EQ(fake.shell.openedUrls, QStringList{"https://example.com/page"});

    // Over a pasting-key label the buttons go.
    moveOver(w.controls.keyLabels[0]);
    EXPECT_FALSE(net->isVisible());
    moveOver(w.controls.groupRows[0][0]);
    // The same row again refreshes nothing, so the buttons stay hidden until another row is
    // hovered.
    EXPECT_FALSE(net->isVisible());   // the same row again refreshes nothing

    // A row without an address hides it.
    moveOver(w.controls.groupRows[0][1]);
    EXPECT_FALSE(net->isVisible());
}

// Text waiting from a find is selected in the viewer for the first matching row it opens, and then
// it is dropped.
TEST_F(ViewerTest, PendingFindTextIsSelectedOnceInTheRightColumn)
{
    Edit &w = window();
    const auto &set = w.state.session.displayed;
    // Column 2 shows the library and group held in the session, so the clip is written there
    // rather than to library 0.
    storage::ensureLibraryFolder(env().dataFolder, set.library[2]);
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, set.library[2], set.group[2], 0);
    ASSERT_TRUE(storage::writeLayoutB(paths.data, QByteArray("alpha Beta gamma")));
    ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, "alpha", storage::encodeNameTrailer("found", 0)));
    // Redisplay reloads the columns so that row 0 of column 2 shows the new clip.
    w.Redisplay(false);
    w.rowHover().pendingFindText = "beta";
    moveOver(w.controls.groupRows[2][0]);
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "alpha Beta gamma");
    // The pending "beta" selects "Beta", so the match ignores case, and it is cleared so that the
    // selection happens only once.
    EXPECT_EQ(w.controls.viewerText->textCursor().selectedText(), "Beta");
    EXPECT_TRUE(w.rowHover().pendingFindText.isEmpty());
}

}  // namespace
}  // namespace tansy::test
