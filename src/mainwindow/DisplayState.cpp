/*
 * Plain display rules on column codes, key codes and row counts. None of them touches a window, so
 * each result follows from its arguments alone.
 */
#include "mainwindow/DisplayState.h"

#include <QLocale>
#include <algorithm>

namespace tansy::mainwindow {

QString pastingKeyCaption(int row)
{
    if (row < 0 || row >= RowCount)
        return {};
    // For example, row 0 gives 65 ('A') and row 25 gives 'Z', while row 26 gives 23 + 26 = 49
    // ('1') and row 29 gives '4'.
    const QChar c = row < 26 ? QChar(65 + row) : QChar(23 + row);
    return QStringLiteral(" ") + c;
}

int keyDisplayPosition(int keyCode)
{
    if (keyCode >= 65 && keyCode <= 90)
        return keyCode - 65;
    if (keyCode >= 49 && keyCode <= 52)
        return keyCode - 49 + 26;
    if (keyCode >= 97 && keyCode <= 100)
        return keyCode - 97 + 26;
    return -1;
}

int arrowKeyColumn(int keyColumn, bool right, int clipboardPosition, bool clipboardShown, bool historyOpen)
{
    // With the history panel open, the arrows only switch between it and the Clipboard column.
    if (historyOpen)
        return keyColumn == HistoryCode ? ClipboardCode : HistoryCode;
    const int from = keyColumn == ClipboardCode ? clipboardPosition : keyColumn;
    // A start position outside 0 to 2 sends the labels to the left column.
    if (from < 0 || from > 2)
        return LeftColumn;
    // Positions wrap: from 2, Right goes to (2 + 1) % 3 = 0, and from 0, Left goes to (0 + 2) % 3
    // = 2.
    const int to = right ? (from + 1) % 3 : (from + 2) % 3;
    // The position the Clipboard column covers shows the Clipboard column, not its group.
    return clipboardShown && to == clipboardPosition ? int(ClipboardCode) : to;
}

int keyColumnAfterShowingClipboard(int keyColumn, int position)
{
    return keyColumn == position ? int(ClipboardCode) : keyColumn;
}

int keyColumnAfterHidingClipboard(int keyColumn, int clipboardPosition)
{
    return keyColumn == ClipboardCode ? clipboardPosition : keyColumn;
}

// For example, HistoryLast 49 gives 49 + 1 - 30 = 20, and 30 entries or fewer give 0.
int historySliderMaximum(int historyLast) { return std::max(0, historyLast + 1 - RowCount); }

QString historyDateText(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long time format may name the time zone; the clip's date reads without it.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral("  -  ") +
           locale.toString(when.time(), timeFormat);
}

OrderMapArray identityOrder()
{
    OrderMapArray map{};
    for (int i = 0; i < RowCount; ++i)
        map[i] = i;
    return map;
}

}  // namespace tansy::mainwindow
