#include "mainwindow/ClipEditing.h"

#include "capture/ClipboardMonitor.h"
#include "graphic/ClipDrawing.h"
#include "graphic/EditPic.h"
#include "mainwindow/Navigation.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "text/TextClipEditor.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tansy::mainwindow {

namespace {

// The drawing editor's clip pick: the window comes forward over the editor, and the next release
// on a row whose clip shows a picture (any button but the right) answers with that clip's data
// file. Minimising the window cancels: Escape, a click on the help panel ("Click here to
// cancel."), and the close box, which only minimises meanwhile. Releases on rows paste nothing
// while the pick waits (PasteRoute).
class ClipPickWait : public QObject {
public:
    ClipPickWait(QWidget &window, WindowControls &controls, const RowClips &clips, QWidget &editor)
        : m_window(window), m_editor(editor)
    {
        for (int c = 0; c <= HistoryCode; ++c)
            for (int i = 0; i < RowCount; ++i)
                connect(controls.rows(c)[i], &ReleaseLabel::released, this, [this, &clips, c, i](Qt::MouseButton button) {
                    if (button == Qt::RightButton || !clips.holdsClip(c, i))
                        return;
                    const storage::ClipPaths paths = clips.paths(c, i);
                    if (storage::fileExists(paths.data) && graphic::isGraphicClip(paths))
                        answer(paths.data);
                });
    }

    // Runs until the user picks a clip or cancels; the clip's data file, or empty.
    QString run()
    {
        m_window.showNormal();
        m_window.raise();
        m_window.activateWindow();
        m_window.installEventFilter(this);
        m_editor.installEventFilter(this);
        if (!m_answered)
            m_loop.exec();
        m_editor.removeEventFilter(this);
        m_window.removeEventFilter(this);
        // The editor takes the screen again (the window comes back, not minimised, when it closes).
        m_window.hide();
        return m_answer;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window) {
            if (type == QEvent::Close) {
                event->ignore();
                m_window.showMinimized();
                return true;
            }
            if ((type == QEvent::WindowStateChange && m_window.isMinimized()) || type == QEvent::Hide)
                answer(QString());
        } else if (watched == &m_editor && type == QEvent::WindowActivate && !m_answered) {
            // A click on the editor behind must not bury the window the pick needs.
            QTimer::singleShot(0, this, [this] {
                if (!m_answered && !m_window.isMinimized()) {
                    m_window.raise();
                    m_window.activateWindow();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void answer(const QString &dataFile)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_answer = dataFile;
        m_loop.quit();
    }

    QWidget &m_window;
    QWidget &m_editor;
    QEventLoop m_loop;
    QString m_answer;
    bool m_answered = false;
};

}  // namespace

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
    MonitorPause pause(m_monitor);
    if (setEdgeWatch)
        setEdgeWatch(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    graphic::EditPic editor(m_clips.paths(column, row));
    editor.setClipPicker([this, &editor] {
        ClipPickWait pick(m_window, m_controls, m_clips, editor);
        if (setClipPickWaits)
            setClipPickWaits(true);
        const QString dataFile = pick.run();
        if (setClipPickWaits)
            setClipPickWaits(false);
        return dataFile;
    });
    QGuiApplication::restoreOverrideCursor();
    m_window.hide();
    const bool saved = editor.run();
    m_window.showNormal();   // a pick the user cancelled by minimising left it minimised
    m_window.raise();
    m_window.activateWindow();
    showEditedRow(column);
    // The monitor, running again at the return, switches the edge watch on again at its next
    // tick when the window is not in front.
    return saved;
}

}  // namespace tansy::mainwindow
