/*
 * Keeps one flag per row for a single column. Each flagged row's earlier background is saved so
 * clear or an Alt sweep can repaint it, and m_count follows the flags. All painting goes through
 * the RowLook closures.
 */
#include "mainwindow/Selection.h"

namespace tansy::mainwindow {

Selection::Selection(RowLook rows, QColor highlight, QColor highlightText)
    : m_rows(std::move(rows)), m_highlight(highlight), m_highlightText(highlightText)
{
}

bool Selection::sweep(int column, int row, Qt::KeyboardModifiers keys, bool holdsClip,
                      bool editorWaits)
{
    const Qt::KeyboardModifiers held = keys & (Qt::ShiftModifier | Qt::ControlModifier |
                                               Qt::AltModifier);
    const bool add = held == Qt::ControlModifier;
    const bool remove = held == Qt::AltModifier;
    // Ctrl and Alt held together give neither add nor remove, so that move is not a sweep.
    if ((!add && !remove) || editorWaits || !holdsClip)
        return false;
    if (column < LeftGroup || column > ClipboardColumn || row < 0 || row >= Rows)
        return false;

    // Moving to another column clears the old selection first, so all flags belong to m_column.
    if (m_column != column) {
        clear();
        m_column = column;
    }
    // Flagging an already flagged row does nothing, which keeps m_count equal to the number of
    // flags; Ctrl over rows 2, 3, 2 gives a count of 2.
    if (add && !m_flags[row]) {
        m_flags[row] = true;
        m_saved[row] = m_rows.background(column, row);
        ++m_count;
        m_rows.paint(column, row, m_highlight, m_highlightText);
    } else if (remove && m_flags[row]) {
        m_flags[row] = false;
        --m_count;
        // An unflagged row gets its saved background with black text, whatever its text colour was
        // before.
        m_rows.paint(column, row, m_saved[row], Qt::black);
    }
    return true;
}

void Selection::clear()
{
    if (m_column != NoColumn) {
        for (int row = 0; row < Rows; ++row) {
            if (m_flags[row])
                m_rows.paint(m_column, row, m_saved[row], Qt::black);
        }
    }
    m_flags.fill(false);
    m_count = 0;
    m_column = NoColumn;
}

std::vector<int> Selection::flaggedRows() const
{
    std::vector<int> out;
    for (int row = 0; row < Rows; ++row) {
        if (m_flags[row])
            out.push_back(row);
    }
    return out;
}

}  // namespace tansy::mainwindow
