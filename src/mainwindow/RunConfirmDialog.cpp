/*
 * Builds the modal confirmation for running a command from a clip. The program and folder appear
 * in read-only fields and the arguments one per row in a list, with Run and Cancel wired to accept
 * and reject. confirmRun builds the dialog on the stack, runs it modally and reports whether it
 * was accepted. The widgets are public members with object names, so they can be reached from
 * outside.
 */
#include "mainwindow/RunConfirmDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tansy::mainwindow {

namespace {
QLineEdit *readOnlyField(const QString &text, const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    // A line edit built with text puts its cursor at the end; moving it to 0 shows the beginning
    // of a long path.
    field->setCursorPosition(0);
    return field;
}
}  // namespace

RunConfirmDialog::RunConfirmDialog(const paste::CommandLine &command, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RunConfirmDialog"));
    setWindowTitle(QStringLiteral("Run a program - Tansy Clips"));
    setModal(true);

    auto *question = new QLabel(QStringLiteral("Run this program from the clip?"), this);
    program = readOnlyField(command.program, "RunConfirmProgram", this);
    arguments = new QListWidget(this);
    arguments->setObjectName(QStringLiteral("RunConfirmArguments"));
    arguments->addItems(command.args);
    // When there is no row 0, sizeHintForRow gives -1 and the font height is used instead. The
    // list's height is capped at six rows plus both frames and 4 pixels, and longer argument lists
    // scroll.
    const int rowHeight = std::max(arguments->sizeHintForRow(0), arguments->fontMetrics().height());
    arguments->setMaximumHeight(rowHeight * 6 + 2 * arguments->frameWidth() + 4);
    const QString where = command.workingFolder.isEmpty() ? QStringLiteral("(the program's own folder)")
                                                          : command.workingFolder;
    folder = readOnlyField(where, "RunConfirmFolder", this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Program:"), program);
    // With no arguments, the empty list is hidden and a plain "none" label takes its form row; the
    // list widget still exists as a child of the dialog.
    if (command.args.isEmpty()) {
        arguments->hide();
        form->addRow(QStringLiteral("Arguments:"), new QLabel(QStringLiteral("none"), this));
    } else {
        form->addRow(QStringLiteral("Arguments:"), arguments);
    }
    form->addRow(QStringLiteral("Runs in:"), folder);

    auto *buttons = new QDialogButtonBox(this);
    runButton = buttons->addButton(QStringLiteral("&Run"), QDialogButtonBox::AcceptRole);
    runButton->setObjectName(QStringLiteral("RunConfirmRun"));
    cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("RunConfirmCancel"));
    // Enter means Cancel: nothing starts by a key pressed out of habit.
    runButton->setAutoDefault(false);
    runButton->setDefault(false);
    // autoDefault and default are cleared on Run and set on Cancel, because an autoDefault push
    // button can become the default when it takes focus.
    cancelButton->setAutoDefault(true);
    cancelButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The width is fixed at 520 pixels and the height comes from the layout's size hint.
    resize(520, sizeHint().height());
    cancelButton->setFocus();
}

bool confirmRun(QWidget *parent, const paste::CommandLine &command)
{
    RunConfirmDialog dialog(command, parent);
    // Only Accepted counts as yes, so closing the window or pressing Escape returns false; the
    // dialog is destroyed on return.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tansy::mainwindow
