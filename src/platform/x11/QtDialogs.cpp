/*
 * Shows a modal QMessageBox for the Dialogs interface. Its icon and buttons are mapped from the
 * enum values, and the button clicked is mapped back to an Answer.
 */
#include "platform/x11/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace tansy::platform::x11 {

Dialogs::Answer QtDialogs::message(const QString &text, Icon icon, Buttons buttons)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral(" Tansy Clips"));
    box.setText(text);
    switch (icon) {
    case Information: box.setIcon(QMessageBox::Information); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons set;
    // If the buttons value matches no case, the box keeps this Ok escape and an empty button set.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case Ok: set = QMessageBox::Ok; escape = QMessageBox::Ok; break;
    case OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
    case YesNo: set = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
    case YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    // Yes is the default for the yes/no kinds and Ok for the others, including OkCancel.
    box.setDefaultButton(buttons == YesNo || buttons == YesNoCancel ? QMessageBox::Yes : QMessageBox::Ok);
    box.setEscapeButton(escape);
    // exec blocks in a nested event loop until the box is closed.
    switch (box.exec()) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Cancel: return AnswerCancel;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    // For example, closing a YesNo box from its title bar yields AnswerNo.
    default:
        // Closed another way: the answer of the escape button.
        return escape == QMessageBox::Cancel ? AnswerCancel : escape == QMessageBox::No ? AnswerNo : AnswerOk;
    }
}

}  // namespace tansy::platform::x11
