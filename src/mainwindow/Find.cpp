/*
 * Drives the find panel. The constructor wires the find text, the three find buttons, the three
 * options, Cancel, Hide and an event filter on the text box. open records the right position's
 * library and group. next hands the text to searchGroups or searchHistory, and each of those
 * either shows and points at the hit or calls finish, which shows the recorded group again.
 * m_cursor and m_historyNext hold where the next Enter resumes, and startOver resets them on any
 * text change, a click in the text, or finish. The walk's callback reads m_open and m_textChanges
 * after processEvents, so typing, Cancel or Hide stop a search under way.
 */
#include "mainwindow/Find.h"

#include "mainwindow/Navigation.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "storage/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

namespace tansy::mainwindow {

namespace {
// The walk shows the group it searches at most this often: the display keeps up with the eye,
// while the search runs at the speed of the files.
constexpr int ShowGroupEveryMs = 40;

// Keys that edit or move within the find text without typing a character. handleKey forwards these
// to the text box along with printable input and swallows any other key.
bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}
}  // namespace

// m_asidePlace keeps the panel's starting position, so putAside can return it there after open has
// moved it to 0,0.
Find::Find(WindowControls &controls, DisplayState &state, WindowDisplay &display, RowHover &hover, HistoryPanel &history,
           ClipboardPlacement &clipboard, capture::ClipboardMonitor &monitor)
    : m_controls(controls),
      m_state(state),
      m_display(display),
      m_hover(hover),
      m_history(history),
      m_clipboard(clipboard),
      m_monitor(monitor),
      m_asidePlace(controls.findPanel->pos())
{
    QLineEdit *box = m_controls.findTextBox;
    box->installEventFilter(this);
    // Each edit bumps m_textChanges, which a running group walk compares against its snapshot to
    // stop. It also resets the cursor, so the next Enter starts from library 0.
    connect(box, &QLineEdit::textChanged, this, [this] {
        ++m_textChanges;
        startOver();
    });
    const std::pair<CommandButton *, FindType> buttons[3] = {{m_controls.findGroupsButton, FindType::GroupNames},
                                                             {m_controls.findClipsButton, FindType::ClipNames},
                                                             {m_controls.findTextButton, FindType::Text}};
    for (const auto &[button, type] : buttons)
        connect(button, &CommandButton::released, this, [this, type = type](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
            if (mouse == Qt::LeftButton)
                open(type);
            else
                m_controls.focusHolder->setFocus();
        });
    const std::pair<QRadioButton *, FindType> options[3] = {{m_controls.GroupNamesOption, FindType::GroupNames},
                                                            {m_controls.ClipNamesOption, FindType::ClipNames},
                                                            {m_controls.TextOption, FindType::Text}};
    for (const auto &[option, type] : options)
        connect(option, &QRadioButton::clicked, this, [this, type = type] {
            setType(type);
            if (m_open)
                m_controls.findTextBox->setFocus();
        });
    onLeftRelease(m_controls.findCancelButton, m_controls.focusHolder, [this] { cancel(); });
    onLeftRelease(m_controls.findHideButton, m_controls.focusHolder, [this] { hide(); });
    // Checks the option of the default type, ClipNames.
    setType(m_type);
}

void Find::setType(FindType type)
{
    m_type = type;
    // Any type other than GroupNames and Text checks the clip names option.
    QRadioButton *option = type == FindType::GroupNames ? m_controls.GroupNamesOption
                           : type == FindType::Text     ? m_controls.TextOption
                                                        : m_controls.ClipNamesOption;
    option->setChecked(true);
}

void Find::open(FindType type)
{
    if (type == FindType::GroupNames && m_history.isOpen())
        return;   // groups are not searched while the history panel is open
    setType(type);
    // Hits show in the right position: the Clipboard column must not stand there.
    if (settings().ClipboardShown == 1 && settings().ClipboardPosition == 2 && !m_history.isOpen())
        m_clipboard.hide();
    QLineEdit *box = m_controls.findTextBox;
    // Only the first open records the right position's group. Opening again while open keeps that
    // record and selects the text, so Cancel still returns to the group shown before the first
    // open.
    if (!m_open) {
        m_controls.findPanel->move(0, 0);
        m_controls.findPanel->raise();
        box->clear();
        m_open = true;
        m_openedLibrary = m_state.session.displayed.library[RightColumn];
        m_openedGroup = m_state.session.displayed.group[RightColumn];
        // The text box accepts focus only while the panel is open; putAside sets it back to
        // NoFocus.
        box->setFocusPolicy(Qt::StrongFocus);
    } else {
        box->selectAll();
    }
    box->setFocus();
}

void Find::putAside()
{
    m_open = false;
    m_controls.findPanel->move(m_asidePlace);
    m_controls.findTextBox->setFocusPolicy(Qt::NoFocus);
    m_controls.focusHolder->setFocus();
    m_hover.clearAll();
}

void Find::cancel()
{
    if (!m_open)
        return;
    putAside();
    // The group recorded at open is shown again with record true, so it is saved as a visited
    // group.
    showRight(m_openedLibrary, m_openedGroup, true);
}

void Find::hide()
{
    if (m_open)
        putAside();
}

void Find::startOver()
{
    m_cursor = FindCursor{};
    m_historyNext = 0;
}

void Find::next()
{
    // The walk calls processEvents, so an Enter arriving during it would otherwise start a nested
    // search; m_searching turns it away.
    if (!m_open || m_searching)
        return;
    const QString text = m_controls.findTextBox->text();
    // Text of only blanks does nothing and leaves the cursor unchanged.
    if (text.trimmed().isEmpty())
        return;
    m_hover.clearAll();
    m_searching = true;
    if (m_history.isOpen()) {
        // The history has no group names, so a group name search becomes a clip name search while
        // the history panel is open.
        if (m_type == FindType::GroupNames)
            setType(FindType::ClipNames);
        searchHistory(text);
    } else {
        searchGroups(text);
    }
    m_searching = false;
}

void Find::searchGroups(const QString &text)
{
    // Snapshot of the change counter: the callback stops the walk once the text differs from this
    // or the panel has closed.
    const int textChanges = m_textChanges;
    QElapsedTimer sinceShown;
    sinceShown.start();
    auto &set = m_state.session.displayed;
    const FindType type = m_type;
    // The callback writes each visited group into the displayed set, redraws at most every
    // ShowGroupEveryMs without recording, and pumps events so keys and clicks still arrive.
    const LibraryHit hit = searchLibraries(env().dataFolder, m_cursor, type, text, [&](int library, int group) {
        set.library[RightColumn] = int16_t(library);
        set.group[RightColumn] = int16_t(group);
        if (sinceShown.elapsed() >= ShowGroupEveryMs) {
            showRight(library, group, false);
            sinceShown.restart();
        }
        QCoreApplication::processEvents();
        return m_open && textChanges == m_textChanges;
    });
    // Exhausted shows the completion message; Stopped ends quietly. Both reset the cursor and show
    // the opened group again.
    if (hit.outcome != LibraryHit::Found) {
        finish(hit.outcome == LibraryHit::Exhausted);
        return;
    }
    // The next Enter resumes just after this hit.
    m_cursor = hit.next;
    showRight(hit.at.library, hit.at.group, true);
    // Row -1 marks a group name hit, so the pointer goes to the header rather than a row.
    if (hit.at.row < 0) {
        pointAtHeader(RightColumn);
        return;
    }
    // Set before pointAtRow, so it is in place when the row is hovered.
    if (type == FindType::Text)
        m_hover.pendingFindText = text;
    pointAtRow(RightColumn, hit.at.row);
}

void Find::searchHistory(const QString &text)
{
    // The search runs from m_historyNext through historyLast inclusive.
    const int last = env().historyLast;
    const int entry = mainwindow::searchHistory(env().historyFolder, m_historyNext, last, m_type, text);
    if (entry < 0) {
        finish(true);
        return;
    }
    // With last 99: entry 10 gives slider 0 and row 10, entry 40 gives slider 40 and row 0, and
    // entry 80 gives slider 70 and row 10.
    const HistoryScroll scroll = historyScrollFor(entry, last);
    m_controls.historyScroll->setValue(scroll.slider);
    // Refilled after the slider moves, so the panel rows start at the slider's entry.
    m_history.fill();
    // The next history search begins after this entry.
    m_historyNext = entry + 1;
    if (m_type == FindType::Text)
        m_hover.pendingFindText = text;
    pointAtRow(HistoryCode, scroll.row);
}

void Find::finish(bool searchComplete)
{
    if (searchComplete) {
        MonitorPause pause(m_monitor);
        platform::current().dialogs->message(tr("Search complete !"), platform::Dialogs::Information);
    }
    startOver();
    // Only a completed search with the panel still open selects the text and refocuses it for a
    // new term.
    if (searchComplete && m_open) {
        m_controls.findTextBox->selectAll();
        m_controls.findTextBox->setFocus();
    }
    m_hover.clearAll();
    showRight(m_openedLibrary, m_openedGroup, true);
}

void Find::showRight(int library, int group, bool record)
{
    auto &set = m_state.session.displayed;
    set.library[RightColumn] = int16_t(library);
    set.group[RightColumn] = int16_t(group);
    // What the window shows is read back from the saved set. A group shown on the way is not
    // recorded as a group the user went to.
    if (record)
        storage::SaveSession(env().dataFolder, m_state.session);
    else
        storage::SaveDisplayedSet(env().dataFolder, m_state.session);
    // Redisplay gets the same record flag, so a group passed during the walk is not recorded there
    // either.
    m_display.Redisplay(record);
}

void Find::pointAtRow(int column, int row)
{
    ReleaseLabel *label = m_controls.rows(column)[row];
    // Aims 1200 twips right and 50 down into the row, clamped to stay inside the label.
    const QPoint inside(std::min(startup::twipsToPixels(1200), label->width() - 1),
                        std::min(startup::twipsToPixels(50), label->height() - 1));
    platform::current().windows->setCursorPos(label->mapToGlobal(inside));
    // The viewer shows the clip now, whether or not the desktop reports the pointer's move.
    m_hover.hover(column, row, Qt::NoButton, Qt::NoModifier);
}

void Find::pointAtHeader(int column)
{
    ReleaseLabel *header = m_controls.header[column];
    // Aims 300 twips in from the header's right edge (not past its left edge) and 50 down.
    const QPoint inside(std::max(header->width() - startup::twipsToPixels(300), 0),
                        std::min(startup::twipsToPixels(50), header->height() - 1));
    platform::current().windows->setCursorPos(header->mapToGlobal(inside));
}

bool Find::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    // Shift does not count against plain, so shifted characters are typed into the find text.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!m_open) {
        // While closed, only a plain Space is used; every other key returns false for the window
        // to handle.
        if (key == Qt::Key_Space && plain) {
            open(FindType::ClipNames);
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        next();
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;   // the viewer and the history panel scroll
    default:
        break;
    }
    // Typing goes into the find text, wherever the focus was; no other key acts meanwhile.
    QLineEdit *box = m_controls.findTextBox;
    // A plain key whose first character is printable.
    const bool typed = plain && !event->text().isEmpty() && event->text().at(0).isPrint();
    // A key the text box leaves unused comes back up to the window: it is not sent again.
    if (m_forwarding || (!typed && !isEditingKey(key)))
        return true;
    // The flag stays set across sendEvent. If the copy comes back up to the window, the re-entrant
    // handleKey returns at the check above instead of sending it again.
    m_forwarding = true;
    box->setFocus();
    // A copy is sent because the original event is already being delivered to the window.
    QKeyEvent copy(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(), ushort(event->count()));
    QApplication::sendEvent(box, &copy);
    m_forwarding = false;
    return true;
}

bool Find::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *box = m_controls.findTextBox;
    // Enter and Escape typed in the box itself run next and cancel and are consumed there.
    if (watched == box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            next();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    } else if (watched == box && event->type() == QEvent::MouseButtonRelease) {
        // A click into the text starts the search over and selects the whole text.
        startOver();
        // Queued so that selectAll runs after the line edit has handled the release itself.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tansy::mainwindow
