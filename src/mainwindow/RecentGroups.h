// The list of recently used groups, opened over a group position: the names of the groups in
// "Recent.dat", sorted, one per line. A click on a line shows that group in the position; the
// list closes itself as soon as the pointer, having been over it, leaves it.
#pragma once

#include "storage/Session.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace tansy::mainwindow {

struct RecentEntry {
    QString name;
    storage::GroupRef group;
};

// The entries of the list, sorted by name without regard to case: the first 26 pairs of the
// recent-groups file (a number outside 0 to 99 read as 0), each named by its group's name or
// its untitled form; a pair whose library has no group names yet is left out.
QList<RecentEntry> recentEntries(const QString &dataFolder);

class RecentGroupsList : public QWidget {
    Q_OBJECT
public:
    // `chosen` runs with the pair of the line released on; `closed` when the list goes, chosen or not.
    RecentGroupsList(const QList<RecentEntry> &entries, std::function<void(storage::GroupRef)> chosen,
                     std::function<void()> closed);
    ~RecentGroupsList() override;

    // The list as wide as the position's panel.
    void setListWidth(int width);

    QList<QLabel *> lines;
    // The area the pointer may stay in: the list's rectangle raised by one header height.
    QRect keepArea;
    // The 200 ms check that closes the list once the pointer has left it.
    QTimer leaveTimer;
    void checkPointer();
    void closeList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlight(int line);
    QList<RecentEntry> m_entries;
    std::function<void(storage::GroupRef)> m_chosen;
    std::function<void()> m_closed;
    bool m_pointerWasOver = false;
    int m_pressed = -1;
};

}  // namespace tansy::mainwindow
