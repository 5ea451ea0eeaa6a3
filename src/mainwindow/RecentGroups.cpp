/*
 * Builds the recent-groups list from the stored pairs and shows it as a frameless tool window of
 * name lines. recentEntries keeps the pairs whose library has group names and sorts them by name;
 * RecentGroupsList lays one label per entry, highlights the line under the pointer and reports a
 * press and release on the same line through the chosen callback. Once the pointer has moved over
 * the list, a 200 ms timer closes it when the pointer leaves keepArea, which the caller sets;
 * closing deletes the widget and its destructor runs the closed callback.
 */
#include "mainwindow/RecentGroups.h"

#include "mainwindow/HighlightsDialog.h"
#include "mainwindow/WindowControls.h"
#include "platform/Platform.h"
#include "startup/ScaleForm.h"
#include "storage/Libraries.h"

#include <QApplication>
#include <QCollator>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace tansy::mainwindow {

QList<RecentEntry> recentEntries(const QString &dataFolder)
{
    QList<RecentEntry> out;
    // A library or group number outside 0 to 99 becomes 0: a stored library 150 is read as library
    // 0.
    const auto valid = [](int n) { return n >= 0 && n <= 99 ? int16_t(n) : int16_t(0); };
    for (const storage::GroupRef &stored : storage::readRecent(dataFolder)) {
        const storage::GroupRef ref{valid(stored.library), valid(stored.group)};
        storage::ensureLibraryFolder(dataFolder, ref.library);
        // A group-names file that does not exist also has size 0, so its pair is skipped too.
        if (QFileInfo(storage::groupNamesPath(dataFolder, ref.library)).size() == 0)
            continue;
        const storage::GroupRecord record = storage::readGroupRecord(dataFolder, ref.library, ref.group);
        out.append(RecentEntry{storage::headerGroupName(record.name, ref.group), ref});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps names that compare equal in the file's order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const RecentEntry &a, const RecentEntry &b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

RecentGroupsList::RecentGroupsList(const QList<RecentEntry> &entries, std::function<void(storage::GroupRef)> chosen,
                                   std::function<void()> closed)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_entries(entries), m_chosen(std::move(chosen)), m_closed(std::move(closed))
{
    setObjectName(QStringLiteral("RecentGroupsList"));
    setWindowTitle(QStringLiteral("Recent Groups"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBackground(this, Qt::white);
    // Each line is the font height plus 4 pixels: with a 16-pixel font, line i starts 20·i pixels
    // below the 60-twip top margin, and three lines make the window 60 pixels plus 120 twips high.
    const int lineHeight = fontMetrics().height() + 4;
    for (int i = 0; i < entries.size(); ++i) {
        auto *line = new QLabel(entries[i].name, this);
        line->setObjectName(QStringLiteral("recent%1").arg(i));
        line->setGeometry(0, startup::twipsToPixels(60) + i * lineHeight, 200, lineHeight);
        line->setContentsMargins(4, 0, 4, 0);
        setBackground(line, Qt::white);
        // Mouse tracking delivers MouseMove with no button held, which drives the highlight and
        // starts the leave timer.
        line->setMouseTracking(true);
        line->installEventFilter(this);
        lines.append(line);
    }
    setMouseTracking(true);
    installEventFilter(this);
    // The lines shown plus 120 twips.
    resize(200, int(entries.size()) * lineHeight + startup::twipsToPixels(120));
    leaveTimer.setInterval(200);
    connect(&leaveTimer, &QTimer::timeout, this, &RecentGroupsList::checkPointer);
}

void RecentGroupsList::setListWidth(int width)
{
    for (QLabel *line : lines)
        line->resize(width, line->height());
    resize(width, height());
}

RecentGroupsList::~RecentGroupsList()
{
    if (m_closed)
        m_closed();
}

void RecentGroupsList::highlight(int line)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (i == line)
            showInSelectionColours(lines[i]);
        else
            setBackground(lines[i], Qt::white);
    }
}

void RecentGroupsList::checkPointer()
{
    if (!keepArea.contains(platform::current().windows->cursorPos()))
        closeList();
}

void RecentGroupsList::closeList()
{
    leaveTimer.stop();
    close();
}

bool RecentGroupsList::eventFilter(QObject *watched, QEvent *event)
{
    // The list itself is no label, so its own events give -1, and highlight(-1) clears every line.
    const int line = int(lines.indexOf(qobject_cast<QLabel *>(watched)));
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!m_pointerWasOver) {
            m_pointerWasOver = true;
            leaveTimer.start();
        }
        highlight(line);
        break;
    case QEvent::MouseButtonPress:
        m_pressed = line;
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool over = line >= 0 && lines[line]->rect().contains(mouse->position().toPoint());
        if (over && line == m_pressed) {
            const storage::GroupRef ref = m_entries[line].group;
            // The callback is copied out before the list closes, and runs after it.
            auto chosen = m_chosen;
            closeList();
            if (chosen)
                chosen(ref);
        }
        m_pressed = -1;
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tansy::mainwindow
