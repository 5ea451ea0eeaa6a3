// The list dialog that chooses a library, or a group of one library: 100 items in four
// columns, each with its bold number, shown in number order (Static) or by name (A to Z).
// A click or Enter chooses; typed digits move the pointer to an item by its number; a right
// click names an item and sets its highlight; in number order an item dragged onto another
// gives its library or group that number. The logic sits in ListChoice, which the tests call
// directly; ListDialog is its window.
#pragma once

#include "mainwindow/HighlightsDialog.h"
#include "storage/Libraries.h"
#include "storage/Session.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tansy::mainwindow {

inline constexpr int ListItemCount = 100;

// The typed number after one more digit: appended to a one-digit number and to "10" followed
// by 0, otherwise the number starts again with the digit (so 1, 0, 0 types 100 and 2, 5, 7
// ends with 7).
QString nextTypedNumber(const QString &typed, int digit);

class ListChoice {
public:
    // `library`: the library whose groups are listed (group lists only); `current`: the
    // library or group of the position the list was opened for.
    ListChoice(storage::NameKind kind, int library, int current);

    // Reads the names, highlights and order from the files.
    void load(const QString &dataFolder);

    storage::NameKind kind() const { return m_kind; }
    int library() const { return m_library; }
    int current() const { return m_current; }
    storage::ListOrder order() const { return m_order; }
    // Stores the order (the library list's setting, or the library's group order file) and
    // reads the list again.
    void setOrder(const QString &dataFolder, storage::ListOrder order);

    // The record shown at a place of the list (0 to 99, column by column), and the reverse.
    int recordAt(int place) const { return m_places.value(place, place); }
    int placeOf(int record) const { return int(m_places.indexOf(record)); }
    const NameAndHighlight &item(int record) const { return m_items[size_t(record)]; }
    bool blank(int record) const { return m_items[size_t(record)].name.trimmed().isEmpty(); }

    // Typing numbers: the typed text, the place it points at, and whether the pointer shows.
    QString typed() const { return m_typed; }
    int typedPlace() const { return m_typedPlace; }
    bool pointerShown() const { return m_pointerShown; }
    void typeDigit(int digit);
    // Enter: the record at the typed place (-1 when the place lies outside the list).
    int enterChoice() const;

    // After the item was renamed: its new name (blank becomes the untitled form) and highlight
    // are written with every shown name and highlight into the name file, at each item's
    // number, and the list is read again.
    bool rename(const QString &dataFolder, int record, const NameAndHighlight &chosen);

    // Dragging is possible in number order from an item with a name.
    bool canDrag(int record) const { return m_order == storage::StaticOrder && !blank(record); }
    // Gives the dragged item's library or group the target's number (a target that holds
    // clips refuses); the session is saved and the list read again. False when nothing moved.
    bool arrange(const QString &dataFolder, storage::SessionState &session, int from, int to);

private:
    storage::NameKind m_kind;
    int m_library;
    int m_current;
    storage::ListOrder m_order = storage::StaticOrder;
    std::array<NameAndHighlight, ListItemCount> m_items;
    QList<int> m_places;
    QString m_typed;
    int m_typedPlace = 0;
    bool m_pointerShown = true;
    bool m_loaded = false;
};

class ListDialog : public QDialog {
    Q_OBJECT
public:
    // `session` and `arranged` serve the moves: the displayed set follows them and the window
    // shows them at once.
    ListDialog(storage::NameKind kind, int library, int current, storage::SessionState &session,
               std::function<void()> arranged, QWidget *parent = nullptr);

    ListChoice &choice() { return m_choice; }
    // The chosen record number, -1 when closed without a choice.
    int result() const { return m_result; }

    // The item and number labels at each place of the list.
    std::array<QLabel *, ListItemCount> items{};
    std::array<QLabel *, ListItemCount> numbers{};
    QLabel *pointer = nullptr;
    QRadioButton *staticOption = nullptr, *atozOption = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *helpTitle = nullptr, *helpText = nullptr;

    // The list's place under a point of the screen (an item or its number), -1 for none.
    int placeAt(QPoint globalPos) const;
    // Opens the name and highlight dialog for the item at a place (a right click).
    void renameAt(int place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void showPointer();
    void hover(int place);
    void showHelp(const QString &title, const QString &text);
    void choose(int record);
    void setHelpFor(QObject *watched);

    ListChoice m_choice;
    storage::SessionState &m_session;
    std::function<void()> m_arranged;
    int m_result = -1;
    int m_hovered = -1;
    int m_pressedPlace = -1;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    QPoint m_pressPoint;
    bool m_dragging = false;
};

}  // namespace tansy::mainwindow
