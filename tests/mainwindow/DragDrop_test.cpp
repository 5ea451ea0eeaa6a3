// Dragging in the real window, offscreen with the fake desktop: a press and a move of 50 twips
// start the drag, the drop arrives as Qt's drop event on the target, and the files show what it
// did; the questions are answered in their dialogs.
#include "mainwindow/DeleteConfirm.h"
#include "mainwindow/DialogDriver.h"
#include "mainwindow/MainWindowTestSupport.h"
#include "storage/ClipFiling.h"
#include "storage/FileIO.h"

#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

class DragDropTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        storage::ensureLibraryFolder(env().dataFolder, 0);
    }
    DragDrop &drags() { return window().dragDrop(); }
    WindowControls &c() { return window().controls; }

    // Presses `from` with `button`, moves the pointer past the drag distance; the drag runs and
    // its drop event arrives on `onto` (nothing: the drag is let go outside), then the button
    // is released on `from` as the desktop would.
    void dragOnto(QWidget *from, QWidget *onto, Qt::MouseButton button = Qt::LeftButton)
    {
        areasDuringDrag.clear();
        accepted = false;
        drags().runDrag = [&, onto](QDrag &drag) {
            for (QWidget *area : {static_cast<QWidget *>(c().Trash), static_cast<QWidget *>(c().dropArea),
                                  static_cast<QWidget *>(c().bulkArea), static_cast<QWidget *>(c().copyArea[0]),
                                  static_cast<QWidget *>(c().copyArea[1]), static_cast<QWidget *>(c().copyArea[2]),
                                  static_cast<QWidget *>(c().copyArea[3])})
                if (area->parentWidget()->rect().intersects(area->geometry()) && area->isVisibleTo(&window()))
                    areasDuringDrag << area->objectName();
            if (!onto)
                return;
            const QPoint at = onto->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), button, Qt::NoModifier);
            QApplication::sendEvent(onto, &enter);
            accepted = enter.isAccepted();
            if (!accepted)
                return;
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, drag.mimeData(), button, Qt::NoModifier);
            QApplication::sendEvent(onto, &drop);
        };
        press(from, button);
        const QPoint start = from->rect().center();
        const QPoint to = start + QPoint(0, 20);
        QMouseEvent move(QEvent::MouseMove, to, from->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(from, &move);
        release(from, button);
    }
    QString textOf(const storage::ClipPaths &p) { return storage::ReadClipText(p.data).value_or(QString()); }
    storage::ClipPaths groupSlot(int group, int slot) { return storage::groupClipPaths(env().dataFolder, 0, group, slot); }

    QStringList areasDuringDrag;
    bool accepted = false;   // the target took the drag
};

}  // namespace

// A captured clip dragged from the Clipboard column onto a group row is filed there; the release
// that ends the drag pastes nothing; the areas of a row drag showed while it ran and went after.
TEST_F(DragDropTest, ClipboardRowOntoAGroupRow)
{
    writeClip(storage::clipboardClipPaths(0), "captured");
    window().Redisplay();
    dragOnto(c().clipboardRows[0], c().groupRows[1][4]);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(textOf(groupSlot(1, 4)), "captured");
    EXPECT_FALSE(storage::fileExists(storage::clipboardClipPaths(0).data));
    EXPECT_EQ(c().groupRows[1][4]->text().trimmed(), "captured");
    EXPECT_TRUE(pastes.empty());
    EXPECT_EQ(areasDuringDrag, (QStringList{"Trash", "dropArea"}));
    EXPECT_FALSE(drags().areasShown());
    EXPECT_EQ(window().help().title(), "Quick Help");
}

// In one group the left button moves a clip to a free row and the right button copies it.
TEST_F(DragDropTest, LeftMovesRightCopiesInOneGroup)
{
    writeGroupClip(0, 0, 1, "mine");
    window().Redisplay();
    dragOnto(c().groupRows[0][1], c().groupRows[0][6], Qt::RightButton);
    EXPECT_EQ(textOf(groupSlot(0, 6)), "mine");
    EXPECT_EQ(textOf(groupSlot(0, 1)), "mine");
    dragOnto(c().groupRows[0][1], c().groupRows[0][9], Qt::LeftButton);
    EXPECT_EQ(textOf(groupSlot(0, 9)), "mine");
    EXPECT_FALSE(storage::fileExists(groupSlot(0, 1).data));
    EXPECT_EQ(drags().record().kind, GroupRowDrag);
    EXPECT_TRUE(pastes.empty());
}

// A row without a clip starts no drag; a move shorter than 50 twips starts none either.
TEST_F(DragDropTest, NoDragFromAnEmptyRowOrAShortMove)
{
    writeGroupClip(0, 0, 1, "mine");
    window().Redisplay();
    bool ran = false;
    drags().runDrag = [&](QDrag &) { ran = true; };
    press(c().groupRows[0][2], Qt::LeftButton);
    QMouseEvent far(QEvent::MouseMove, QPointF(10, 40), QPointF(10, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c().groupRows[0][2], &far);
    EXPECT_FALSE(ran);
    press(c().groupRows[0][1], Qt::LeftButton);
    const QPoint near = c().groupRows[0][1]->rect().center() + QPoint(1, 1);
    QMouseEvent small(QEvent::MouseMove, near, near, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c().groupRows[0][1], &small);
    EXPECT_FALSE(ran);
}

// Deleting a row in the delete area asks "Confirm Delete"; Cancel keeps the clip, Delete
// deletes it; unticking "Require Confirmation" turns the setting and the option box off.
TEST_F(DragDropTest, TrashAsksThenDeletes)
{
    writeGroupClip(0, 1, 3, "doomed");
    window().Redisplay();
    test::whenModal<ConfirmDeleteDialog>([](ConfirmDeleteDialog &d) { d.cancelButton->click(); });
    dragOnto(c().groupRows[1][3], c().Trash);
    EXPECT_TRUE(storage::fileExists(groupSlot(1, 3).data));
    EXPECT_EQ(fake.sound.exclamations, 1);

    test::whenModal<ConfirmDeleteDialog>([](ConfirmDeleteDialog &d) {
        d.requireConfirmation->click();
        d.deleteButton->click();
    });
    dragOnto(c().groupRows[1][3], c().Trash);
    EXPECT_FALSE(storage::fileExists(groupSlot(1, 3).data));
    EXPECT_EQ(c().groupRows[1][3]->text(), "");
    EXPECT_EQ(settings().ConfirmDeletes, 0);
    EXPECT_FALSE(c().ConfirmCheck->isChecked());
}

// A library label dragged to the delete area asks twice, even with confirmations off.
TEST_F(DragDropTest, LibraryDeleteAsksTwice)
{
    settings().ConfirmDeletes = 0;
    writeGroupClip(0, 0, 0, "in the library");
    window().Redisplay();
    int asked = 0;
    std::function<void(ConfirmDeleteDialog &)> answer = [&](ConfirmDeleteDialog &d) {
        ++asked;
        if (asked == 1)
            test::whenModal<ConfirmDeleteDialog>(answer);
        d.deleteButton->click();
    };
    test::whenModal<ConfirmDeleteDialog>(answer);
    dragOnto(c().libraryLabel[0], c().Trash);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(storage::fileExists(groupSlot(0, 0).data));
    EXPECT_EQ(drags().record().kind, LibraryLabelDrag);
}

// The history header dragged to the delete area empties the history; a history row dropped on
// the Clipboard column adds a copy of it there, and onto a group row it does nothing.
TEST_F(DragDropTest, HistoryHeaderAndHistoryRows)
{
    settings().ConfirmDeletes = 0;
    for (int i = 0; i < 2; ++i)
        writeClip(storage::historyClipPaths(i), "old " + QString::number(i));
    env().historyLast = 1;
    window().historyPanel().open();
    dragOnto(c().historyRows[1], c().groupRows[0][0]);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(storage::slotOccupied(groupSlot(0, 0)));
    dragOnto(c().historyRows[1], c().clipboardRows[5]);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(textOf(storage::clipboardClipPaths(0)), "old 1");
    EXPECT_TRUE(storage::fileExists(storage::historyClipPaths(1).data));
    dragOnto(c().header[HistoryCode], c().Trash);
    EXPECT_FALSE(storage::fileExists(storage::historyClipPaths(0).data));
    EXPECT_EQ(env().historyLast, -1);
    EXPECT_EQ(c().historyRows[0]->text(), "");
}

// A Ctrl selection dragged by one of its rows carries the selection; a whole group moved by
// its header onto an untitled free group asks whether the emptied group keeps its name.
TEST_F(DragDropTest, SelectionsAndHeaders)
{
    for (int s : {2, 4, 6})
        writeGroupClip(0, 0, s, "clip " + QString::number(s));
    window().Redisplay();
    for (int s : {2, 6})
        window().rowHover().hover(LeftColumn, s, Qt::NoButton, Qt::ControlModifier);
    dragOnto(c().groupRows[0][6], c().groupRows[1][0], Qt::RightButton);
    EXPECT_TRUE(drags().record().selection);
    EXPECT_EQ(textOf(groupSlot(1, 2)), "clip 2");
    EXPECT_EQ(textOf(groupSlot(1, 6)), "clip 6");
    EXPECT_FALSE(storage::slotOccupied(groupSlot(1, 4)));
    EXPECT_EQ(areasDuringDrag, (QStringList{"Trash", "bulkArea"}));

    bool asked = false;
    test::whenModal<KeepGroupNameDialog>([&](KeepGroupNameDialog &d) {
        asked = true;
        d.keepButton->click();
    });
    dragOnto(c().header[0], c().copyArea[2]);
    EXPECT_TRUE(asked);
    for (int s : {2, 4, 6})
        EXPECT_EQ(textOf(groupSlot(2, s)), "clip " + QString::number(s));
    EXPECT_FALSE(storage::slotOccupied(groupSlot(0, 4)));
    EXPECT_TRUE(areasDuringDrag.contains("copyArea_1") && areasDuringDrag.contains("copyArea_2"));
    EXPECT_FALSE(areasDuringDrag.contains("copyArea_0"));
}

// A Clipboard clip onto an occupied group row: "Yes" overwrites and the row keeps its name.
TEST_F(DragDropTest, OverwriteKeepsTheName)
{
    writeGroupClip(0, 0, 0, "Address");
    writeClip(storage::clipboardClipPaths(0), "12 Long Road");
    window().Redisplay();
    test::whenModal<OverwriteDialog>([](OverwriteDialog &d) { d.yesButton->click(); });
    dragOnto(c().clipboardRows[0], c().groupRows[0][0], Qt::RightButton);
    EXPECT_EQ(textOf(groupSlot(0, 0)), "12 Long Road");
    EXPECT_EQ(c().groupRows[0][0]->text().trimmed(), "Address");
    EXPECT_TRUE(storage::fileExists(storage::clipboardClipPaths(0).data));
}

// A drop on a favourite program starts the program registered for its type, waits, and pastes
// the dragged clip with the paste keystroke; with no program registered nothing happens.
TEST_F(DragDropTest, DropOnAFavouriteProgram)
{
    writeGroupClip(0, 0, 0, "to the editor");
    settings().ProgramTypes[0] = "txt";
    settings().ProgramTypes[1] = "zzz";
    fake.shell.typePrograms["txt"] = "editor.desktop";
    window().Redisplay();
    int waited = 0;
    drags().wait = [&](int ms) { waited += ms; };
    dragOnto(c().groupRows[0][0], c().dropButtons[1], Qt::RightButton);
    EXPECT_TRUE(fake.shell.launched.empty());
    EXPECT_TRUE(pastes.empty());
    dragOnto(c().groupRows[0][0], c().dropButtons[0], Qt::RightButton);
    ASSERT_EQ(fake.shell.launched.size(), 1u);
    EXPECT_EQ(waited, 3200);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(std::get<0>(pastes[0]), LeftColumn);
    EXPECT_EQ(std::get<1>(pastes[0]), 0);
}

// In the single-column display a row drag shows only the top delete area, over row 25 for an
// upper row and over row 0 for a lower one; a drop there deletes after the question; the areas
// go back aside afterwards.
TEST_F(DragDropTest, SingleColumnDeleteArea)
{
    settings().ConfirmDeletes = 1;
    writeGroupClip(0, 0, 2, "upper");
    writeGroupClip(0, 0, 22, "lower");
    window().Redisplay();
    window().singleColumn().toggle(0);
    QWidget *trash = c().singleColumnTrash[0];
    const QRect bulkAside = c().singleColumnBulkArea->geometry();
    for (const auto &[slot, underRow] : {std::pair{2, 25}, std::pair{22, 0}}) {
        SCOPED_TRACE(slot);
        int trashTop = -1;
        drags().runDrag = [&](QDrag &drag) {
            trashTop = trash->mapTo(&window(), QPoint(0, 0)).y();
            QDropEvent drop(QPointF(trash->rect().center()), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QDragEnterEvent enter(trash->rect().center(), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(trash, &enter);
            QApplication::sendEvent(trash, &drop);
        };
        QPoint dialogTop;
        test::whenModal<ConfirmDeleteDialog>([&](ConfirmDeleteDialog &d) {
            dialogTop = d.pos();
            d.deleteButton->click();
        });
        QWidget *row = c().groupRows[0][slot];
        press(row, Qt::LeftButton);
        const QPoint to = row->rect().center() + QPoint(0, 20);
        QMouseEvent move(QEvent::MouseMove, to, row->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
        release(row, Qt::LeftButton);
        EXPECT_EQ(trashTop, c().clipboardRows[underRow]->mapTo(&window(), QPoint(0, 0)).y());
        // The question stands at the other end of the column, as wide as the window.
        const int otherRow = underRow == 25 ? 0 : 25;
        EXPECT_EQ(dialogTop, window().mapToGlobal(QPoint(0, c().clipboardRows[otherRow]->mapTo(&window(), QPoint(0, 0)).y())));
        EXPECT_FALSE(storage::fileExists(groupSlot(0, slot).data));
        EXPECT_EQ(c().singleColumnBulkArea->geometry(), bulkAside);
    }
    EXPECT_TRUE(pastes.empty());
}
