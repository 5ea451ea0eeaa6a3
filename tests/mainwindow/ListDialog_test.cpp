// The list dialog: typed numbers, the A to Z order with blank items last, naming an item with a
// right click, and arranging groups and libraries by dragging in number order.
#include "mainwindow/DialogDriver.h"
#include "mainwindow/ListDialog.h"
#include "mainwindow/MainWindowTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tansy;
using namespace tansy::mainwindow;
using test::whenModal;

// Traced from "05": 1 replaces both digits, giving "1"; 0 appends to one digit, giving "10"; 0
// appends to "10", giving "100". With 2, 5, 7: "2", "25", then "7", because a two-digit number
// other than 10 is replaced. With 1, 0, 1 the last 1 replaces "10", and "42" followed by 0 gives
// "0".
TEST(TypedNumber, DigitsAppendOnlyToOneDigitAndToTenFollowedByZero)
{
    struct Case {
        const char *start;
        QList<int> digits;
        const char *typed;
    } cases[] = {
        {"05", {1, 0, 0}, "100"}, {"05", {2, 5, 7}, "7"}, {"05", {1, 0, 1}, "1"},
        {"05", {4, 2}, "42"},     {"42", {0}, "0"},       {"05", {9, 9, 9}, "9"},
    };
    for (const Case &c : cases) {
        QString typed = c.start;
        for (int d : c.digits)
            typed = nextTypedNumber(typed, d);
        EXPECT_EQ(typed, c.typed) << c.start;
    }
}

// Adds a writer for a library's whole group names file and a drag from one place of the list
// dialog onto another.
class ListDialogTest : public test::MainWindowTest {
protected:
    // Writes all 100 records; groups missing from names get an empty name through QMap::value, and
    // every record gets an empty highlight.
    void nameGroups(int library, const QMap<int, QString> &names)
    {
        QList<storage::NameEntry> entries;
        for (int g = 0; g < 100; ++g)
            entries.append(storage::NameEntry{names.value(g), storage::Highlight{}});
        storage::ensureLibraryFolder(env().dataFolder, library);
        ASSERT_TRUE(storage::writeGroupNames(env().dataFolder, library, entries));
    }
    // Places are positions in the shown list, which in A to Z order are not record numbers.
    static void dragItem(ListDialog &list, int fromPlace, int toPlace)
    {
        test::dragOnto(list.items[size_t(fromPlace)], list.items[size_t(toPlace)]);
    }
};

TEST_F(ListDialogTest, TypedNumbersMoveThePointerAndZeroHidesIt)
{
    // The group list of library 0 with group 4 current; the typed text starts as its one-based
    // number, two digits wide.
    ListChoice choice(storage::NameKind::Group, 0, 4);
    choice.load(env().dataFolder);
    EXPECT_EQ(choice.typed(), "05");
    EXPECT_EQ(choice.typedPlace(), 4);
    EXPECT_EQ(choice.enterChoice(), 4);   // Enter before typing chooses the current item
    for (int d : {2, 5, 7})
        choice.typeDigit(d);
    // "2", then "25", then "7", as traced for nextTypedNumber; "7" points at place 6.
    EXPECT_EQ(choice.typed(), "7");
    EXPECT_EQ(choice.typedPlace(), 6);
    choice.typeDigit(0);
    // "7" is one digit, so 0 appends to it: "70", place 69.
    EXPECT_EQ(choice.typedPlace(), 69);
    choice.typeDigit(0);
    // "70" is replaced by "0", which numbers no item, so the pointer hides and Enter falls back to
    // the current item.
    EXPECT_FALSE(choice.pointerShown());
    EXPECT_EQ(choice.enterChoice(), 4);
    for (int d : {2, 1, 0, 0})   // "02", then "1", "10", "100"
        choice.typeDigit(d);
    EXPECT_TRUE(choice.pointerShown());
    // "100" points at the last place, 99.
    EXPECT_EQ(choice.enterChoice(), 99);
}

TEST_F(ListDialogTest, AToZListsNamesFirstThenBlankItemsByNumberAndCannotDrag)
{
    // Groups 3, 8 and 50 get names; the rest stay blank.
    nameGroups(0, {{3, "beta"}, {8, "Alpha"}, {50, "gamma"}});
    writeGroupClip(0, 20, 0, "clip");   // unnamed but in use: "Untitled Group 21" among the names
    ASSERT_TRUE(storage::writeGroupListOrder(env().dataFolder, 0, storage::AtoZOrder));
    ListChoice choice(storage::NameKind::Group, 0, 99);
    choice.load(env().dataFolder);
    QList<int> firstSix;
    for (int place = 0; place < 6; ++place)
        firstSix.append(choice.recordAt(place));
    // The current group 99 shows its untitled form, which sorts as text: "...100" before "...21".
    EXPECT_EQ(firstSix, (QList<int>{8, 3, 50, 99, 20, 0}));
    // Blank items follow by number, skipping named and shown ones: places 5 to 10 hold 0, 1, 2, 4,
    // 5, 6, since 3 is named.
    EXPECT_EQ(choice.recordAt(6), 1);
    EXPECT_EQ(choice.recordAt(10), 6);
    // In A to Z order no place can be dragged.
    EXPECT_FALSE(choice.canDrag(3));
    // A typed number finds the item whose label reads it.
    choice.typeDigit(5);
    choice.typeDigit(1);
    // "51" reads as the label number of record 50, which sits at place 2.
    EXPECT_EQ(choice.typedPlace(), 2);
    EXPECT_EQ(choice.enterChoice(), 50);

    // The window shows the labels of the records; a drag moves nothing.
    storage::SessionState session;
    // Built directly, with an empty session, outside any window.
    ListDialog list(storage::NameKind::Group, 0, 99, session, {});
    list.show();
    EXPECT_TRUE(list.atozOption->isChecked());
    // The first place shows record 8's one-based number, 9, beside its name.
    EXPECT_EQ(list.numbers[0]->text(), "9");
    EXPECT_EQ(list.items[0]->text(), "Alpha");
    // Dropping onto place 40 neither renames records nor closes the dialog.
    dragItem(list, 0, 40);
    EXPECT_EQ(storage::readGroupRecord(env().dataFolder, 0, 8).name, "Alpha");
    EXPECT_TRUE(list.isVisible());
    // Static again: number order, stored in the library's order file.
    click(list.staticOption);
    EXPECT_EQ(storage::readGroupListOrder(env().dataFolder, 0), storage::StaticOrder);
    // In number order, place 8 holds record 8 again.
    EXPECT_EQ(list.items[8]->text(), "Alpha");
}

TEST_F(ListDialogTest, DraggingAGroupGivesItTheTargetNumberUnlessTheTargetHoldsClips)
{
    // Group 2 holds clips in slots 0, 1 and 29, and group 7 holds one clip, so 7 is a refused
    // target and 12 a free one.
    nameGroups(0, {{2, "Letters"}, {7, "Forms"}});
    for (int s : {0, 1, 29})
        writeGroupClip(0, 2, s, QString("letter %1").arg(s));
    writeGroupClip(0, 7, 0, "form");
    Edit &w = window();   // shows groups 0, 1, 2
    // Set only inside the handler, so the assertion after the click proves the handler ran.
    bool checked = false;
    whenModal<ListDialog>([&](ListDialog &list) {
        // Onto a group with clips: refused.
        dragItem(list, 2, 7);
        EXPECT_EQ(list.items[2]->text(), "Letters");
        EXPECT_TRUE(QFile::exists(storage::groupClipPaths(env().dataFolder, 0, 2, 0).data));
        // Onto a free group: every file and the name move, the set follows.
        dragItem(list, 2, 12);
        EXPECT_EQ(list.items[2]->text(), "");
        EXPECT_EQ(list.items[12]->text(), "Letters");
        // Position 2 showed group 2, so the session now points it at 12.
        EXPECT_EQ(w.state.session.displayed.group[2], 12);
        EXPECT_EQ(w.controls.header[2]->text(), "Letters");   // the window shows it at once
        checked = true;
        click(list.cancelButton);
    });
    // Opens the list dialog, whose handler above does the drags and then cancels.
    click(w.controls.selectGroupButton[0]);
    ASSERT_TRUE(checked);
    // Cancel left the move in place: no slot file of group 2 remains, and each thumbnail under
    // group 12 carries its clip's name.
    for (int s : {0, 1, 29}) {
        EXPECT_FALSE(QFile::exists(storage::groupClipPaths(env().dataFolder, 0, 2, s).data)) << s;
        EXPECT_EQ(readRow(storage::groupClipPaths(env().dataFolder, 0, 12, s).thumbnail).name, QString("letter %1").arg(s));
    }
    EXPECT_EQ(storage::readGroupRecord(env().dataFolder, 0, 12).name, "Letters");
    // The last set file, decoded, also shows group 12 in position 2.
    EXPECT_EQ(storage::SetRecord::decode(test::readFile(storage::lastSetPath(env().dataFolder))).group[2], 12);
}

TEST_F(ListDialogTest, DraggingALibraryRenamesItsFolder)
{
    QList<storage::NameEntry> libs;
    // Only library 3 is named; the others stay blank.
    for (int k = 0; k < 100; ++k)
        libs.append(storage::NameEntry{k == 3 ? "Work" : "", {}});
    ASSERT_TRUE(storage::writeLibraryNames(env().dataFolder, libs));
    writeGroupClip(3, 0, 0, "work clip");
    storage::SessionState session;
    // Position 0 shows library 3, so it is the position the drag must update.
    session.displayed.library = {3, 0, 0};
    ListDialog list(storage::NameKind::Library, 0, 3, session, {});
    list.show();
    // Library 3 becomes library 30: its folder is renamed, so its clip is found under library 30
    // and the old folder is gone.
    dragItem(list, 3, 30);
    EXPECT_TRUE(QFile::exists(storage::groupClipPaths(env().dataFolder, 30, 0, 0).data));
    EXPECT_FALSE(QDir(storage::libraryFolder(env().dataFolder, 3)).exists());
    EXPECT_EQ(storage::readLibraryRecord(env().dataFolder, 30).name, "Work");
    EXPECT_EQ(session.displayed.library[0], 30);
    // The dialog's current library follows the moved one.
    EXPECT_EQ(list.choice().current(), 30);
    EXPECT_EQ(list.items[30]->text(), "Work");
}

TEST_F(ListDialogTest, RightClickNamesAnItemAndWritesEveryShownName)
{
    nameGroups(0, {{1, "Keep me"}});
    // Group 6 holds a clip, so it is shown, and written, in its untitled form.
    writeGroupClip(0, 6, 0, "clip");
    storage::SessionState session;
    // Group 0 is current here, so it too is shown as untitled.
    ListDialog list(storage::NameKind::Group, 0, 0, session, {});
    list.show();
    whenModal<HighlightsDialog>([](HighlightsDialog &d) {
        // Item 4 is blank, unused and not current, so the dialog opens with an empty name.
        EXPECT_EQ(d.nameBox->text(), "");
        d.nameBox->setText("Quotes");
        d.italicBox->setChecked(true);
        click(d.colorButtons[12]);
        click(d.okButton);
    });
    // A right click on the place opens the highlights dialog handled above.
    click(list.items[4], Qt::RightButton);
    EXPECT_EQ(list.items[4]->text(), "Quotes");
    EXPECT_TRUE(list.items[4]->font().italic());
    const QByteArray names = test::readFile(storage::groupNamesPath(env().dataFolder, 0));
    // The whole file is written again: 100 records of 66 bytes.
    ASSERT_EQ(names.size(), 6600);
    // Record 4: the name blank-padded, the order bytes, bold 0, italic -1, colour 0x00FFFFC0.
    EXPECT_EQ(names.mid(4 * 66, 56), QByteArray("Quotes").leftJustified(56, ' '));
    EXPECT_EQ(names.mid(4 * 66 + 58, 8), QByteArray("\0\0\xff\xff\xc0\xff\xff\0", 8));
    // Record 1's stored name survives the rewrite.
    EXPECT_EQ(storage::readGroupRecord(env().dataFolder, 0, 1).name, "Keep me");
    // Shown names are written as shown: the current and the used groups' untitled forms.
    EXPECT_EQ(names.mid(0, 16), QByteArray("Untitled Group 1"));
    EXPECT_EQ(names.mid(6 * 66, 16), QByteArray("Untitled Group 7"));

    // A name emptied by the user becomes the untitled form.
    whenModal<HighlightsDialog>([](HighlightsDialog &d) {
        d.nameBox->clear();
        click(d.okButton);
    });
    click(list.items[4], Qt::RightButton);
    // The record reads back as blank although the file holds the untitled text, so isBlankName
    // takes that form as a blank name.
    EXPECT_TRUE(storage::isBlankName(storage::NameKind::Group, storage::readGroupRecord(env().dataFolder, 0, 4).name));
    EXPECT_EQ(test::readFile(storage::groupNamesPath(env().dataFolder, 0)).mid(4 * 66, 16), QByteArray("Untitled Group 5"));
}

TEST_F(ListDialogTest, HelpFollowsThePointerUnlessAModifierIsHeld)
{
    nameGroups(0, {{1, "Named"}});
    storage::SessionState session;
    ListDialog list(storage::NameKind::Library, 0, 0, session, {});
    list.show();
    // Sends a move at (3, 3) with the given modifiers; it hides the fixture's helper of the same
    // name, which moves at (5, 5).
    auto moveOver = [](QWidget *w, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton, m);
        QApplication::sendEvent(w, &e);
    };
    moveOver(list.items[0]);
    EXPECT_EQ(list.helpTitle->text(), "Library Name");   // the current library shows its untitled form
    EXPECT_TRUE(list.helpText->text().contains("Drag to arrange."));
    // Library 7 is neither current nor named.
    moveOver(list.items[7]);
    EXPECT_EQ(list.helpTitle->text(), "Untitled Library");
    EXPECT_EQ(list.helpText->text(), "Click to select.\nRight click to name.");
    // With Ctrl held, the help keeps what it showed before.
    moveOver(list.numbers[7], Qt::ControlModifier);
    EXPECT_EQ(list.helpTitle->text(), "Untitled Library");
    moveOver(list.numbers[7]);
    EXPECT_EQ(list.helpTitle->text(), "Library Number");
    moveOver(list.atozOption);
    EXPECT_EQ(list.helpText->text(), "Shows names in alphabetic order.");
    // The help panel itself shows its own title.
    moveOver(list.helpText->parentWidget());
    EXPECT_EQ(list.helpTitle->text(), "Quick Help");
    // Over the dialog's background, the title is emptied.
    moveOver(&list);
    EXPECT_EQ(list.helpTitle->text(), "");
}
