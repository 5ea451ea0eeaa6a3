// "Run" asks first: the dialog shows the exact command, Cancel is its default, and nothing
// starts from the window's Run button until the user chooses "Run".
#include "mainwindow/MainWindowTestSupport.h"
#include "mainwindow/RunConfirmDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tansy::test {
namespace {

using mainwindow::RunConfirmDialog;

// Collects each list item's text in order, so the dialog's rows can be compared straight against
// the command's argument list.
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Sends a press and then a release straight to the widget with no modifiers; sendEvent delivers
// both before it returns.
void sendKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

class RunConfirmTest : public MainWindowTest {};

TEST_F(RunConfirmTest, ShowsTheExactCommandAndCancelIsTheDefault)
{
    // The arguments carry shell-like text and leading, trailing and doubled blanks, so the
    // equality check below shows each argument is one row, neither split nor trimmed.
    const paste::CommandLine command{"/opt/my tools/run", {"-c", "touch X; rm -rf ~", "  two  blanks "}, "/opt/my tools"};
    RunConfirmDialog dialog(command);
    EXPECT_EQ(dialog.program->text(), "/opt/my tools/run");
    EXPECT_EQ(rows(dialog.arguments), command.args);
    EXPECT_EQ(dialog.folder->text(), "/opt/my tools");
    EXPECT_TRUE(dialog.program->isReadOnly());
    EXPECT_EQ(dialog.runButton->text(), "&Run");
    EXPECT_EQ(dialog.cancelButton->text(), "Cancel");
    // With Cancel as the default button, Enter rejects the dialog instead of running the command.
    EXPECT_TRUE(dialog.cancelButton->isDefault());
    EXPECT_FALSE(dialog.runButton->isDefault());

    struct Case {
        const char *what;
        std::function<void(RunConfirmDialog &)> act;
        int result;
    } cases[] = {
        {"Enter", [](RunConfirmDialog &d) { sendKey(&d, Qt::Key_Return); }, QDialog::Rejected},
        {"Escape", [](RunConfirmDialog &d) { sendKey(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"Cancel", [](RunConfirmDialog &d) { d.cancelButton->click(); }, QDialog::Rejected},
        {"Run", [](RunConfirmDialog &d) { d.runButton->click(); }, QDialog::Accepted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunConfirmDialog d(command);
        d.show();
        // The dialog's result starts at Rejected (0), so without -1 the three Rejected cases would
        // pass even if the action did nothing.
        d.setResult(-1);
        c.act(d);
        EXPECT_EQ(d.result(), c.result);
    }
}

// Through the window: a clip holding "/bin/sh -c ..." offers Run beside its text; the release
// only asks, and the program starts once the user confirmed.
TEST_F(RunConfirmTest, TheRunButtonStartsNothingUntilConfirmed)
{
    // The quoted part stays one argument, and running it would create the file "ran" in the test's
    // folder.
    const QString line = "/bin/sh -c \"touch " + path("ran") + "\"";
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, 0, 0, 0);
    storage::ensureLibraryFolder(env().dataFolder, 0);
    ASSERT_TRUE(storage::writeLayoutB(paths.data, line.toUtf8()));
    ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, line.toUtf8(), storage::encodeNameTrailer("sh", 0)));
    mainwindow::Edit &w = window();
    // A pointer move over the first row of the left group is what shows the Run and FF buttons for
    // that row's clip.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w.controls.groupRows[0][0]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.controls.groupRows[0][0], &move);
    auto *run = w.findChild<QWidget *>("RunButton");
    auto *ff = w.findChild<QWidget *>("FFButton");
    ASSERT_TRUE(run && ff);
    ASSERT_TRUE(run->isVisible());
    EXPECT_LT(run->geometry().right(), ff->geometry().left()) << "not over the row's right end";

    int asked = 0;
    // The zero-delay timer is set before the click and fires inside the dialog's modal loop. It
    // checks the shown command and then answers. If no RunConfirmDialog is the active modal
    // widget, it returns without counting, so the count checks below fail.
    auto answerWith = [&](bool confirm) {
        QTimer::singleShot(0, [&, confirm] {
            auto *d = qobject_cast<RunConfirmDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            ++asked;
            EXPECT_EQ(d->program->text(), "/bin/sh");
            EXPECT_EQ(rows(d->arguments), (QStringList{"-c", "touch " + path("ran")}));
            // The folder shown is the program's own directory.
            EXPECT_EQ(d->folder->text(), "/bin");
            EXPECT_TRUE(fake.shell.started.empty()) << "nothing runs while the dialog asks";
            confirm ? d->runButton->click() : d->cancelButton->click();
        });
    };
    answerWith(false);
    click(run);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fake.shell.started.empty());

    answerWith(true);
    click(run);
    EXPECT_EQ(asked, 2);
    // Exactly one start, and only after the second, confirmed release.
    ASSERT_EQ(fake.shell.started.size(), 1u);
    EXPECT_EQ(fake.shell.started[0].program, "/bin/sh");
    EXPECT_EQ(fake.shell.started[0].args, (QStringList{"-c", "touch " + path("ran")}));
}

}  // namespace
}  // namespace tansy::test
