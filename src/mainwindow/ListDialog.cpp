/*
 * Lets the user pick, name and arrange a library or a group of one library. ListChoice loads every
 * record's name and highlight from storage and maps list places to records in static or A to Z
 * order. It also tracks the number being typed and where its pointer stands, and writes renames
 * and moves back before reloading. ListDialog lays out number and name labels in four columns and
 * repaints them from ListChoice. One event filter on every child turns mouse moves into hover and
 * help, clicks into a choice or a rename, and drags into moves; keys type numbers, Enter chooses
 * and Escape cancels.
 */
#include "mainwindow/ListDialog.h"

#include "mainwindow/WindowControls.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace tansy::mainwindow {

using storage::NameKind;

// A one-character number takes the next digit, and "10" followed by 0 becomes "100". Anything else
// starts over with the digit. So "05" then 3 gives "3", then 7 gives "37", and then 2 gives "2".
QString nextTypedNumber(const QString &typed, int digit)
{
    const QString d = QString::number(digit);
    if (typed.size() == 1 || (typed == QLatin1String("10") && digit == 0))
        return typed + d;
    return d;
}

// ---- the list's logic ------------------------------------------------------------------------

ListChoice::ListChoice(NameKind kind, int library, int current) : m_kind(kind), m_library(library), m_current(current)
{
    // Current 4 gives "05". Being two characters long, it makes the first digit typed start a
    // fresh number.
    m_typed = QString::number(current + 1).rightJustified(2, QLatin1Char('0'));
}

void ListChoice::load(const QString &dataFolder)
{
    QStringList names;
    if (m_kind == NameKind::Library) {
        int order = settings().LibraryListOrder;
        // Any stored library order other than A to Z is treated as static.
        m_order = order == storage::AtoZOrder ? storage::AtoZOrder : storage::StaticOrder;
        const auto records = storage::readLibraryRecords(dataFolder);
        names = storage::libraryListNames(dataFolder, m_current);
        for (int k = 0; k < ListItemCount; ++k)
            m_items[size_t(k)] = NameAndHighlight{names[k], records[size_t(k)].highlight};
    } else {
        // The library's folder is made sure of before its group order and records are read.
        storage::ensureLibraryFolder(dataFolder, m_library);
        m_order = storage::readGroupListOrder(dataFolder, m_library);
        const auto records = storage::readGroupRecords(dataFolder, m_library);
        names = storage::groupListNames(dataFolder, m_library, m_current);
        for (int g = 0; g < ListItemCount; ++g)
            m_items[size_t(g)] = NameAndHighlight{names[g], records[size_t(g)].highlight};
    }
    // The places are computed from the names, so in A to Z order every reload can move records to
    // new places.
    m_places = storage::listOrder(names, m_order);
    // Later reloads, after a rename or a move, keep the pointer where the typing left it.
    if (!m_loaded)   // at opening the pointer stands at the current item
        m_typedPlace = placeOf(m_current);
    m_loaded = true;
}

void ListChoice::setOrder(const QString &dataFolder, storage::ListOrder order)
{
    if (m_kind == NameKind::Library) {
        // The library order is one shared setting, while each library stores its own group order.
        settings().LibraryListOrder = int16_t(order);
        writeSettings();
    } else {
        storage::writeGroupListOrder(dataFolder, m_library, order);
    }
    load(dataFolder);
    // The order has just changed which record stands at each place, so the pointer returns to the
    // current item.
    m_typedPlace = placeOf(m_current);
}

void ListChoice::typeDigit(int digit)
{
    m_typed = nextTypedNumber(m_typed, digit);
    const int number = m_typed.toInt();
    // Typing "0" or "00" hides the pointer and puts its place back on the current item.
    if (number == 0) {
        m_pointerShown = false;
        m_typedPlace = placeOf(m_current);
        return;
    }
    m_pointerShown = true;
    // In A to Z order the number names a record, whose place is looked up. A number out of range
    // or not found leaves the pointer where it was, though shown.
    if (m_order == storage::AtoZOrder) {
        const int place = placeOf(number - 1);
        if (number <= ListItemCount && place >= 0)
            m_typedPlace = place;
    } else {
        // In static order place equals number minus 1, so "37" gives place 36. Out-of-range places
        // are refused by enterChoice and showPointer.
        m_typedPlace = number - 1;
    }
}

int ListChoice::enterChoice() const
{
    if (m_typedPlace < 0 || m_typedPlace >= ListItemCount)
        return -1;
    return recordAt(m_typedPlace);
}

bool ListChoice::rename(const QString &dataFolder, int record, const NameAndHighlight &chosen)
{
    if (record < 0 || record >= ListItemCount)
        return false;
    // A blank name is stored in its untitled form numbered from the record.
    m_items[size_t(record)] = NameAndHighlight{nameOrUntitled(m_kind, chosen.name, record), chosen.highlight};
    QList<storage::NameEntry> entries;
    for (const NameAndHighlight &item : m_items)
        entries.append(storage::NameEntry{item.name, item.highlight});
    // The whole list of names is written at once, not only the renamed entry.
    const bool ok = m_kind == NameKind::Library ? storage::writeLibraryNames(dataFolder, entries)
                                                : storage::writeGroupNames(dataFolder, m_library, entries);
    // Reloaded whatever the write returned, so the places follow the new name in A to Z order.
    load(dataFolder);
    return ok;
}

bool ListChoice::arrange(const QString &dataFolder, storage::SessionState &session, int from, int to)
{
    if (!canDrag(from) || to < 0 || to >= ListItemCount || from == to)
        return false;
    const bool moved = m_kind == NameKind::Library ? storage::MoveLibrary(dataFolder, session, from, to)
                                                   : storage::MoveGroup(dataFolder, session, m_library, from, to);
    if (!moved)
        return false;
    // Only the moved record is followed: the current record moves with it when it was the one
    // dragged.
    if (m_current == from)
        m_current = to;
    load(dataFolder);
    return true;
}

// ---- the window ------------------------------------------------------------------------------

namespace {

// Three full columns of 28 and a fourth of 16, which leaves room below for the help panel, the
// order options and Cancel.
constexpr int kColumnItems[4] = {28, 28, 28, 16};

int pixels(int twips) { return startup::twipsToPixels(twips); }

// Width is one and a half times the height: a 17-pixel row gives a 25-pixel arrow. The tip sits at
// mid-height on the left, and the shaft runs from 30% to 70% of the height.
QPixmap pointerPixmap(int height)
{
    // A hand-sized arrow pointing left at the item.
    const int w = height * 3 / 2;
    QPixmap pm(w, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xFF, 0xD0, 0x40));
    const QPolygonF arrow({QPointF(0, height / 2.0), QPointF(height / 2.0, 1), QPointF(height / 2.0, height * 0.3),
                           QPointF(w - 1, height * 0.3), QPointF(w - 1, height * 0.7), QPointF(height / 2.0, height * 0.7),
                           QPointF(height / 2.0, height - 1)});
    p.drawPolygon(arrow);
    return pm;
}

void paintItem(QLabel *label, const NameAndHighlight &item, bool highlighted)
{
    label->setText(item.name);
    QFont f = label->font();
    f.setBold(item.highlight.bold);
    f.setItalic(item.highlight.italic);
    label->setFont(f);
    if (highlighted) {
        showInSelectionColours(label);
    } else {
        // A value that is not one of the highlight colours is painted white.
        const int32_t color = storage::IsHighlightColor(item.highlight.backColor) ? item.highlight.backColor : storage::White;
        setBackground(label, fromWindowsColor(color));
    }
}

}  // namespace

ListDialog::ListDialog(NameKind kind, int library, int current, storage::SessionState &session,
                       std::function<void()> arranged, QWidget *parent)
    : QDialog(parent), m_choice(kind, library, current), m_session(session), m_arranged(std::move(arranged))
{
    setObjectName(QStringLiteral("ListDialog"));
    setModal(true);
    // Loaded before anything reads names or places, since fill and setHelpFor depend on them.
    m_choice.load(env().dataFolder);
    const bool libraries = kind == NameKind::Library;
    if (libraries) {
        setWindowTitle(QStringLiteral(" Select Library"));
    } else {
        const QString libName = storage::shownName(NameKind::Library, storage::readLibraryRecord(env().dataFolder, library).name,
                                                   library, true);
        setWindowTitle(QStringLiteral(" Select Group from library \"%1\"").arg(libName));
    }
    QFont base = font();
    base.setPointSizeF(8);
    setFont(base);

    // Each column holds a 420-twip number, a 2250-twip name box and a 330-twip gap before the next
    // column.
    const int margin = pixels(120), rowHeight = pixels(255), numberWidth = pixels(420), nameWidth = pixels(2250);
    const int columnWidth = numberWidth + nameWidth + pixels(330);
    // Place runs on across columns: column 0 holds places 0 to 27, column 1 places 28 to 55,
    // column 2 places 56 to 83 and column 3 places 84 to 99.
    for (int column = 0, place = 0; column < 4; ++column)
        for (int row = 0; row < kColumnItems[column]; ++row, ++place) {
            const int x = margin + column * columnWidth, y = margin + row * rowHeight;
            auto *number = new QLabel(this);
            number->setObjectName(QStringLiteral("number%1").arg(place));
            number->setGeometry(x, y, numberWidth, rowHeight);
            number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont nf = number->font();
            nf.setBold(true);
            number->setFont(nf);
            number->setContentsMargins(0, 0, pixels(60), 0);
            auto *item = new QLabel(this);
            item->setObjectName(QStringLiteral("item%1").arg(place));
            item->setGeometry(x + numberWidth, y, nameWidth, rowHeight - 1);
            item->setFrameShape(QFrame::Box);
            item->setContentsMargins(pixels(30), 0, 0, 0);
            // Both labels of a place are filtered, so hover, clicks and drags on either the number
            // or the name map to that place.
            for (QLabel *l : {number, item}) {
                l->setMouseTracking(true);
                l->installEventFilter(this);
            }
            numbers[size_t(place)] = number;
            items[size_t(place)] = item;
        }
    pointer = new QLabel(this);
    pointer->setObjectName(QStringLiteral("pointer"));
    pointer->setPixmap(pointerPixmap(rowHeight));
    pointer->resize(pointer->pixmap().size());

    // The fourth column ends early: the help panel, the order options and Cancel stand below it.
    const int side = margin + 3 * columnWidth, sideTop = margin + kColumnItems[3] * rowHeight + pixels(150);
    const int listBottom = margin + kColumnItems[0] * rowHeight;
    auto *help = new QFrame(this);
    help->setObjectName(QStringLiteral("listHelp"));
    // The help panel fills the space from below the fourth column down to 900 twips above the
    // list's bottom, leaving room for the options, which start 780 twips above it.
    help->setGeometry(side, sideTop, columnWidth - pixels(120), listBottom - sideTop - pixels(900));
    setBackground(help, QColor(0xFF, 0xFF, 0xE1));
    help->setFrameShape(QFrame::Box);
    helpTitle = new QLabel(help);
    QFont tf = helpTitle->font();
    tf.setBold(true);
    helpTitle->setFont(tf);
    helpTitle->setGeometry(pixels(90), pixels(60), help->width() - pixels(180), pixels(255));
    helpText = new QLabel(help);
    helpText->setWordWrap(true);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpText->setGeometry(pixels(90), pixels(330), help->width() - pixels(180), help->height() - pixels(390));
    for (QWidget *w : {static_cast<QWidget *>(help), static_cast<QWidget *>(helpTitle), static_cast<QWidget *>(helpText)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    const int optionsTop = listBottom - pixels(780);
    staticOption = new QRadioButton(QStringLiteral("Static"), this);
    atozOption = new QRadioButton(QStringLiteral("A to Z"), this);
    staticOption->setGeometry(side, optionsTop, pixels(1200), pixels(285));
    atozOption->setGeometry(side, optionsTop + pixels(300), pixels(1200), pixels(285));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("listCancel"));
    cancelButton->setGeometry(side + pixels(1400), optionsTop + pixels(60), pixels(1100), pixels(450));
    // Without autoDefault, Cancel never becomes the default button, so Enter stays with the typed
    // number in keyPressEvent.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(staticOption), static_cast<QWidget *>(atozOption),
                       static_cast<QWidget *>(cancelButton)}) {
        // These controls never take focus, which keeps the keys on the dialog for digits, Enter
        // and Escape.
        w->setFocusPolicy(Qt::NoFocus);
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    (m_choice.order() == storage::AtoZOrder ? atozOption : staticOption)->setChecked(true);
    // Saving the order reloads the places, and the refill shows them.
    connect(staticOption, &QRadioButton::clicked, this, [this] {
        m_choice.setOrder(env().dataFolder, storage::StaticOrder);
        fill();
    });
    connect(atozOption, &QRadioButton::clicked, this, [this] {
        m_choice.setOrder(env().dataFolder, storage::AtoZOrder);
        fill();
    });

    setMouseTracking(true);
    installEventFilter(this);   // the window's own background: no help
    setFocusPolicy(Qt::StrongFocus);
    // The width is four columns and two margins less the last column's trailing gap.
    setFixedSize(margin * 2 + 4 * columnWidth - pixels(330), listBottom + margin);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    showHelp(QString(), QString());
    fill();
}

void ListDialog::fill()
{
    m_hovered = -1;
    for (int place = 0; place < ListItemCount; ++place) {
        const int record = m_choice.recordAt(place);
        QLabel *number = numbers[size_t(place)];
        // The number shown is the record's number, not its place, so in A to Z order the numbers
        // are not in sequence.
        number->setText(QString::number(record + 1));
        if (record == m_choice.current()) {
            showInSelectionColours(number);
        } else {
            // Numbers of other records go back to the dialog's palette, undoing an earlier current
            // mark.
            number->setPalette(palette());
            number->setAutoFillBackground(false);
        }
        paintItem(items[size_t(place)], m_choice.item(record), false);
    }
    showPointer();
}

void ListDialog::showPointer()
{
    const int place = m_choice.typedPlace();
    // The pointer shows only after a non-zero number was typed and while its place is within the
    // list.
    if (!m_choice.pointerShown() || place < 0 || place >= ListItemCount) {
        pointer->hide();
        return;
    }
    const QRect item = items[size_t(place)]->geometry();
    pointer->move(item.right() + 1, item.top() - pixels(60));
    pointer->show();
    pointer->raise();
}

void ListDialog::hover(int place)
{
    if (place == m_hovered)
        return;
    // The previously hovered item is repainted plain before the new one takes the selection
    // colours; place -1 only clears.
    if (m_hovered >= 0)
        paintItem(items[size_t(m_hovered)], m_choice.item(m_choice.recordAt(m_hovered)), false);
    m_hovered = place;
    if (place >= 0)
        paintItem(items[size_t(place)], m_choice.item(m_choice.recordAt(place)), true);
}

void ListDialog::showHelp(const QString &title, const QString &text)
{
    helpTitle->setText(title);
    helpText->setText(text);
}

void ListDialog::setHelpFor(QObject *watched)
{
    const bool libraries = m_choice.kind() == NameKind::Library;
    const int itemPlace = int(std::find(items.begin(), items.end(), watched) - items.begin());
    const int numberPlace = int(std::find(numbers.begin(), numbers.end(), watched) - numbers.begin());
    // When watched is none of the labels, the search reaches the array's end, and that index is
    // not below ListItemCount.
    if (itemPlace < ListItemCount) {
        const int record = m_choice.recordAt(itemPlace);
        if (m_choice.blank(record))
            showHelp(libraries ? QStringLiteral("Untitled Library") : QStringLiteral("Untitled Group"),
                     QStringLiteral("Click to select.\nRight click to name."));
        else
            showHelp(libraries ? QStringLiteral("Library Name") : QStringLiteral("Group Name"),
                     QStringLiteral("\nClick to select.\nRight click to rename.") +
                         (m_choice.order() == storage::StaticOrder ? QStringLiteral("\nDrag to arrange.") : QString()));
    } else if (numberPlace < ListItemCount) {
        // For group numbers no help is set, so the previous help stays.
        if (libraries)
            showHelp(QStringLiteral("Library Number"),
                     QStringLiteral("If you want to copy a library of clips to another computer, use this number to locate "
                                    "the folder.\n\nLibrary 1 is stored in lib0 under data, Library 2 is stored in Lib1 Etc."));
    } else if (watched == atozOption) {
        showHelp(QStringLiteral("A to Z"), QStringLiteral("Shows names in alphabetic order."));
    } else if (watched == staticOption) {
        showHelp(QStringLiteral("Static"), QStringLiteral("Shows names in numer order and allows you to move them by dragging."));
    } else if (watched == helpTitle || watched == helpText || watched == helpTitle->parent()) {
        showHelp(QStringLiteral("Quick Help"),
                 QStringLiteral("Shows help for the item the mouse is over.\n\nMagnifier users, hold down the Ctrl key to "
                                "freeze help while you move the mouse here."));
    } else {
        showHelp(QString(), QString());
    }
}

int ListDialog::placeAt(QPoint globalPos) const
{
    // Only a name or number label counts as a place; any other child, or none, gives -1.
    const QWidget *w = childAt(mapFromGlobal(globalPos));
    for (int place = 0; place < ListItemCount; ++place)
        if (w && (w == items[size_t(place)] || w == numbers[size_t(place)]))
            return place;
    return -1;
}

void ListDialog::choose(int record)
{
    m_result = record;
    accept();
}

void ListDialog::renameAt(int place)
{
    if (place < 0 || place >= ListItemCount)
        return;
    const int record = m_choice.recordAt(place);
    QLabel *item = items[size_t(place)];
    // At the item's place, kept within the list's bottom edge.
    QPoint at = item->mapToGlobal(QPoint(0, 0));
    const int bottom = mapToGlobal(QPoint(0, height())).y();
    // A throwaway HighlightsDialog measures the height the editor will need. The editor is then
    // raised so its bottom stays within the list's bottom: an item at screen y 900, a dialog
    // bottom of 1000 and an editor height of 200 give y 800.
    const int dialogHeight = HighlightsDialog(m_choice.item(record)).sizeHint().height();
    at.setY(std::min(at.y(), bottom - dialogHeight));
    // The hover highlight is cleared before the editor takes over.
    hover(-1);
    // The editor is topmost only when this dialog is.
    const bool isTopmost = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const NameAndHighlight chosen = editNameAndHighlight(this, m_choice.item(record), at, isTopmost);
    m_choice.rename(env().dataFolder, record, chosen);
    fill();
}

bool ListDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only mouse moves, presses and releases are handled here; all other events go to QDialog.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const int place = placeAt(global);
    if (type == QEvent::MouseMove) {
        if (mouse->buttons() == Qt::NoButton) {
            // A modifier held keeps the help where it is, so it can be read with a magnifier.
            if (mouse->modifiers() == Qt::NoModifier)
                setHelpFor(watched);
            // A move over any label, including the help labels, updates the hover, so leaving the
            // list clears it.
            if (place >= 0 || qobject_cast<QLabel *>(watched))
                hover(place);
        } else if (m_pressedPlace >= 0 && (mouse->buttons() & Qt::LeftButton) && !m_dragging) {
            const QPoint moved = global - m_pressPoint;
            // A drag needs at least 20 twips (never under 2 pixels) along either axis, and a
            // record that canDrag allows.
            const int threshold = std::max(2, pixels(20));
            if ((std::abs(moved.x()) >= threshold || std::abs(moved.y()) >= threshold) &&
                m_choice.canDrag(m_choice.recordAt(m_pressedPlace))) {
                m_dragging = true;
                QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
            }
        }
        // A move over a control would reach the window's background next, whose help is empty;
        // buttons keep the moves they track while held.
        return watched != this && (mouse->buttons() == Qt::NoButton || !qobject_cast<QAbstractButton *>(watched));
    }
    if (type == QEvent::MouseButtonPress) {
        m_pressedPlace = place;
        m_pressedButton = mouse->button();
        m_pressPoint = global;
        m_dragging = false;
        // Presses off the list pass through, so the radio buttons and Cancel still get them.
        return place >= 0;
    }
    // Release
    const int pressed = m_pressedPlace;
    const Qt::MouseButton button = m_pressedButton;
    const bool dragging = m_dragging;
    // The press state is cleared before acting, since choosing or renaming may run for a while or
    // close the dialog.
    m_pressedPlace = -1;
    m_pressedButton = Qt::NoButton;
    m_dragging = false;
    if (dragging) {
        QGuiApplication::restoreOverrideCursor();
        // The move runs from the pressed place's record to the record at the release place. The
        // m_arranged callback is told of it before the list is refilled.
        if (place >= 0 && place != pressed &&
            m_choice.arrange(env().dataFolder, m_session, m_choice.recordAt(pressed), m_choice.recordAt(place))) {
            if (m_arranged)
                m_arranged();
            fill();
        }
        return true;
    }
    // A click needs the release on the same place with the same button. A release elsewhere is
    // still consumed when the press began on the list.
    if (pressed < 0 || place != pressed || button != mouse->button())
        return pressed >= 0;   // released off the item where it began: nothing
    if (button == Qt::LeftButton)
        choose(m_choice.recordAt(place));
    else if (button == Qt::RightButton)
        renameAt(place);
    return true;
}

void ListDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Each digit updates the typed number and moves the pointer at once.
        m_choice.typeDigit(key - Qt::Key_0);
        showPointer();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int record = m_choice.enterChoice();
        // Enter does nothing when the typed place is out of range.
        if (record >= 0)
            choose(record);
        return;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tansy::mainwindow
