/*
 * Builds the small always-on-top logon window that lists a logon clip's entries and types the one
 * clicked as keystrokes into the paste target. ExtractLogonItems picks out the entries, and
 * literalKeys escapes them so they are typed exactly as written. The constructor installs the form
 * as event filter on every label and button: hovering highlights items and fills the help panel,
 * and a release on an item types it. Every typing path first brings the target forward, then sends
 * through the sendKeys seam. forgetItems empties labels and entries on close and on destruction.
 */
#include "paste/LogonForm.h"

#include "paste/DetectContent.h"
#include "paste/Keysend.h"
#include "startup/ScaleForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tansy::paste {

namespace {

// The piece count given to cutLines: the first 20 lines, then the rest as one piece; hasBreak is
// not read here.
constexpr int LinePieces = 20;
constexpr int ItemHeightTwips = 240;
constexpr int ItemWidthTwips = 2700;

struct Help {
    const char *key, *text;
};
constexpr Help HelpTexts[] = {
    {"item", "Ensure cursor is in correct field then click to paste."},
    {"help", "Shows help for the item the mouse is over"},
    {"back", "Moves the cursor back one field."},
    {"tab", "Moves the cursor forward one field."},
    {"close", "Hide logon clips."},
    {"enter", "Clicks the OK or Logon button after you have pasted the clips."},
};

// autoDefault off keeps the button from becoming the window's default, so nothing here reacts to
// Enter on its own.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the application typed into
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QStringList ExtractLogonItems(const QString &text)
{
    QStringList items;
    bool hasBreak = false;
    for (const QString &raw : cutLines(text, LinePieces, hasBreak)) {
        const QString piece = trimBlanks(raw);
        // Trimming comes first, so "  'abc" yields "abc" and "' abc" yields " abc"; lines without
        // a leading apostrophe, such as the web address, are dropped.
        if (piece.startsWith(u'\''))
            items << piece.mid(1);
    }
    return items;
}

QString literalKeys(const QString &text)
{
    QString keys;
    // Worst case every character becomes three, e.g. "a+b" becomes "a{+}b".
    keys.reserve(text.size() * 3);
    for (QChar c : text) {
        // Braced, a grammar character is typed as itself: "p%ss" becomes "p{%}ss" rather than
        // Alt+s.
        if (QStringView(u"+^%~(){}").contains(c))
            keys += u'{' + QString(c) + u'}';
        else
            keys += c;
    }
    return keys;
}

LogonForm::LogonForm(const QStringList &items, std::function<platform::WindowId()> pasteTarget, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_items(items), m_pasteTarget(std::move(pasteTarget))
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral(" Log On"));
    // With WindowDoesNotAcceptFocus, showing and clicking the window leaves the keyboard focus in
    // the application the keys are typed into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Default seams; tests replace both before clicking.
    sendKeys = [](const QString &keys, int16_t wait) { SendKeyString(keys, wait); };
    processEvents = [] { QCoreApplication::processEvents(); };

    auto *itemsColumn = new QVBoxLayout;
    itemsColumn->setSpacing(0);
    for (int i = 0; i < ShownItems; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("LogonItem%1").arg(i + 1));
        label->setFrameShape(QFrame::Box);
        label->setAutoFillBackground(true);
        label->setFixedSize(startup::twipsToPixels(ItemWidthTwips), startup::twipsToPixels(ItemHeightTwips));
        label->setTextFormat(Qt::PlainText);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        if (i < items.size())
            label->setText(items[i].trimmed());
        // Rows shown are max(entries, 5): 2 entries show five rows (three empty), 8 show eight;
        // entries past the twelfth are never shown.
        label->setVisible(i < std::max<qsizetype>(items.size(), AlwaysShownItems));
        itemLabels[size_t(i)] = label;
        itemsColumn->addWidget(label);
    }
    itemsColumn->addStretch();

    forwardButton = button(QStringLiteral("Forward"), "TabBtn", this);
    backButton = button(QStringLiteral("Back"), "BackBtn", this);
    auto *moves = new QVBoxLayout;
    moves->addWidget(forwardButton);
    moves->addWidget(backButton);
    moves->addStretch();

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomFrame"));
    logOnButton = button(QStringLiteral("Log On"), "EnterBtn", bottom);
    closeButton = button(QStringLiteral("Close"), "CloseBtn", bottom);
    helpText = new QLabel(bottom);
    helpText->setObjectName(QStringLiteral("LogonHelp"));
    helpText->setWordWrap(true);
    helpText->setTextFormat(Qt::PlainText);
    helpText->setFrameShape(QFrame::Panel);
    helpText->setFrameShadow(QFrame::Sunken);
    helpText->setMinimumHeight(3 * helpText->fontMetrics().height());
    auto *bottomRows = new QVBoxLayout(bottom);
    bottomRows->setContentsMargins(0, 0, 0, 0);
    auto *bottomButtons = new QHBoxLayout;
    bottomButtons->addWidget(logOnButton);
    bottomButtons->addWidget(closeButton);
    bottomRows->addLayout(bottomButtons);
    bottomRows->addWidget(helpText);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->addLayout(itemsColumn, 0, 0);
    grid->addLayout(moves, 0, 1);
    grid->addWidget(bottom, 1, 0, 1, 2);
    // The window size follows the layout, so hidden rows shrink it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget *w : {static_cast<QWidget *>(forwardButton), static_cast<QWidget *>(backButton),
                       static_cast<QWidget *>(logOnButton), static_cast<QWidget *>(closeButton),
                       static_cast<QWidget *>(helpText)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    connect(forwardButton, &QPushButton::clicked, this, [this] { pressKey(QStringLiteral("{TAB}")); });
    // Shift+Tab moves the target's focus back one field.
    connect(backButton, &QPushButton::clicked, this, [this] { pressKey(QStringLiteral("+{TAB}")); });
    connect(logOnButton, &QPushButton::clicked, this, [this] { pressKey(QStringLiteral("{ENTER}")); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Paints every label in the unhighlighted white and black at start.
    highlight(-1);
}

// Clearing here too means the entries do not outlive the window even if it is destroyed without
// closing.
LogonForm::~LogonForm() { forgetItems(); }

void LogonForm::bringTargetForward()
{
    // With no callback or a 0 target nothing is raised, and the keys go to whichever window has
    // the focus.
    if (const platform::WindowId target = m_pasteTarget ? m_pasteTarget() : 0)
        platform::current().windows->bringToForeground(target);
    processEvents();
}

void LogonForm::typeItem(int index)
{
    // A click on an empty row (index past the entries) or beyond the shown rows types nothing.
    if (index < 0 || index >= m_items.size() || index >= ShownItems)
        return;
    bringTargetForward();
    // The field's whole content selected and deleted, then the entry typed as written.
    sendKeys(QStringLiteral("{HOME}"), -1);
    sendKeys(QStringLiteral("+{END}"), -1);
    sendKeys(QStringLiteral("{BACKSPACE}"), -1);
    sendKeys(literalKeys(m_items[index]), -1);
    // Wait 0: no event pause after the final Tab.
    sendKeys(QStringLiteral("{TAB}"), 0);
}

void LogonForm::pressKey(const QString &keys)
{
    bringTargetForward();
    sendKeys(keys, 0);
}

void LogonForm::showHelp(const QString &key)
{
    // Repeated mouse moves over the same control do not reset the text, and nothing changes while
    // any modifier key is held.
    if (key == m_helpKey || QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier)
        return;
    m_helpKey = key;
    for (const Help &h : HelpTexts)
        if (key == QLatin1String(h.key))
            helpText->setText(QString::fromLatin1(h.text));
}

void LogonForm::highlight(int index)
{
    m_highlighted = index;
    for (int i = 0; i < ShownItems; ++i) {
        QPalette p = itemLabels[size_t(i)]->palette();
        const bool on = i == index;
        // Highlight colours come from the form's palette; the others are fixed white and black.
        p.setColor(QPalette::Window, on ? palette().color(QPalette::Highlight) : QColor(Qt::white));
        p.setColor(QPalette::WindowText, on ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        itemLabels[size_t(i)]->setPalette(p);
    }
}

bool LogonForm::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons and the help panel are not item labels, so index is -1 for them.
    const auto item = std::find(itemLabels.begin(), itemLabels.end(), watched);
    const int index = item == itemLabels.end() ? -1 : int(item - itemLabels.begin());
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (index >= 0) {
            // Only a move onto a different item repaints the labels.
            if (index != m_highlighted)
                highlight(index);
            showHelp(QStringLiteral("item"));
        } else if (watched == forwardButton) {
            showHelp(QStringLiteral("tab"));
        } else if (watched == backButton) {
            showHelp(QStringLiteral("back"));
        } else if (watched == logOnButton) {
            showHelp(QStringLiteral("enter"));
        } else if (watched == closeButton) {
            showHelp(QStringLiteral("close"));
        } else if (watched == helpText) {
            showHelp(QStringLiteral("help"));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (index >= 0) {
            const auto *m = static_cast<QMouseEvent *>(event);
            // A release off the item it began on does nothing.
            if (itemLabels[size_t(index)]->rect().contains(m->position().toPoint()))
                typeItem(index);
            // The release on an item is consumed; releases on buttons fall through, so their
            // clicked signals still fire.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LogonForm::forgetItems()
{
    for (QLabel *label : itemLabels)
        if (label)
            label->clear();
    m_items.clear();
}

void LogonForm::closeEvent(QCloseEvent *event)
{
    // Entries are cleared before the base close and the signal, so any receiver of closed() finds
    // them already gone.
    forgetItems();
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace tansy::paste
