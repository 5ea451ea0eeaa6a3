// Naming groups and libraries with their highlights from the control panel: what the dialog
// is given, what it writes into the name files and what the headers then show.
#include "mainwindow/DialogDriver.h"
#include "mainwindow/MainWindowTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace tansy;
using namespace tansy::mainwindow;
using test::typeKey;
using test::whenModal;

// Adds nothing to MainWindowTest; each test gets the fixture's data folder, its window built on
// first use and its mouse and key helpers.
class HighlightsTest : public test::MainWindowTest {};

TEST_F(HighlightsTest, RenamedGroupShowsBoldItalicAndColourInEveryPositionShowingIt)
{
    Edit &w = window();
    // Positions 0 and 2 both show group 1 and position 1 shows group 0, so one rename must reach
    // two headers; the session is saved and redisplayed before the dialog opens.
    w.state.session.displayed.group = {1, 0, 1};
    ASSERT_TRUE(storage::SaveSession(env().dataFolder, w.state.session));
    w.Redisplay();
    // Started here so the handler can see the dialog pause the monitor, and the test can then see
    // the rename start it again.
    w.monitor().start();
    // The handler runs once the dialog opens modally, which happens inside the click below, so it
    // has to be registered before that click.
    whenModal<HighlightsDialog>([&](HighlightsDialog &d) {
        EXPECT_FALSE(w.monitor().running());
        // Group 1 is named one-based, so an unnamed group 1 shows "Untitled Group 2", and the
        // whole name is selected so typing replaces it.
        EXPECT_EQ(d.nameBox->text(), "Untitled Group 2");
        EXPECT_EQ(d.nameBox->selectedText(), "Untitled Group 2");
        EXPECT_TRUE(d.colorButtons[0]->isChecked());   // white
        // 31 characters typed: the 31st does not go in.
        d.nameBox->clear();
        // Typed letters cycle a, b, c and so on; the box keeps 30 of the 31, so its limit is 30
        // characters.
        for (int i = 0; i < 31; ++i)
            typeKey(d.nameBox, Qt::Key_A, QString(QChar('a' + i % 26)));
        EXPECT_EQ(d.nameBox->text().size(), 30);
        d.nameBox->setText("Replies");
        d.boldBox->setChecked(true);
        d.italicBox->setChecked(true);
        click(d.colorButtons[6]);   // light yellow
        typeKey(d.boldBox, Qt::Key_Return);   // Enter anywhere is OK
    });
    click(w.controls.renameGroupButton[0]);
    EXPECT_TRUE(w.monitor().running());
    const storage::GroupRecord record = storage::readGroupRecord(env().dataFolder, 0, 1);
    EXPECT_EQ(record.name, "Replies");
    // The chosen button is stored as 0x80FFFF and shown as red 0xFF, green 0xFF, blue 0x80, so the
    // stored value's lowest byte is red and its highest byte is blue.
    EXPECT_EQ(record.highlight, (storage::Highlight{true, true, 0x80FFFF}));
    for (int p : {0, 2}) {
        EXPECT_EQ(w.controls.header[p]->text(), "Replies");
        EXPECT_TRUE(w.controls.header[p]->font().bold());
        EXPECT_TRUE(w.controls.header[p]->font().italic());
        EXPECT_EQ(w.controls.header[p]->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    }
    // Position 1 still shows group 0 under its untitled name.
    EXPECT_EQ(w.controls.header[1]->text(), "Untitled Group 1");
}

TEST_F(HighlightsTest, ClearedNameBecomesUntitledAndAnUnknownColourIsKept)
{
    storage::ensureLibraryFolder(env().dataFolder, 0);
    // Colour 0x123456 matches no colour button, so the dialog opens with none checked.
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 2, "Odd colour", storage::Highlight{false, false, 0x123456}));
    Edit &w = window();
    whenModal<HighlightsDialog>([](HighlightsDialog &d) {
        for (QPushButton *b : d.colorButtons)
            EXPECT_FALSE(b->isChecked());
        d.nameBox->clear();
        click(d.okButton);
    });
    // Opens the same dialog for group 2 through the navigation object, without a button.
    w.navigation().renameGroup(2);
    const QByteArray names = test::readFile(storage::groupNamesPath(env().dataFolder, 0));
    // Records are 66 bytes, so record 2 begins at byte 132; its name field is 56 bytes, blank
    // padded.
    EXPECT_EQ(names.mid(2 * 66, 56), QByteArray("Untitled Group 3").leftJustified(56, ' '));
    // With no button checked, the unknown colour is written back unchanged.
    EXPECT_EQ(storage::readGroupRecord(env().dataFolder, 0, 2).highlight.backColor, 0x123456);
    EXPECT_EQ(w.controls.header[2]->text(), "Untitled Group 3");
    EXPECT_EQ(w.controls.header[2]->palette().color(QPalette::Window), QColor(Qt::white));   // not a highlight colour

    // Escape hands back what the dialog was given.
    whenModal<HighlightsDialog>([](HighlightsDialog &d) {
        d.nameBox->setText("Not kept");
        // The key goes to the dialog itself, not to the name box.
        typeKey(&d, Qt::Key_Escape);
    });
    click(w.controls.renameGroupButton[2]);
    // The header still shows the name from before the dialog opened.
    EXPECT_EQ(w.controls.header[2]->text(), "Untitled Group 3");
}

TEST_F(HighlightsTest, RenamedLibraryIsWrittenToItsRecord)
{
    Edit &w = window();
    whenModal<HighlightsDialog>([](HighlightsDialog &d) {
        // Library 0 is named one-based, like groups.
        EXPECT_EQ(d.nameBox->text(), "Untitled Library 1");
        d.nameBox->setText("Customer letters");
        click(d.colorButtons[13]);
        click(d.okButton);
    });
    // The button of position 1 renames record 0; since all three library labels change, all three
    // positions show library 0 here.
    click(w.controls.renameLibraryButton[1]);
    const QByteArray names = test::readFile(storage::libraryNamesPath(env().dataFolder));
    // 100 records of 66 bytes each.
    ASSERT_EQ(names.size(), 6600);
    // A library's name field is 58 bytes, two more than a group's 56.
    EXPECT_EQ(names.mid(0, 58), QByteArray("Customer letters").leftJustified(58, ' '));
    // The eight bytes after the name hold the highlight written for colour button 13.
    EXPECT_EQ(names.mid(58, 8), QByteArray("\0\0\0\0\x80\x80\xff\0", 8));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(w.controls.libraryLabel[p]->text(), "Customer letters");
}
