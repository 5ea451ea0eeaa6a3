// The clipboard monitor turns every new clipboard content into a clip in the Clipboard column
// and the history, as soon as the clipboard changes hands (the desktop's change event), and
// follows the foreground window the same way. A one-second tick keeps a few window chores and
// polls the clipboard and the foreground window where the desktop sends no such events. Content
// the program marked itself ("TansyV6") and content present when capture is off are left alone
// (marked, nothing written); content a password manager marks as secret is neither marked nor
// copied nor written.
#pragma once

#include "capture/ClipboardColumn.h"
#include "capture/OrderedWorker.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tansy::capture {

// The main window as the monitor needs it. The window implements it; tests use a fake.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;

    // The tray menu's Close was chosen: the tick ends the program through endProgram().
    virtual bool closeRequested() { return false; }
    virtual void endProgram() = 0;

    virtual bool isOwnWindow(platform::WindowId window) = 0;   // one of the program's windows
    virtual platform::WindowId trayClickWindow() { return 0; }
    // Each tick: the window in front (0 between two switches).
    virtual void foregroundSeen(platform::WindowId window) { (void)window; }
    virtual bool isMinimised() = 0;
    virtual bool singleColumnDisplay() = 0;
    virtual QPoint windowTopLeftTwips() = 0;   // x: left, y: top
    // Each tick: positions the window keeps in memory only (single-column display, the logon
    // window). The main window's position outside single-column display goes to the settings.
    virtual void keepPositionsInMemory() {}

    virtual QString caption() = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void recomputeLayout() {}

    virtual void setEdgeTimer(bool on) { (void)on; }
    virtual void setPasteTarget(platform::WindowId window) { (void)window; }
    virtual void closeFindPanel() {}

    // The viewer: a captured picture unstretched, then fitted once its thumbnail is made.
    virtual void showPicture(const QImage &picture) { (void)picture; }
    virtual void fitPictureInViewer() {}
    // The row of a Clipboard column slot shows the new clip's name (right-trimmed).
    virtual void setRowCaption(int slot, const QString &name)
    {
        (void)slot;
        (void)name;
    }
    // A clip was added to the history (refill the history panel when it is open).
    virtual void historyChanged() {}
    // Puts a stored clip back on the clipboard without pasting (the paste engine's job);
    // the default restores its formats with restoreClipToClipboard().
    virtual void restoreClip(const QString &dataFile);
};

// A content read from the clipboard on its way into a clip (ClipboardMonitor.cpp).
struct CaptureJob;
struct StoredClip;

class ClipboardMonitor : public QObject {
    Q_OBJECT
public:
    explicit ClipboardMonitor(MonitorHost &host, ClipboardColumn &column = clipboardColumn(),
                              QObject *parent = nullptr);
    ~ClipboardMonitor() override;

    // Switches the monitor on (start) or off (stop). Other parts stop the monitor while they
    // hold the clipboard or a modal window and start it again afterwards; changes meanwhile
    // are taken up at start.
    void start();
    void stop();
    bool running() const { return m_enabled; }

    // One tick: window chores, then (where the desktop sends no change events) the capture
    // step. The timer is off for the whole tick; a nested call (from events run while waiting)
    // returns at once.
    void tick();
    // The capture step: the change test (the clipboard's text against the last text seen, by
    // a digest of its bytes), then capture of new content. The content is read (and marked) at once; decoding and
    // writing its clip run on the capture thread, and the clip takes its place in the column
    // and the history on this thread afterwards, in the order the contents were read.
    void captureStep();

    // Waits (at most `waitMs`) for every capture still being stored and puts it in its place;
    // done by itself when the program quits. True when none is left.
    bool finishQueuedCaptures(int waitMs = QuitWaitMs);
    static constexpr int QuitWaitMs = 10000;
    // Tests: runs on the capture thread before each clip is written.
    std::function<void()> beforeStoring;

    QTimer tickTimer;   // one tick a second while the monitor runs
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    struct BusyScope;
    void windowPosition();
    void captionClock();
    void noteTick();
    void focusTracking();
    void clipboardChanged();
    void foregroundChanged();
    // Whether an event's work runs now; when the monitor is stopped or busy it is noted in
    // `pending` and taken up afterwards (takeUpPending).
    bool runsNow(bool &pending);
    void takeUpPending();
    // Reads the clipboard's content and hands its clip to the capture thread.
    void captureContent();
    void hand(std::shared_ptr<CaptureJob> job);
    // Takes up the clips the capture thread has written (from the event loop).
    void storedReady();
    // This thread's part of a stored capture: the clip into its slot, marks, the history.
    void placeStored(CaptureJob &job, StoredClip &stored);
    bool contentInHand(quint64 content) const;

    MonitorHost &m_host;
    ClipboardColumn &m_column;
    // The change test's memory: a digest of the last text seen (its format-1 bytes), so that a
    // huge text is never held, nor converted, for the comparison.
    QByteArray m_lastSeenDigest;
    int m_tickCounter = 0;
    bool m_enabled = false;
    bool m_inTick = false;
    // The desktop's events, asked for at the first start.
    bool m_eventsAsked = false, m_changeEvents = false, m_foregroundEvents = false;
    bool m_changePending = false, m_foregroundPending = false, m_storedPending = false;
    QTimer m_changeSoon, m_foregroundSoon, m_storedSoon;   // run from the event loop, never inside a wait
    // Contents handed to the capture thread that are marked only once stored (a picture alone,
    // which may turn out unreadable; a file copy captured twice): not read again meanwhile.
    std::vector<quint64> m_unmarkedInHand;
    bool m_fileCopyStored = false;   // the file copy before a picture file's picture clip
    bool m_hostGone = false;   // being destroyed: the window is no longer asked anything
    std::unique_ptr<OrderedWorker> m_worker;
    std::optional<QString> m_tickLog;   // once looked up; empty: none
};

// The paths of a file-list block (format 15), separated by CR LF.
QString stripFormat15(const QByteArray &data);

// Whether the content on the (open) clipboard is marked secret by a password manager:
// "x-kde-passwordManagerHint" holding "secret", a format named
// "ExcludeClipboardContentFromMonitorProcessing" or "Clipboard Viewer Ignore", or
// "CanIncludeInClipboardHistory" holding 0.
bool isSecretContent(platform::Clipboard &clipboard, const std::vector<platform::FormatId> &formats);

// isSecretContent for whatever the clipboard holds now (opens and closes it).
bool clipboardHoldsSecret();

// Whether the walk leaves a format out (metafiles, embedding and linking formats).
bool skippedFormat(platform::FormatId id, const QString &name);

// Puts a stored clip back on the clipboard as the paste engine places it (formats chosen by
// the settings, named formats registered again, the profile folder put back into "HTML
// Format"), without marking it, activating a window or typing.
void restoreClipToClipboard(const QString &dataFile);

// The picture in a file named by `paths` when it names exactly one regular file that the
// picture loader reads; a null picture otherwise.
QImage loadPictureFile(const QString &paths);

}  // namespace tansy::capture
