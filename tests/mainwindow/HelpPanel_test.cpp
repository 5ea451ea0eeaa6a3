// The help panel, the popup tips, F1 and the welcome window, driven through the real window
// offscreen with the fake platform.
#include "mainwindow/MainWindowTestSupport.h"

#include "mainwindow/HelpPages.h"
#include "mainwindow/HelpTexts.h"
#include "mainwindow/WelcomeWindow.h"
#include "startup/Settings.h"

#include <algorithm>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

// The full help of a row that holds a clip; the freeze test compares it whole, and the table below
// uses it as a prefix.
const char *const kRowHelp = "Click to paste.\nRight click to rename or edit.\nDrag to move to other columns or delete.\n"
                             "Right drag to copy to other columns.\nCtrl+mouse move to select\nAlt+mouse move to deselect.";

}  // namespace

class HelpPanelTest : public test::MainWindowTest {
protected:
    // Writes small pages under the program folder's Help directory at the paths helpPagePath gives
    // for the two pages F1 can open.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QDir().mkpath(env().programFolder + "Help");
        for (int page : {GettingStartedPage, CompactDisplayPage})
            test::writeFile(helpPagePath(page), "<html></html>");
    }
    // The pointer moves over a control (a quarter down its middle), with modifier keys held or not.
    // Over the upper middle of a widget, where its own help stands.
    static void moveOver(QWidget *w, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Hides the base helper, which takes an explicit point: a 100 by 40 control, for example,
        // is entered at (50, 10).
        MainWindowTest::moveOver(w, m, QPointF(w->width() / 2.0, w->height() / 4.0));
    }
    // Both read what the window's help object shows at this moment.
    QString title() { return window().help().title(); }
    QString text() { return window().help().text(); }
};

TEST_F(HelpPanelTest, EveryKindOfControlShowsItsOwnHelp)
{
    // With a clip in row 2 of the centre column, row [1][2] gets the "Clip" help while the empty
    // row [1][3] below it gets "Clip Storage".
    writeGroupClip(0, 1, 2, "a filed clip");   // the centre column shows group 2 of library 1
    Edit &w = window();
    WindowControls &c = w.controls;
    // One control with its expected title and the opening of its text; startsWith is used so that
    // long texts are fixed only at their start.
    struct Case {
        QWidget *control;
        QString title;
        QString textStart;
    };
    const Case cases[] = {
        {c.groupRows[1][2], "Clip", kRowHelp},
        {c.groupRows[1][3], "Clip Storage", "Drag clips from clipboard or other group area"},
        {c.clipboardRows[5], "Clipboard Area", "Clips appear here whenever you cut or copy."},
        {c.header[1], "Group Name", "Click to display this column only.\n\nRight click for menu."},
        {c.header[ClipboardCode], "Clipboard Header", "Click to display the clipboard only."},
        {c.orderButton[1], "A to Z", "Display clips in alphabetic order."},
        {c.recentGroupsButton[2], "lll", "Select Group\n\nFrom recently used groups across all libraries."},
        {c.nextGroupButton[1], "<>", "Next or Previous\n\nLeft click - next group in this library."},
        {c.libraryButton[1], "llllll", "Select Library for centre column.\n\n"},
        {c.libraryButton[3], "llllll", "Select Library for all three columns."},
        {c.libraryButton[4], "<>", "Left click - next library."},
        {c.compactDisplayButton, "Clipboard and Viewer Only", "Changes to a small window"},
        {c.backButton, "Back", "Go back through history of selected sets."},
        {c.ConfirmCheck, "Require Delete Confirmation", "On - Off switch for delete confirmations."},
        {c.NetCheck, "Show Net Buttons", "Determines whether the Net buttons"},
        {c.captureButton, "Clip Capture On / Off", "Turns clip capture on or off."},
        {c.programButtons[2], "Favorite Programs", "Click to start program.\nDrag clip here to edit in program.\n\n"},
        {c.findTextButton, "Find Text", "Finds text in text clips."},
        {c.helpButton, "Help", "Displays the help files.\n\nTo open the help files manually, open " + helpPagePath(1)},
        {c.helpTitle, "Help and Minimize", "Shows help for the item the mouse is over."},
    };
    for (const Case &k : cases) {
        if (k.control->parentWidget() == c.mainButtonPanel)
            w.rowHover().buttonPanel().enter(false);   // the panel comes into the viewer (a row's clip put it aside)
        moveOver(k.control);
        // The object name is streamed so that a failing case names its control.
        EXPECT_EQ(title(), k.title) << k.control->objectName().toStdString();
        EXPECT_TRUE(text().startsWith(k.textStart)) << k.control->objectName().toStdString() << ": " << text().toStdString();
    }
    // The action buttons stand over the hovered row.
    c.actionButtons[0]->setGeometry(c.clipboardRows[7]->geometry().translated(c.columnPanel[ClipboardCode]->pos()));
    c.actionButtons[0]->show();
    // Raised above the row so the pointer hits the button and not the row under it.
    c.actionButtons[0]->raise();
    moveOver(c.actionButtons[0]);
    EXPECT_EQ(title(), "FF");
    EXPECT_TRUE(text().startsWith("Form Filling Button - Use this button if you are filling a form."));
}

TEST_F(HelpPanelTest, AModifierKeyFreezesThePanelSoItCanBeReached)
{
    writeGroupClip(0, 1, 2, "a filed clip");
    Edit &w = window();
    moveOver(w.controls.groupRows[1][2]);
    ASSERT_EQ(title(), "Clip");
    // For each modifier, the pointer crosses a header and lands on the panel while the key is
    // held, yet the row's help stays on show.
    for (Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
        moveOver(w.controls.header[2], held);
        moveOver(w.controls.helpPanel, held);
        EXPECT_EQ(title(), "Clip") << held;
        EXPECT_EQ(text(), kRowHelp) << held;
    }
    // With no key held, the panel shows its own help again.
    moveOver(w.controls.helpPanel);
    EXPECT_EQ(title(), "Help and Minimize");
}

TEST_F(HelpPanelTest, TheSameRequestTwiceDoesNotRedrawAnotherRowDoes)
{
    Edit &w = window();
    moveOver(w.controls.clipboardRows[3]);
    ASSERT_EQ(title(), "Clipboard Area");
    // A marker title: if the second identical request redrew, "Clipboard Area" would replace it.
    w.controls.helpTitle->setText("drawn once");   // marks what is on show
    moveOver(w.controls.clipboardRows[3]);
    EXPECT_EQ(title(), "drawn once");
    // A different row is a new request and is drawn.
    moveOver(w.controls.clipboardRows[4]);
    EXPECT_EQ(title(), "Clipboard Area");

    // A row whose clip came since is shown again, and so is any request after a direct text.
    writeClip(storage::clipboardClipPaths(env().clipboardFolder, 4), "copied");
    w.redisplayClipboardColumn();
    moveOver(w.controls.clipboardRows[4]);
    EXPECT_EQ(title(), "Clip");
    // After a direct text is shown, the next row request is drawn even though it matches the one
    // before.
    w.help().show(deleteAreaMessage());
    moveOver(w.controls.clipboardRows[4]);
    EXPECT_EQ(title(), "Clip");
}

TEST_F(HelpPanelTest, ARequestTheTableDoesNotKnowChangesNothing)
{
    Edit &w = window();
    moveOver(w.controls.header[1]);
    // A key the help table lacks leaves the header's help in place.
    w.help().request({"no such control", 0});
    EXPECT_EQ(title(), "Group Name");
}

TEST_F(HelpPanelTest, WhileTheDrawingEditorWaitsEveryControlTellsHowToAddAClip)
{
    Edit &w = window();
    moveOver(w.controls.header[1]);
    // While this flag is set, every control shows the editor's hint instead of its own help.
    w.rowHover().graphicEditorWaits = true;
    // Three unlike controls: a clipboard row, a button and a header.
    for (QWidget *control : {static_cast<QWidget *>(w.controls.clipboardRows[0]), static_cast<QWidget *>(w.controls.backButton),
                             static_cast<QWidget *>(w.controls.header[1])}) {
        moveOver(control);
        EXPECT_EQ(title(), "Adding graphic to image editor");
        EXPECT_EQ(text(), "Click on a graphic clip to add it to the image editor.\n\nClick here to cancel.");
    }
    // Clearing the flag brings back the per-control help.
    w.rowHover().graphicEditorWaits = false;
    moveOver(w.controls.header[1]);
    EXPECT_EQ(title(), "Group Name");
}

TEST_F(HelpPanelTest, AClickOnThePanelMinimisesTheWindow)
{
    for (QWidget *part : {static_cast<QWidget *>(window().controls.helpText), static_cast<QWidget *>(window().controls.helpPanel)}) {
        // Restored before each part, since the previous pass left the window minimised.
        window().showNormal();
        ASSERT_FALSE(window().isMinimized());
        click(part);
        EXPECT_TRUE(window().isMinimized()) << part->objectName().toStdString();
    }
    window().showNormal();
    // Pressed inside the help text but released far outside it: only a release over the panel
    // minimises.
    press(window().controls.helpText, Qt::LeftButton);
    release(window().controls.helpText, Qt::LeftButton, QPoint(-500, -500));   // let go outside the panel
    EXPECT_FALSE(window().isMinimized());
}

TEST_F(HelpPanelTest, PopupTipsGoOnAndOffAtOnceLeavingTheWarningsTheirs)
{
    WindowControls &c = window().controls;
    const std::vector<std::pair<QWidget *, QString>> tipped = {
        {c.header[0], " Right click for menu "},
        {c.header[ClipboardCode], " Right click for menu "},
        {c.libraryButton[2], " Select library "},
        {c.libraryButton[3], " Select library for all three columns "},
        {c.libraryButton[4], " Next or previous library in all three columns (Left/right click) "},
        {c.nextGroupButton[1], " Left click - next group, Right Click - Previous group "},
        {c.nextEmptyGroupButton[2], " Next empty group "},
        {c.orderButton[0], " Alphabetic or static order for clips "},
        {c.recentGroupsButton[1], " Select group from recent groups "},
        {c.selectGroupButton[0], " Select group from library "},
        {c.renameGroupButton[2], " Name or rename group "},
        {c.renameLibraryButton[1], " Name or rename library "},
    };
    // Each tip is compared as a whole, including its surrounding spaces.
    for (const auto &[control, tip] : tipped)   // popup help is on by default
        EXPECT_EQ(control->toolTip(), tip) << control->objectName().toStdString();
    // Set by the test so it can check that turning tips off leaves this tip as it was.
    c.captureOffWarning[0]->setToolTip(" Clip capture is off ");

    // Turning tips off empties the tooltip of every descendant widget of the window, since
    // findChildren searches recursively, except the three warnings.
    window().help().setPopupTips(false);
    // The warnings keep their own tips: they say why the warning shows and what a click does.
    const std::vector<QWidget *> warnings = {c.captureOffWarning[0], c.indirectPasteWarning[0], c.indirectPasteWarning[1]};
    for (QWidget *control : window().findChildren<QWidget *>()) {
        if (std::find(warnings.begin(), warnings.end(), control) == warnings.end()) {
            EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(c.captureOffWarning[0]->toolTip(), " Clip capture is off ");
    // This warning carries a tip the test never set.
    EXPECT_FALSE(c.indirectPasteWarning[0]->toolTip().isEmpty());

    // Turning tips back on restores exactly the same texts.
    window().help().setPopupTips(true);
    for (const auto &[control, tip] : tipped)
        EXPECT_EQ(control->toolTip(), tip) << control->objectName().toStdString();
}

TEST_F(HelpPanelTest, PopupHelpOffInTheSettingsStartsWithoutTips)
{
    // Here a value of 1 means popup help is off; it is set before window() is first called in this
    // test, and neither control then has a tip.
    settings().PopupHelp = 1;
    EXPECT_TRUE(window().controls.header[0]->toolTip().isEmpty());
    EXPECT_TRUE(window().controls.libraryButton[4]->toolTip().isEmpty());
}

TEST_F(HelpPanelTest, F1OpensGettingStartedOrTheCompactDisplaysPage)
{
    // The first F1 comes in the full display, the second after the compact display is set; the two
    // pages are opened in that order, and no dialog appears.
    key(Qt::Key_F1);
    settings().CompactDisplay = 1;
    key(Qt::Key_F1);
    EXPECT_EQ(fake.shell.openedPaths, (QStringList{helpPagePath(1), helpPagePath(35)}));
    EXPECT_TRUE(helpPagePath(35).endsWith("Help/35.htm"));
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(HelpPanelTest, AnOpenerThatDoesNotStartIsTold)
{
    // When the opener fails, one dialog appears naming both the page path and xdg-open.
    fake.shell.openFails = true;
    key(Qt::Key_F1);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains(helpPagePath(1)));
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains("xdg-open"));
}

// ---- the welcome window --------------------------------------------------------------------

TEST(WelcomeRule, WantedOnlyInTheFullDisplayUntilTurnedOff)
{
    struct Case {
        int compact, welcomeOff;
        bool wanted;
    };
    // Only the case with both fields at zero wants the welcome.
    for (const Case &k : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, false}}) {
        Settings s;
        s.CompactDisplay = int16_t(k.compact);
        s.WelcomeOff = int16_t(k.welcomeOff);
        EXPECT_EQ(welcomeWanted(s), k.wanted) << k.compact << k.welcomeOff;
    }
}

class WelcomeTest : public HelpPanelTest {
protected:
    // Checks that offer() succeeds and a window exists; it can still return null after a failed
    // EXPECT, so callers assert on the result.
    WelcomeWindow *offerWelcome()
    {
        EXPECT_TRUE(window().welcome().offer());
        WelcomeWindow *shown = window().welcome().window();
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    // Reads ClipQuib.def from the default data folder and returns the 16-bit little-endian value
    // at 0x8A, low byte first (bytes 0x01 0x00 give 1), or -1 when the record is shorter than 0x8C
    // bytes.
    static int16_t storedWelcomeOff()
    {
        const QByteArray record = test::readFile(env().defaultDataFolder + "ClipQuib.def");
        return record.size() < 0x8C ? -1 : int16_t(uint8_t(record[0x8A]) | uint8_t(record[0x8B]) << 8);
    }
};

TEST_F(WelcomeTest, ShowsItsTextsTopmostWithTheBoxChecked)
{
    WelcomeWindow *welcome = offerWelcome();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    // The welcome window must carry the stay-on-top flag.
    EXPECT_TRUE(welcome->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(welcome->windowTitle(), env().title);
    EXPECT_TRUE(welcome->dontShowAgain->isChecked());
    QStringList texts;
    for (QLabel *label : welcome->findChildren<QLabel *>())
        texts << label->text();
    // Each of the four texts must be the whole text of some label.
    for (const char *expected : {welcome::Heading, welcome::HelpPanel, welcome::ColumnMenus, welcome::GettingStarted})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    const QLabel *picture = welcome->findChild<QLabel *>("welcomePicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    // offer() still succeeds while the window is open.
    EXPECT_TRUE(offerWelcome() == welcome);   // offered again while open: the same window
}

TEST_F(WelcomeTest, ClosingWithTheBoxCheckedTurnsItOffThenGettingStartedOpens)
{
    WelcomeWindow *welcome = offerWelcome();
    ASSERT_NE(welcome, nullptr);
    welcome->close();
    // The setting changes in memory and in the stored record, and Getting Started opens once.
    EXPECT_EQ(settings().WelcomeOff, 1);
    EXPECT_EQ(storedWelcomeOff(), 1);
    EXPECT_EQ(fake.shell.openedPaths, QStringList{helpPagePath(1)});
    // Pending deferred deletions are carried out here; after that the welcome reports no window
    // and is not offered again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window().welcome().window(), nullptr);
    EXPECT_FALSE(window().welcome().offer());
}

TEST_F(WelcomeTest, ClosingWithTheBoxClearedKeepsItOnAndStillOpensTheManual)
{
    WelcomeWindow *welcome = offerWelcome();
    ASSERT_NE(welcome, nullptr);
    // With the box cleared, the setting stays 0 but the manual still opens, so a later offer
    // succeeds.
    welcome->dontShowAgain->setChecked(false);
    welcome->accept();
    EXPECT_EQ(settings().WelcomeOff, 0);
    EXPECT_EQ(fake.shell.openedPaths, QStringList{helpPagePath(1)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window().welcome().offer());
}

TEST_F(WelcomeTest, NotOfferedInTheCompactDisplay)
{
    // In the compact display no welcome is offered and no window is made.
    settings().CompactDisplay = 1;
    EXPECT_FALSE(window().welcome().offer());
    EXPECT_EQ(window().welcome().window(), nullptr);
}
