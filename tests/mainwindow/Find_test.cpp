// The find panel in the real window: opening, typing, Enter after Enter through the libraries,
// "Search complete !", Cancel and Hide, the history variant, and a search stopped when another
// application comes to the front.
#include "mainwindow/MainWindowTestSupport.h"

#include "storage/Libraries.h"
#include "storage/Session.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

using namespace tansy;
using namespace tansy::mainwindow;

class FindTest : public test::MainWindowTest {
protected:
    // The preview holds the first 20 characters of the text, and the name goes in the thumbnail's
    // name trailer.
    void textClip(const storage::ClipPaths &p, const QString &name, const QString &text)
    {
        ASSERT_TRUE(storage::writeLayoutB(p.data, text.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(p.thumbnail, text.left(20).toUtf8(), storage::encodeNameTrailer(name, 0)));
    }
    void groupTextClip(int library, int group, int slot, const QString &name, const QString &text)
    {
        storage::ensureLibraryFolder(env().dataFolder, library);
        textClip(storage::groupClipPaths(env().dataFolder, library, group, slot), name, text);
    }
    // Keys typed into the window as a user types them: each with its character.
    void type(const QString &text)
    {
        for (QChar ch : text) {
            // A letter is sent under its upper-case key code with the typed character as the
            // event's text, so lower-case typing is still seen as lower case. Events go to the
            // window itself, not to a focused child.
            QKeyEvent e(QEvent::KeyPress, ch.isLetter() ? ch.toUpper().unicode() : ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&window(), &e);
        }
    }
    // The right column's library and group as the session records them.
    std::pair<int, int> right() { return {window().state.session.displayed.library[2], window().state.session.displayed.group[2]}; }
    // Where the pointer was put last, in the right column's rows: the slot, or -1.
    int pointedSlot(int column = RightColumn)
    {
        if (fake.windows.cursorMoves.empty())
            return -1;
        const QPoint at = fake.windows.cursorMoves.back();
        for (int s = 0; s < RowCount; ++s) {
            ReleaseLabel *row = window().controls.rows(column)[s];
            if (QRect(row->mapToGlobal(QPoint(0, 0)), row->size()).contains(at))
                return s;
        }
        return -1;
    }
    // The panel counts as in front only while it sits at the top of its parent.
    bool panelForward() { return window().controls.findPanel->y() == 0; }
    size_t messages() const { return fake.dialogs.shown.size(); }
};

TEST_F(FindTest, EnterWalksHitsThenSearchCompleteRestoresTheRightGroup)
{
    // Group 2 of library 0 is what the right column shows at the start. "abc" hits, in order, are
    // slots 1 and 3 of group 5 (case ignored), then library 3, group 0, slot 0; "other" and
    // "start" are passed over.
    groupTextClip(0, 2, 0, "start", "the group shown at first");
    groupTextClip(0, 5, 1, "abc first", "one");
    groupTextClip(0, 5, 3, "ABC second", "two");
    groupTextClip(0, 5, 4, "other", "three");
    groupTextClip(3, 0, 0, "x abc x", "four");
    Edit &w = window();
    ASSERT_EQ(right(), (std::pair{0, 2}));

    click(w.controls.findClipsButton);
    ASSERT_TRUE(w.find().isOpen());
    EXPECT_TRUE(panelForward());
    EXPECT_TRUE(w.controls.ClipNamesOption->isChecked());
    type("abc");   // letters are the find text's, never pasting keys
    EXPECT_EQ(w.controls.findTextBox->text(), "abc");
    EXPECT_TRUE(pastes.empty());

    struct Step {
        std::pair<int, int> group;
        int slot;
    };
    // Each Enter switches the right column to the hit's group, moves the pointer onto the hit's
    // row and highlights that row, without any dialog.
    for (const Step &s : {Step{{0, 5}, 1}, Step{{0, 5}, 3}, Step{{3, 0}, 0}}) {
        SCOPED_TRACE(s.slot);
        key(Qt::Key_Return);
        EXPECT_EQ(right(), s.group);
        EXPECT_EQ(storage::readGroupRecord(env().dataFolder, s.group.first, s.group.second).name,
                  storage::readGroupRecord(env().dataFolder, right().first, right().second).name);
        EXPECT_EQ(pointedSlot(), s.slot);
        EXPECT_TRUE(w.rowHover().highlight().is(RightColumn, s.slot));
        EXPECT_EQ(messages(), 0u);
    }
    // A fourth Enter finds nothing more. The dialog appears, the right column goes back to group 2
    // with its header shown again, the cursor is reset, and the panel stays open with its text
    // selected.
    key(Qt::Key_Return);
    ASSERT_EQ(messages(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "Search complete !");
    EXPECT_EQ(right(), (std::pair{0, 2}));
    EXPECT_EQ(w.controls.header[RightColumn]->text(), w.content().groups[RightColumn].header);
    EXPECT_EQ(w.find().cursor(), FindCursor{});
    EXPECT_TRUE(w.find().isOpen());
    EXPECT_EQ(w.controls.findTextBox->selectedText(), "abc");
    // The walk starts over: the first hit again.
    key(Qt::Key_Return);
    EXPECT_EQ(right(), (std::pair{0, 5}));
    EXPECT_EQ(pointedSlot(), 1);
    EXPECT_TRUE(pastes.empty());
}

TEST_F(FindTest, TextHitSkipsPicturesAndSelectsTheWordInTheViewer)
{
    // Slots 0 and 1 hold "Grüße" only in a picture clip and a program clip, so the text search
    // goes on to slot 2. The viewer selects the clip's own spelling, and nothing is left pending.
    groupTextClip(7, 40, 0, storage::GraphicClipName, "Grüße in a picture");
    groupTextClip(7, 40, 1, storage::ProgramSpecificClipName, "Grüße of a program");
    groupTextClip(7, 40, 2, "Letter", "Dear Anna,\r\nviele Grüße aus Köln");
    Edit &w = window();
    click(w.controls.findTextButton);
    EXPECT_TRUE(w.controls.TextOption->isChecked());
    type(QString::fromUtf8("GRÜSSE"));
    key(Qt::Key_Return);
    EXPECT_EQ(right(), (std::pair{7, 40}));
    EXPECT_EQ(pointedSlot(), 2);
    EXPECT_EQ(w.controls.viewerText->textCursor().selectedText(), QString::fromUtf8("Grüße"));
    EXPECT_TRUE(w.rowHover().pendingFindText.isEmpty());
}

TEST_F(FindTest, ANewCharacterStartsOverAtTheFirstLibrary)
{
    // After two Enters the right column is at the second hit. Typing a character resets the
    // cursor, so the next Enter after Backspace starts again from library 0.
    groupTextClip(0, 5, 0, "ab one", "1");
    groupTextClip(1, 0, 0, "ab two", "2");
    Edit &w = window();
    key(Qt::Key_Space);   // Space opens the panel for clip names
    ASSERT_TRUE(w.find().isOpen());
    EXPECT_EQ(w.find().type(), FindType::ClipNames);
    type("ab");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(right(), (std::pair{1, 0}));
    type(" ");
    EXPECT_EQ(w.controls.findTextBox->text(), "ab ");
    EXPECT_EQ(w.find().cursor(), FindCursor{});
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(right(), (std::pair{0, 5}));
    EXPECT_EQ(messages(), 0u);
}

TEST_F(FindTest, CancelRestoresHideKeepsAndOpeningHidesTheClipboardAtTheRight)
{
    groupTextClip(0, 5, 0, "hit", "1");
    // With the Clipboard column shown at position 2, the right column, opening the find panel
    // hides it and turns its setting off.
    settings().ClipboardShown = 1;
    settings().ClipboardPosition = 2;
    Edit &w = window();
    ASSERT_TRUE(w.controls.columnPanel[ClipboardCode]->isVisible());

    click(w.controls.findGroupsButton);
    EXPECT_EQ(settings().ClipboardShown, 0);
    EXPECT_FALSE(w.controls.columnPanel[ClipboardCode]->isVisible());
    EXPECT_TRUE(w.controls.GroupNamesOption->isChecked());
    click(w.controls.ClipNamesOption);
    EXPECT_EQ(w.find().type(), FindType::ClipNames);
    type("hit");
    key(Qt::Key_Return);
    ASSERT_EQ(right(), (std::pair{0, 5}));
    // Escape cancels: the panel closes, the right column goes back to the group shown before the
    // search, and the saved session records that group too.
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.find().isOpen());
    EXPECT_FALSE(panelForward());
    EXPECT_EQ(right(), (std::pair{0, 2}));
    storage::SessionState saved;
    storage::loadSession(env().dataFolder, saved, false);
    EXPECT_EQ(saved.displayed.group[2], 2);

    click(w.controls.findClipsButton);
    // Reopening starts with an empty find text; Hide, unlike Cancel, leaves the right column at
    // the last hit.
    EXPECT_TRUE(w.controls.findTextBox->text().isEmpty());
    type("hit");
    key(Qt::Key_Return);
    click(w.controls.findHideButton);
    EXPECT_FALSE(w.find().isOpen());
    EXPECT_EQ(right(), (std::pair{0, 5}));
    // With the panel aside, letters are no longer the find text's.
    type("a");
    EXPECT_EQ(w.controls.findTextBox->text(), "hit");
}

TEST_F(FindTest, HistorySearchScrollsToTheHit)
{
    // Entries 75 and 90 are the only names holding "target"; every other name is "entry" and a
    // number.
    for (int i = 0; i < 100; ++i)
        textClip(storage::historyClipPaths(i), i == 75 || i == 90 ? QString("target %1").arg(i) : QString("entry %1").arg(i), "t");
    env().historyLast = 99;
    settings().ClipboardShown = 0;
    Edit &w = window();
    click(w.controls.historyButton);
    ASSERT_TRUE(w.state.historyOpen);
    // While the history is open, group names cannot be searched and there is no Cancel.
    EXPECT_FALSE(w.controls.findGroupsButton->isEnabled());
    EXPECT_FALSE(w.controls.GroupNamesOption->isEnabled());
    EXPECT_FALSE(w.controls.findCancelButton->isEnabled());

    click(w.controls.findClipsButton);
    type("TARGET");
    key(Qt::Key_Return);
    // Entry 75 of 99 is past the first 30 rows, but the scroll stops at 99 − 29 = 70, so the hit
    // is on row 5. Entry 90 then shows on row 20 at the same scroll.
    EXPECT_EQ(w.controls.historyScroll->value(), 70);
    EXPECT_EQ(w.controls.historyRows[5]->text(), "target 75");
    EXPECT_EQ(pointedSlot(HistoryCode), 5);
    EXPECT_TRUE(w.rowHover().highlight().is(HistoryCode, 5));
    key(Qt::Key_Return);
    EXPECT_EQ(w.controls.historyRows[20]->text(), "target 90");
    EXPECT_EQ(pointedSlot(HistoryCode), 20);
    key(Qt::Key_Return);
    ASSERT_EQ(messages(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "Search complete !");
}

TEST_F(FindTest, AnotherApplicationInFrontStopsTheSearch)
{
    // Ten groups put the only hit in the last one, so the walk passes through several groups,
    // letting events run, before it could reach the hit.
    for (int g = 10; g < 20; ++g)
        groupTextClip(0, g, 0, QString("group %1").arg(g), "x");
    Edit &w = window();
    click(w.controls.findClipsButton);
    type("group 19");
    // While the walk lets events run, the clipboard monitor sees another application in front.
    QTimer::singleShot(0, &w, [&w] { w.closeFindPanel(); });
    key(Qt::Key_Return);
    EXPECT_FALSE(w.find().isOpen());
    EXPECT_FALSE(w.find().searching());
    EXPECT_EQ(messages(), 0u);
    EXPECT_EQ(right(), (std::pair{0, 2}));
    EXPECT_TRUE(fake.windows.cursorMoves.empty());
}
