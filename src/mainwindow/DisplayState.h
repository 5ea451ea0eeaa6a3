// The main window's display state and the small rules that act on it: column codes, the
// pasting keys and their labels, the moves of the labels between columns, and the history
// panel's slider and date text. Plain functions, so they can be checked without a window.
#pragma once

#include "storage/Session.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace tansy::mainwindow {

// Column codes: the three group positions, the Clipboard column and the history panel.
enum ColumnCode : int { LeftColumn = 0, CentreColumn = 1, RightColumn = 2, ClipboardCode = 3, HistoryCode = 4 };

inline constexpr int RowCount = 30;

using OrderMapArray = std::array<int, RowCount>;   // display position -> slot

// The state the window keeps in memory (settings-backed values stay in settings()).
struct DisplayState {
    storage::SessionState session;   // DisplayedSet and the set history position
    int singleColumn = -1;    // SingleColumnMode: the column code shown alone, -1 when off
    int KeyColumn = LeftColumn;
    int MenuColumn = LeftColumn;
    bool historyOpen = false;
    int historyTop = 0;       // the history slider's value
    std::array<OrderMapArray, 3> OrderMap{};
    std::array<bool, 3> alphabetic{};   // order flag of each group position
};

// Caption of the pasting-key label of a row: " A" to " Z", then " 1" to " 4".
QString pastingKeyCaption(int row);

// The display position a key code gives: A to Z (65-90) 0 to 25; 1 to 4 on the main keyboard
// (49-52) or the number pad (97-100) 26 to 29; -1 for any other key.
int keyDisplayPosition(int keyCode);

// The column the pasting-key labels go to with the Left (right = false) or Right arrow: the
// next position to that side, and there the column that is shown (the Clipboard column where it
// covers a group).
int arrowKeyColumn(int keyColumn, bool right, int clipboardPosition, bool clipboardShown, bool historyOpen);

// Where the labels go when the Clipboard column is shown at `position` / hidden.
int keyColumnAfterShowingClipboard(int keyColumn, int position);
int keyColumnAfterHidingClipboard(int keyColumn, int clipboardPosition);

// The history slider: maximum (entries less 30, never below 0) for HistoryLast.
int historySliderMaximum(int historyLast);

// An entry's date text: the date and the time as the system writes them, joined by
// two blanks, a dash and two blanks.
QString historyDateText(const QDateTime &when);

// The identity order (static groups).
OrderMapArray identityOrder();

}  // namespace tansy::mainwindow
