#include "mainwindow/ClipEditing.h"

#include "capture/ClipboardMonitor.h"
#include "graphic/ClipDrawing.h"
#include "graphic/EditPic.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "text/TextClipEditor.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tansy::mainwindow {

ChooseClipTypeDialog::ChooseClipTypeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseClipType"));
    setWindowTitle(QStringLiteral("Choose Clip Type"));
    setModal(true);
    auto *question = new QLabel(QStringLiteral("Make a new clip in this slot:"), this);
    textButton = new QPushButton(QStringLiteral("&Text"), this);
    textButton->setObjectName(QStringLiteral("ChooseText"));
    graphicButton = new QPushButton(QStringLiteral("&Graphic"), this);
    graphicButton->setObjectName(QStringLiteral("ChooseGraphic"));
    connect(textButton, &QPushButton::clicked, this, [this] {
        choice = Text;
        accept();
    });
    connect(graphicButton, &QPushButton::clicked, this, [this] {
        choice = Graphic;
        accept();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(textButton);
    buttons->addWidget(graphicButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    textButton->setDefault(true);
    textButton->setFocus();
}

ClipEditing::ClipEditing(QWidget &window, WindowControls &controls, const DisplayState &state, const RowClips &clips,
                         HistoryPanel &history, capture::ClipboardMonitor &monitor, WindowDisplay &display)
    : m_window(window), m_controls(controls), m_state(state), m_clips(clips), m_history(history), m_monitor(monitor),
      m_display(display)
{
}

void ClipEditing::editRow(int column, int row)
{
    if (row < 0 || row >= RowCount || column < 0 || column > HistoryCode)
        return;
    if (column == ClipboardCode && settings().CompactDisplay != 0)
        return;   // the compact display's rows only paste and drag
    bool graphic = false;
    if (column < ClipboardCode && !m_clips.holdsClip(column, row)) {
        // An empty group slot: a new clip, of the kind the user chooses.
        const ChooseClipTypeDialog::Choice choice = chooseClipType(column, row);
        if (choice == ChooseClipTypeDialog::Closed)
            return;
        graphic = choice == ChooseClipTypeDialog::Graphic;
        storage::ensureLibraryFolder(env().dataFolder, m_state.session.displayed.library[column]);
    } else {
        graphic = graphic::isGraphicClip(m_clips.paths(column, row));
    }
    if (graphic ? openDrawingEditor(column, row) : openEditor(column, row))
        emit clipSaved(column, row);
    m_controls.focusHolder->setFocus();
}

ChooseClipTypeDialog::Choice ClipEditing::chooseClipType(int column, int row)
{
    ChooseClipTypeDialog dialog(&m_window);
    dialog.move(m_controls.rows(column)[row]->mapToGlobal(QPoint(0, 0)));
    dialog.exec();
    return dialog.choice;
}

bool ClipEditing::openEditor(int column, int row)
{
    // A capture shifts the Clipboard column and the history: their clips stay put while edited.
    const bool monitorWasOn = m_monitor.running();
    if (column >= ClipboardCode)
        m_monitor.stop();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    text::TextClipEditor editor(m_clips.paths(column, row), &m_window);
    QGuiApplication::restoreOverrideCursor();
    const bool saved = editor.exec() == QDialog::Accepted;
    if (saved)
        showEditedRow(column);
    if (monitorWasOn && !m_monitor.running())
        m_monitor.start();
    return saved;
}

void ClipEditing::showEditedRow(int column)
{
    m_display.Redisplay();
    if (column == HistoryCode)
        m_history.fill();
}

bool ClipEditing::openDrawingEditor(int column, int row)
{
    // The editor takes the whole screen: the window hides and the monitor waits until it closes.
    const bool monitorWasOn = m_monitor.running();
    m_monitor.stop();
    if (setEdgeWatch)
        setEdgeWatch(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    graphic::EditPic editor(m_clips.paths(column, row));
    QGuiApplication::restoreOverrideCursor();
    m_window.hide();
    const bool saved = editor.run();
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    showEditedRow(column);
    // The monitor's next tick switches the edge watch on again when the window is not in front.
    if (monitorWasOn && !m_monitor.running())
        m_monitor.start();
    return saved;
}

}  // namespace tansy::mainwindow
