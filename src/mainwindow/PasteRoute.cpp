#include "mainwindow/PasteRoute.h"

#include "paste/PasteEngine.h"
#include "storage/FileIO.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace tansy::mainwindow {

PasteRoute::PasteRoute(WindowControls &controls, const DisplayState &state, const RowClips &clips, RowHover &hover,
                       HistoryPanel &history, paste::PasteEngine &engine)
    : m_controls(controls), m_state(state), m_clips(clips), m_hover(hover), m_history(history), m_engine(engine)
{
    for (int c = 0; c <= HistoryCode; ++c)
        for (int i = 0; i < RowCount; ++i)
            connect(m_controls.rows(c)[i], &ReleaseLabel::released, this,
                    [this, c, i](Qt::MouseButton b, Qt::KeyboardModifiers m) { rowReleased(c, i, b, m); });
    m_controls.focusHolder->window()->installEventFilter(this);
}

bool PasteRoute::eventFilter(QObject *watched, QEvent *event)
{
    // Alt's key-up reaches only the active window: once the window loses the focus or closes,
    // a paste waiting for it is given up.
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate || type == QEvent::Close || type == QEvent::Hide)
        m_engine.abandonAltWaits();
    return QObject::eventFilter(watched, event);
}

void PasteRoute::rowReleased(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_keyPaste = false;
    route(column, row, button, modifiers);
}

void PasteRoute::route(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_controls.focusHolder->setFocus();
    if (m_engine.PasteBusy)
        return;   // a release or key that comes while a paste runs is ignored whole
    if (m_hover.graphicEditorWaits)
        return;   // the drawing editor waits for a clip: the release picks it (ClipEditing)
    if (m_hover.selection().count() > 0) {
        m_hover.selection().clear();   // with rows selected a release only clears the selection
        return;
    }
    if (row < 0 || row >= RowCount)
        return;
    m_releaseModifiers = modifiers;
    const auto dataExists = [&] { return storage::fileExists(m_clips.paths(column, row).data); };
    if (column < 3) {
        if (button == Qt::RightButton) {
            emit editRequested(column, row);   // an empty slot gets a new clip
            return;
        }
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        pasteRow(column, row);
    } else if (column == ClipboardCode) {
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        if (button == Qt::RightButton) {
            m_history.close();
            emit editRequested(column, row);
            return;
        }
        if (button == Qt::LeftButton)
            pasteRow(column, row);
    } else if (column == HistoryCode) {
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        if (button == Qt::RightButton)
            emit editRequested(column, row);
        else if (button == Qt::LeftButton)
            pasteRow(column, m_clips.historyEntry(row));
    }
}

void PasteRoute::pastingKey(int position, bool textOnly)
{
    if (position < 0 || position >= RowCount)
        return;
    const int column = m_state.KeyColumn;
    const int row = column < 3 ? m_state.OrderMap[column][position] : position;
    m_keyPaste = true;
    m_keyTextOnly = textOnly;
    route(column, row, Qt::LeftButton, textOnly ? Qt::ControlModifier : Qt::NoModifier);
    m_keyPaste = false;
}

void PasteRoute::pasteRow(int column, int row)
{
    // Text only belongs to a pasting key with Ctrl alone; a release keeps every format.
    const QString dataFile = m_clips.slotPaths(column, row).data;
    emit pasteRequested(column, row, m_keyPaste && m_keyTextOnly);
    if (m_keyPaste)
        m_engine.PastingKey(dataFile, QGuiApplication::queryKeyboardModifiers());
    else
        m_engine.ClickPaste(dataFile, m_releaseModifiers);
}

void PasteRoute::altReleased() { m_engine.altReleased(); }

}  // namespace tansy::mainwindow
