// The help panel in the lower right corner of the window: a bold title over a text, telling
// what the control under the pointer does. Every control of the window is described by a help
// request (HelpTexts); each mouse movement with no modifier key held asks for the request of the
// control under the pointer. Holding Shift, Ctrl or Alt freezes the panel, so that a user of a
// screen magnifier can move to it and read. A request equal to the one on show changes nothing.
// A click on the panel minimises the window.
//
// The unit also owns the popup tips of the column controls and F1, which opens the manual.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/HelpTexts.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/WindowControls.h"

#include <QHash>
#include <QObject>
#include <optional>

class QKeyEvent;

namespace tansy::mainwindow {

// What the help panel needs of the window.
class HelpHost {
public:
    virtual ~HelpHost() = default;
    // The drawing editor waits for a clip to be clicked: every request shows how to add one.
    virtual bool graphicEditorWaits() = 0;
    virtual void minimiseWindow() = 0;
};

class HelpPanel : public QObject {
    Q_OBJECT
public:
    // Watches the mouse over `window` and every control on it at the time of construction.
    HelpPanel(QWidget &window, WindowControls &controls, const DisplayState &state, const RowClips &clips, HelpHost &host);

    // Shows a title and a text directly (a command telling its result, the delete area). The
    // next request is then shown even when it equals the last one.
    void show(const QString &title, const QString &text);
    void show(const HelpMessage &message) { show(message.title, message.text); }
    QString title() const;
    QString text() const;

    // The request of a control; the control's children send it too unless they have their own.
    // Units that build controls of their own describe them here.
    void describe(QWidget *control, const QString &key, int index = 0);
    // The request the control under a point of the window (window coordinates) sends, if any.
    std::optional<HelpRequest> requestAt(QPoint windowPos) const;
    // Shows a request's answer: nothing happens when it equals the request on show, or when the
    // table has no answer for its key.
    void request(const HelpRequest &request);

    // The popup tips of the column headers, library buttons and control-panel buttons: put on
    // (popup help "Yes") or all taken off (OptionEffects' applyPopupTips).
    void setPopupTips(bool on);

    // F1 opens the manual: page 1, or the compact display's page. True when the key was used.
    bool handleKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void describeControls();
    void fitTextToPanel();
    HelpFacts factsFor(const HelpRequest &request) const;
    bool isPanel(QObject *object) const;

    QWidget &m_window;
    WindowControls &m_controls;
    const DisplayState &m_state;
    const RowClips &m_clips;
    HelpHost &m_host;
    QHash<const QWidget *, HelpRequest> m_requests;
    // The request on show and what it showed; none after a direct show.
    std::optional<std::pair<HelpRequest, HelpMessage>> m_shown;
};

}  // namespace tansy::mainwindow
