// Reads the CLIPBOARD selection of another program over the backend's own X connection, every
// step with a deadline: an owner that never answers costs a bounded wait, during which the
// window keeps answering. Also counts the clipboard's owner changes (XFixes selection-owner
// events where the server has them, else a change of the owner window).
#pragma once

#include "platform/x11/X11Events.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace tansy::platform::x11 {

class SelectionReader {
public:
    // How long the owner may take to list its targets. An office program that is still drawing
    // the selection it just copied has taken more than half a second to answer on a busy
    // machine; the window keeps answering meanwhile.
    static constexpr int TargetsDeadlineMs = 2000;
    // How long the owner may stay silent during a data transfer: before its answer, and
    // between two chunks of an incremental transfer.
    static constexpr int SilenceMs = 2000;

    struct Transfer {
        enum Status { Done, Refused, TimedOut, TooLarge };
        Status status = Refused;
        QByteArray bytes;
        qint64 size = 0;   // the bytes read, or the size the owner announced when too large
        // The clipboard change (as counted by changeSerial) whose owner received the request:
        // a copy made after the request reached the server does not count, so the answer of a
        // replaced owner is still its own content.
        quint64 change = 0;
    };

    explicit SelectionReader(X11EventHub &hub);
    ~SelectionReader();

    // The window owning the clipboard now (0: none).
    unsigned long owner();
    // Grows with every change of the clipboard's owner (a program that copies again counts
    // once more). Looks at the events that have arrived first.
    quint64 changeSerial();
    bool hasChangeEvents() const { return m_xfixesEvent >= 0; }
    // Whether every change after `serial` was its owner going away (its window destroyed or
    // its program ended) and nobody owns the clipboard now: the content of `serial` was not
    // replaced, it was left behind.
    bool onlyOwnerLeftSince(quint64 serial);
    // Called on each change of the clipboard's owner as the event arrives (XFixes only).
    void setChangeListener(std::function<void()> listener) { m_changeListener = std::move(listener); }

    // The owner's targets; none when it did not answer within TargetsDeadlineMs. `change`: the
    // clipboard change whose owner answered (see Transfer::change).
    std::optional<QStringList> targets(quint64 *change = nullptr);
    // The data of one target, read whole (incremental transfers included); at most `limit`
    // bytes, or TooLarge.
    Transfer read(const QString &target, qint64 limit);

    unsigned long atom(const QString &name);
    QString atomName(unsigned long atom);

private:
    void onEvent(XEvent &ev);
    unsigned long nextProperty();
    Transfer request(unsigned long target, int firstWaitMs, qint64 limit);
    // The change whose owner got the request numbered `requestSerial`.
    quint64 changeAt(unsigned long requestSerial);
    struct Arrived;
    // Takes arrived events until one matches, waiting at most `ms` for more.
    bool waitFor(const std::function<bool(const Arrived &)> &match, int ms);
    bool waitSelectionNotify(unsigned long target, unsigned long property, int ms, unsigned long *answered);
    bool waitNewValue(unsigned long property, int ms);
    // Reads and deletes the property; false when it is not there.
    bool takeProperty(unsigned long property, unsigned long *type, int *format, QByteArray *out, qint64 limit,
                      bool *tooLarge);

    X11EventHub &m_hub;
    Display *m_display;
    unsigned long m_window = 0;   // the requestor window
    unsigned long m_clipboard = 0, m_incr = 0;
    unsigned long m_properties[4] = {};
    int m_nextProperty = 0;
    int m_xfixesEvent = -1;
    quint64 m_serial = 0;
    unsigned long m_lastOwner = 0;
    std::function<void()> m_changeListener;
    // The latest change events: the serial of our last request the server had handled when it
    // sent the event, and the change's number.
    struct ChangeEvent {
        unsigned long afterRequest;
        quint64 change;
        bool ownerLeft;   // the owner's window was destroyed or its program ended
    };
    std::deque<ChangeEvent> m_changeEvents;
    std::map<unsigned long, QString> m_atomNames;

    struct Arrived {
        int type;   // SelectionNotify or PropertyNotify
        unsigned long target, property;
    };
    std::deque<Arrived> m_arrived;
};

}  // namespace tansy::platform::x11
