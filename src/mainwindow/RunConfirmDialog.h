// The question "Run" asks before it starts anything: the exact program, each of its arguments
// and the folder it will run in, with "Run" and "Cancel"; Cancel is the default, so Enter or
// Escape starts nothing.
#pragma once

#include "paste/ContentActions.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tansy::mainwindow {

class RunConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit RunConfirmDialog(const paste::CommandLine &command, QWidget *parent = nullptr);

    QLineEdit *program = nullptr;
    QListWidget *arguments = nullptr;   // one row per argument, exactly as passed
    QLineEdit *folder = nullptr;
    QPushButton *runButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

// Shows the dialog modally; true only when the user chose "Run".
bool confirmRun(QWidget *parent, const paste::CommandLine &command);

}  // namespace tansy::mainwindow
