// The questions of filing by dragging: "Confirm Delete" before a delete (twice for a whole
// library), "Keep the empty group name ?" after a whole group went, and the overwrite question
// for a Clipboard clip dropped on an occupied group row. Each plays the exclamation sound
// first and is modal and kept on top.
#pragma once

#include "mainwindow/Filing.h"
#include "mainwindow/WindowControls.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tansy::mainwindow {

// "Confirm Delete": "Delete" accepts, "Cancel" rejects. Its "Require Confirmation" box shows
// and changes the "Confirm deletes" setting.
class ConfirmDeleteDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDeleteDialog(QWidget *parent, const QString &text);
    QPushButton *deleteButton = nullptr, *cancelButton = nullptr;
    QCheckBox *requireConfirmation = nullptr;
};

// "Keep the empty group name ?": "Keep" accepts, "Delete" rejects.
class KeepGroupNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeepGroupNameDialog(QWidget *parent);
    QPushButton *keepButton = nullptr, *deleteButton = nullptr;
};

// "Do you want to overwrite the existing clip ?": "Yes" accepts, "No" rejects.
class OverwriteDialog : public QDialog {
    Q_OBJECT
public:
    explicit OverwriteDialog(QWidget *parent);
    QPushButton *yesButton = nullptr, *noButton = nullptr;
};

class DeleteConfirm : public FilingQuestions {
public:
    DeleteConfirm(QWidget &window, WindowControls &controls);

    // Where "Confirm Delete" stands: over the delete area, or, for the delete areas of the
    // single-column display, with its top at row 0 or row 25 of the Clipboard column.
    enum Place { OverTrash, AtRow0, AtRow25 };
    Place place = OverTrash;

    bool overwriteClip() override;
    bool confirmDelete(bool wholeLibrary) override;
    bool keepEmptyGroupName() override;

private:
    bool askDelete(const QString &text);
    QWidget &m_window;
    WindowControls &m_controls;
};

}  // namespace tansy::mainwindow
