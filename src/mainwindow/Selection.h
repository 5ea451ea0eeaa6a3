// The multi-row selection of one column, made by sweeping the mouse over rows with Ctrl held
// (rows join) or Alt held (rows leave), for dragging and deleting several clips at once.
// Flagged rows show the system highlight colours; their own background is kept to put back.
#pragma once

#include <QColor>
#include <Qt>
#include <array>
#include <functional>
#include <vector>

namespace tansy::mainwindow {

class Selection {
public:
    static constexpr int Rows = 30;
    // Selection columns: the three group positions and the Clipboard column.
    static constexpr int LeftGroup = 0, CentreGroup = 1, RightGroup = 2, ClipboardColumn = 3;
    static constexpr int NoColumn = -1;

    // How rows look: the row's current background, and painting a row.
    struct RowLook {
        std::function<QColor(int column, int row)> background;
        std::function<void(int column, int row, const QColor &background, const QColor &text)> paint;
    };

    Selection(RowLook rows, QColor highlight, QColor highlightText);

    // A hover with the modifier keys held. Ctrl alone flags the row, Alt alone unflags it;
    // either first clears a selection of another column. Nothing happens on a row without a
    // clip, while the graphic editor waits for a clip, for a column without selection (the
    // history panel) or for other keys. Returns true when the hover was a sweep, so the
    // caller's hover routine stops there (after removing its hover highlight).
    bool sweep(int column, int row, Qt::KeyboardModifiers keys, bool holdsClip, bool editorWaits);

    // Every flagged row gets its own colour back with black text; count and column reset.
    void clear();

    int column() const { return m_column; }
    int count() const { return m_count; }
    bool flagged(int row) const { return row >= 0 && row < Rows && m_flags[row]; }
    std::vector<int> flaggedRows() const;

private:
    RowLook m_rows;
    QColor m_highlight, m_highlightText;
    int m_column = NoColumn;
    int m_count = 0;
    std::array<bool, Rows> m_flags{};
    std::array<QColor, Rows> m_saved{};
};

}  // namespace tansy::mainwindow
