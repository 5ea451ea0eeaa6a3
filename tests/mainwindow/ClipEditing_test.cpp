// Editing clips from the window: a right release on a row opens the text clip editor on its
// clip, Save shows the new name and colour on the row, Cancel changes nothing, and an empty
// group slot gets a new text clip through "Choose Clip Type".
#include "mainwindow/MainWindowTestSupport.h"

#include "storage/ClipFiles.h"
#include "text/TextClipEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace tansy;
using namespace tansy::mainwindow;
using text::TextClipEditor;

namespace {

// Runs `act` on the modal dialog of type T once it is shown (from inside its event loop).
template <typename T>
void whenShown(std::function<void(T *)> act, int *seen = nullptr)
{
    // The zero-delay timer fires once an event loop runs, which here is the modal dialog's own
    // loop. It must therefore be queued before the call that opens the dialog. If the active modal
    // widget is not a T, `act` does not run and `seen` stays unchanged, so a test can tell that
    // the dialog never opened.
    QTimer::singleShot(0, [act, seen] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            if (seen)
                ++*seen;
            act(dialog);
        }
    });
}

// Types text key by key; "\r" is the Enter key.
void typeInto(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // Only key presses are sent. Ordinary characters carry key code 0 with the character as
        // text, which the widget inserts; "\r" is sent as Return and ends up as a newline in the
        // stored clip.
        QKeyEvent press(QEvent::KeyPress, c == '\r' ? int(Qt::Key_Return) : 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

class ClipEditingTest : public test::MainWindowTest {
protected:
    // The colour the row's palette holds for its background role, which is what the editor's
    // colour choice is expected to change.
    QColor rowColor(QWidget *row) { return row->palette().color(row->backgroundRole()); }
};

TEST_F(ClipEditingTest, RightReleaseOnAGroupRowEditsItsClipAndTheRowShowsIt)
{
    writeGroupClip(0, 0, 2, "Draft letter");
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, 0, 0, 2);
    const storage::ClipPaths neighbour = storage::groupClipPaths(env().dataFolder, 0, 0, 3);
    writeGroupClip(0, 0, 3, "Untouched");
    // Read before the edit so the neighbour's bytes can be compared afterwards.
    const QByteArray neighbourData = test::readFile(neighbour.data);
    Edit &w = window();
    ASSERT_EQ(w.controls.groupRows[0][2]->text(), "Draft letter");

    int shown = 0;
    whenShown<TextClipEditor>([](TextClipEditor *e) {
        EXPECT_EQ(e->text(), "Draft letter");
        e->visibleTextBox()->selectAll();
        typeInto(e->visibleTextBox(), "Dear Sam,\rthanks.");
        e->nameBox->setText("Letter to Sam");
        // The same colour shows up as 0x80FFFF in the name trailer and as red FF, green FF, blue
        // 80 on the row, so the trailer's value keeps blue in its highest byte.
        e->colorButtons[6]->click();
        e->saveButton->click();
    }, &shown);
    // The editor's whole life runs inside this call: whenShown acts within its modal loop, and the
    // save has already happened by the next line.
    click(w.controls.groupRows[0][2], Qt::RightButton);

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(pastes.empty()) << "a right release does not paste";
    EXPECT_EQ(test::readFile(paths.data), storage::encodeLayoutB("Dear Sam,\nthanks."));
    EXPECT_EQ(test::readFile(paths.thumbnail), "Dear Sam,\nthanks." + storage::encodeNameTrailer("Letter to Sam", 0x80FFFF));
    EXPECT_EQ(w.controls.groupRows[0][2]->text(), "Letter to Sam");
    EXPECT_EQ(rowColor(w.controls.groupRows[0][2]), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(test::readFile(neighbour.data), neighbourData) << "no other clip is touched";
}

TEST_F(ClipEditingTest, CancelAndEscapeLeaveTheClipboardClipUntouchedAndTheMonitorRunsAgain)
{
    writeClip(storage::clipboardClipPaths(0), "Meeting notes", 0xC0C0FF);
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    const QByteArray data = test::readFile(paths.data), thumbnail = test::readFile(paths.thumbnail);
    Edit &w = window();
    w.monitor().start();

    // The clip must stay unchanged whether the editor closes through Cancel or through Escape sent
    // to the name box.
    const std::function<void(TextClipEditor *)> closings[] = {
        [](TextClipEditor *e) { e->cancelButton->click(); },
        [](TextClipEditor *e) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(e->nameBox, &escape);
        },
    };
    for (const auto &close : closings) {
        int shown = 0;
        bool monitorStopped = false;
        // The monitor's state is read while the dialog is open, because by the time the click
        // returns it is running again.
        whenShown<TextClipEditor>([&, close](TextClipEditor *e) {
            monitorStopped = !w.monitor().running();
            e->visibleTextBox()->setPlainText("something else");
            e->nameBox->setText("Other");
            e->colorButtons[9]->click();
            close(e);
        }, &shown);
        click(w.controls.clipboardRows[0], Qt::RightButton);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(monitorStopped) << "no capture shifts the Clipboard column while its clip is edited";
        EXPECT_TRUE(w.monitor().running());
        EXPECT_EQ(test::readFile(paths.data), data);
        EXPECT_EQ(test::readFile(paths.thumbnail), thumbnail);
        EXPECT_EQ(w.controls.clipboardRows[0]->text(), "Meeting notes");
    }
    // Stops the monitor that was started above.
    w.monitor().stop();
    EXPECT_TRUE(pastes.empty());
}

TEST_F(ClipEditingTest, AnEmptyGroupSlotGetsANewTextClip)
{
    Edit &w = window();
    ReleaseLabel *row = w.controls.groupRows[1][5];
    // The library and group shown in column 1 decide which files slot 5 uses.
    const auto &set = w.state.session.displayed;
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, set.library[1], set.group[1], 5);

    // Closed without a choice: nothing happens.
    int asked = 0;
    whenShown<ChooseClipTypeDialog>([](ChooseClipTypeDialog *d) { d->reject(); }, &asked);
    click(row, Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(paths.data));
    EXPECT_FALSE(QFile::exists(paths.thumbnail));

    int edited = 0;
    // The editor's handler is queued from inside the chooser's loop, before the Text button opens
    // the editor, so it fires within the editor's own loop.
    whenShown<ChooseClipTypeDialog>([&](ChooseClipTypeDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Choose Clip Type");
        EXPECT_EQ(d->pos(), row->mapToGlobal(QPoint(0, 0))) << "at the empty row";
        EXPECT_TRUE(d->graphicButton->isEnabled());
        whenShown<TextClipEditor>([](TextClipEditor *e) {
            // A new clip starts as "Untitled Clip"; on save the row and trailer take the first
            // line of the text as the name, with colour 0xFFFFFF.
            EXPECT_EQ(e->nameBox->text(), "Untitled Clip");
            EXPECT_EQ(e->focusWidget(), e->visibleTextBox());
            typeInto(e->visibleTextBox(), "Phone Sam back\rabout the hall");
            e->saveButton->click();
        }, &edited);
        d->textButton->click();
    }, &asked);
    click(row, Qt::RightButton);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(test::readFile(paths.data), storage::encodeLayoutB("Phone Sam back\nabout the hall"));
    EXPECT_EQ(test::readFile(paths.thumbnail),
              "Phone Sam back\nabout the hall" + storage::encodeNameTrailer("Phone Sam back", 0xFFFFFF));
    EXPECT_EQ(row->text(), "Phone Sam back");
}

TEST_F(ClipEditingTest, AHistoryRowEditsItsEntryWhileTheMonitorWaits)
{
    const storage::ClipPaths entry1 = storage::historyClipPaths(1);
    writeClip(storage::historyClipPaths(0), "newest");
    writeClip(entry1, "older");
    // History entries 0 and 1 are both in use, so row 1 shows "older".
    env().historyLast = 1;
    Edit &w = window();
    w.historyPanel().open();
    w.monitor().start();
    ASSERT_EQ(w.controls.historyRows[1]->text(), "older");

    // The monitor must be stopped for as long as the editor is open.
    whenShown<TextClipEditor>([&](TextClipEditor *e) {
        EXPECT_FALSE(w.monitor().running());
        EXPECT_EQ(e->text(), "older");
        e->nameBox->setText("Older, renamed");
        e->saveButton->click();
    });
    click(w.controls.historyRows[1], Qt::RightButton);
    EXPECT_EQ(storage::readNameTrailer(entry1.thumbnail)->name, "Older, renamed");
    EXPECT_EQ(w.controls.historyRows[1]->text(), "Older, renamed");
    EXPECT_TRUE(w.monitor().running());
    w.monitor().stop();
}
