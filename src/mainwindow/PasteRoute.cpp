#include "mainwindow/PasteRoute.h"

#include "paste/PasteEngine.h"
#include "storage/FileIO.h"

#include <QGuiApplication>

namespace tansy::mainwindow {

PasteRoute::PasteRoute(WindowControls &controls, const DisplayState &state, const RowClips &clips, RowHover &hover,
                       HistoryPanel &history, paste::PasteEngine &engine)
    : m_controls(controls), m_state(state), m_clips(clips), m_hover(hover), m_history(history), m_engine(engine)
{
    for (int c = 0; c <= HistoryCode; ++c)
        for (int i = 0; i < RowCount; ++i)
            connect(m_controls.rows(c)[i], &ReleaseLabel::released, this,
                    [this, c, i](Qt::MouseButton b, Qt::KeyboardModifiers m) { rowReleased(c, i, b, m); });
}

void PasteRoute::rowReleased(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_controls.focusHolder->setFocus();
    m_hover.selection().clear();
    if (row < 0 || row >= RowCount)
        return;
    const bool textOnly = modifiers & Qt::ControlModifier;
    m_releaseModifiers = modifiers;
    const auto dataExists = [&] { return storage::fileExists(m_clips.paths(column, row).data); };
    if (column < 3) {
        if (button == Qt::RightButton) {
            emit editRequested(column, row);   // an empty slot gets a new clip
            return;
        }
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        pasteRow(column, row, textOnly);
    } else if (column == ClipboardCode) {
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        if (button == Qt::RightButton) {
            m_history.close();
            emit editRequested(column, row);
            return;
        }
        pasteRow(column, row, textOnly);
    } else if (column == HistoryCode) {
        if (!m_clips.holdsClip(column, row) || !dataExists())
            return;
        if (button == Qt::RightButton)
            emit editRequested(column, row);
        else if (button == Qt::LeftButton)
            pasteRow(column, m_clips.historyEntry(row), textOnly);
    }
}

void PasteRoute::pastingKey(int position, bool textOnly)
{
    if (position < 0 || position >= RowCount)
        return;
    const int column = m_state.KeyColumn;
    const int row = column < 3 ? m_state.OrderMap[column][position] : position;
    m_keyPaste = true;
    rowReleased(column, row, Qt::LeftButton, textOnly ? Qt::ControlModifier : Qt::NoModifier);
    m_keyPaste = false;
}

void PasteRoute::pasteRow(int column, int row, bool textOnly)
{
    emit pasteRequested(column, row, textOnly);
    const QString dataFile = m_clips.slotPaths(column, row).data;
    if (m_keyPaste) {
        m_engine.PastingKey(dataFile, QGuiApplication::queryKeyboardModifiers());
        return;
    }
    m_engine.TextOnlyPaste = textOnly;
    m_engine.ClickPaste(dataFile, m_releaseModifiers);
    m_engine.TextOnlyPaste = false;
}

void PasteRoute::altReleased() { m_engine.altReleased(); }

}  // namespace tansy::mainwindow
