/*
 * Builds the three modal, always-on-top questions of filing and answers them for the filing code
 * through DeleteConfirm. Each question is a label over a row of two buttons, where the first
 * button accepts and the second rejects, so every DeleteConfirm method plays the exclamation
 * sound, runs one dialog with exec() and reports whether it was accepted. Overwrite and keep-name
 * questions are centred on the primary screen, while "Confirm Delete" is placed by `place`. Its
 * "Require Confirmation" box writes the setting and the window's own check box at the moment it is
 * toggled.
 */
#include "mainwindow/DeleteConfirm.h"

#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tansy::mainwindow {

namespace {

// The customise hint with only a title hint leaves the title bar without a close box, so the
// question is answered through its own buttons.
constexpr Qt::WindowFlags NoCloseBox =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

QPushButton *button(QDialog *dialog, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, dialog);
    b->setObjectName(QLatin1String(name));
    // Without this, a focused button would become the default, and Enter would no longer go to the
    // one that layOut picks.
    b->setAutoDefault(false);
    return b;
}

// A question with its two buttons in a row under it (and an extra control between them): the
// first button accepts, the second rejects; `defaultButton` (0 or 1) is the default one.
void layOut(QDialog *dialog, const QString &text, QPushButton *accepts, QPushButton *rejects, int defaultButton,
            QWidget *below = nullptr)
{
    auto *question = new QLabel(text, dialog);
    question->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    row->addWidget(accepts);
    row->addWidget(rejects);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(question);
    if (below)
        layout->addWidget(below, 0, Qt::AlignCenter);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(accepts, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(rejects, &QPushButton::clicked, dialog, &QDialog::reject);
    (defaultButton == 0 ? accepts : rejects)->setDefault(true);
    dialog->setModal(true);
}

void centreOnScreen(QDialog &dialog)
{
    // The dialog is sized first so that rect() is its final size; otherwise the centring would use
    // its unlaid-out size.
    dialog.adjustSize();
    // With no primary screen, the dialog stays where the toolkit puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
}

void exclamation()
{
    // With no sound service on the platform, the question comes up silently.
    if (auto *sound = platform::current().sound)
        sound->exclamation();
}

}  // namespace

ConfirmDeleteDialog::ConfirmDeleteDialog(QWidget *parent, const QString &text) : QDialog(parent, NoCloseBox)
{
    setObjectName(QStringLiteral("ConfirmDelete"));
    setWindowTitle(QStringLiteral("Confirm Delete"));
    deleteButton = button(this, "ConfirmDeleteDelete", QStringLiteral("&Delete"));
    cancelButton = button(this, "ConfirmDeleteCancel", QStringLiteral("&Cancel"));
    requireConfirmation = new QCheckBox(QStringLiteral("Require Confirmation"), this);
    requireConfirmation->setObjectName(QStringLiteral("RequireConfirmation"));
    // Ticked at the start; only a change fires the toggled handler that askDelete connects.
    requireConfirmation->setChecked(true);
    layOut(this, text, deleteButton, cancelButton, 1, requireConfirmation);
}

KeepGroupNameDialog::KeepGroupNameDialog(QWidget *parent) : QDialog(parent, NoCloseBox)
{
    setObjectName(QStringLiteral("KeepGroupName"));
    setWindowTitle(env().title);
    keepButton = button(this, "KeepGroupNameKeep", QStringLiteral("Keep"));
    deleteButton = button(this, "KeepGroupNameDelete", QStringLiteral("Delete"));
    layOut(this, QStringLiteral("Keep the empty group name ?"), keepButton, deleteButton, 0);
}

OverwriteDialog::OverwriteDialog(QWidget *parent) : QDialog(parent, NoCloseBox)
{
    setObjectName(QStringLiteral("Overwrite"));
    setWindowTitle(QString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));   // light red
    setPalette(pal);
    setAutoFillBackground(true);
    yesButton = button(this, "OverwriteYes", QStringLiteral("Yes"));
    noButton = button(this, "OverwriteNo", QStringLiteral("No"));
    layOut(this, QStringLiteral("Do you want to overwrite the existing clip ?"), yesButton, noButton, 1);
}

DeleteConfirm::DeleteConfirm(QWidget &window, WindowControls &controls) : m_window(window), m_controls(controls) {}

bool DeleteConfirm::overwriteClip()
{
    exclamation();
    OverwriteDialog dialog(&m_window);
    centreOnScreen(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool DeleteConfirm::askDelete(const QString &text)
{
    exclamation();
    ConfirmDeleteDialog dialog(&m_window, text);
    // The setting is written as soon as the box changes, before the question is answered, so
    // unticking holds even when the user then cancels.
    QObject::connect(dialog.requireConfirmation, &QCheckBox::toggled, &dialog, [this](bool on) {
        settings().ConfirmDeletes = on ? 1 : 0;
        writeSettings();
        m_controls.ConfirmCheck->setChecked(on);
    });
    // Sized before it is moved, because the OverTrash offset and the row placement use its final
    // size.
    dialog.adjustSize();
    if (place == OverTrash) {
        // Over the delete area: a sixth of its width in, a quarter of its height down.
        const QWidget *area = m_controls.helpAndFindArea;
        // For example, an area 600 by 200 pixels puts the dialog's top-left corner 100 pixels
        // right of and 50 pixels below the area's top-left corner.
        dialog.move(area->mapToGlobal(QPoint(area->width() / 6, area->height() / 4)));
    } else {
        // Its top at a row of the Clipboard column, as wide as the window.
        const QWidget *row = m_controls.clipboardRows[place == AtRow0 ? 0 : 25];
        dialog.setFixedWidth(m_window.width());
        // The row's height within the window becomes the dialog's top, and x 0 lines it up with
        // the window's left edge.
        dialog.move(m_window.mapToGlobal(QPoint(0, row->mapTo(&m_window, QPoint(0, 0)).y())));
    }
    const bool go = dialog.exec() == QDialog::Accepted;
    // The viewer picture is cleared whatever the answer.
    m_controls.viewerPicture->clear();
    return go;
}

bool DeleteConfirm::confirmDelete(bool wholeLibrary)
{
    if (!askDelete(QStringLiteral("Are you sure ?")))
        return false;
    // A single library returns true after the first "Delete"; a whole library must also pass the
    // second question.
    return !wholeLibrary || askDelete(QStringLiteral("Whole Library - Confirm again"));
}

bool DeleteConfirm::keepEmptyGroupName()
{
    exclamation();
    KeepGroupNameDialog dialog(&m_window);
    centreOnScreen(dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tansy::mainwindow
