// The program as the desktop's clipboard manager (the freedesktop clipboard-manager protocol):
// it owns the CLIPBOARD_MANAGER selection, and a program that exits while it owns the
// clipboard asks it (SAVE_TARGETS) to take the content over first. The content is copied whole
// and served as the program's own, unmarked, so the monitor captures it like any other copy;
// the exiting program is answered once it is safe.
#pragma once

#include "platform/x11/X11Events.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace tansy::platform::x11 {

class X11Clipboard;

class ClipboardManagerRole : public QObject {
public:
    // `keepOut`: whether the clipboard's content must stay its owner's (a password manager's
    // secret); such content is refused, so nobody serves it once its owner has exited.
    ClipboardManagerRole(X11EventHub &hub, X11Clipboard &clipboard, std::function<bool()> keepOut = {});
    ~ClipboardManagerRole() override;

    // Takes the role unless another clipboard manager holds it (said once, on standard error).
    // False when the role is not ours.
    bool start();
    // Gives the role back (at exit, before the toolkit hands its own clipboard to a manager).
    void release();

private:
    void onEvent(XEvent &ev);
    void saveHandOvers();

    struct HandOver {
        unsigned long requestor, property, target, time;
    };
    X11EventHub &m_hub;
    X11Clipboard &m_clipboard;
    std::function<bool()> m_keepOut;
    unsigned long m_window = 0;
    unsigned long m_selection = 0, m_targets = 0, m_saveTargets = 0;
    bool m_owned = false;
    std::vector<HandOver> m_waiting;
    int m_tries = 0;
    QTimer m_saveSoon;
};

}  // namespace tansy::platform::x11
