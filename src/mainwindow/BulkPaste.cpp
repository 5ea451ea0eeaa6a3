#include "mainwindow/BulkPaste.h"

#include "mainwindow/Navigation.h"
#include "mainwindow/RowClips.h"
#include "paste/BulkForm.h"
#include "paste/PasteEngine.h"
#include "platform/PasteReads.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "storage/FileIO.h"

#include <QGuiApplication>
#include <QTimer>

namespace tansy::mainwindow {

namespace {
constexpr int VkEscape = 27;
// How often a running bulk paste looks at the Escape key.
constexpr int StopKeyPollMs = 10;
// How long the target has to ask for a pasted clip before the next one replaces it. A busy
// target takes seconds to get to the paste keystroke, and a clip replaced before it asked is
// lost (its request carries the keystroke's time, older than the next clip's). A target that
// let a clip go unread (one that does not read the clipboard at all) gets the short wait until
// it reads again, so it does not cost seconds per clip.
constexpr int ReadWaitMs = 5000;
constexpr int ReadWaitAfterMissMs = 1000;
constexpr int ReadWaitStepMs = 5;
// A target asks for several formats in a row for one paste (a GTK field asks for
// "text/plain;charset=utf-8", then for UTF8_STRING): where the desktop can tell when the target
// is done reading, that is waited for (at most the first bound); elsewhere its read is over once
// its requests have stopped for the second.
constexpr int ReadDoneWaitMs = 2000;
constexpr int ReadSettleMs = 300;

unsigned clipboardReads() { return platform::current().clipboard->contentRequests().value_or(0); }

// Waits up to `firstReadWaitMs` for the target's first request after `readsBefore`, then until
// its requests have settled; false when it asked for nothing.
bool waitForTargetRead(paste::PasteEngine &engine, unsigned readsBefore, int firstReadWaitMs, const bool &stopRequested)
{
    int waited = 0;
    for (; waited < firstReadWaitMs && !stopRequested && clipboardReads() == readsBefore; waited += ReadWaitStepMs)
        engine.wait(ReadWaitStepMs);
    unsigned seen = clipboardReads();
    if (seen == readsBefore)
        return false;
    if (platform::waitForFocusedReader(ReadDoneWaitMs))
        return true;
    seen = clipboardReads();
    for (int quiet = 0; quiet < ReadSettleMs && waited < ReadWaitMs + ReadSettleMs && !stopRequested;
         quiet += ReadWaitStepMs, waited += ReadWaitStepMs) {
        engine.wait(ReadWaitStepMs);
        if (clipboardReads() != seen) {
            seen = clipboardReads();
            quiet = 0;
        }
    }
    return true;
}
}  // namespace

QStringList bulkPasteFiles(const DragRecord &drag, const DisplayState &state, const RowClips &clips)
{
    const int position = drag.sourcePosition();
    const int column = position >= 0 ? position : drag.kind == ClipboardHeaderDrag ? int(ClipboardCode) : -1;
    QStringList files;
    if (column < 0)
        return files;
    for (int p = 0; p < RowCount; ++p) {
        const int slot = column < 3 ? state.OrderMap[size_t(column)][size_t(p)] : p;
        if (slot < 0 || slot >= RowCount || !drag.marked[size_t(slot)])
            continue;
        const QString data = clips.slotPaths(column, slot).data;
        if (storage::fileExists(data))
            files << data;
    }
    return files;
}

BulkPaste::BulkPaste(const BulkPasteContext &context) : m_c(context)
{
    settings = storage::readBulkSettings(env().dataFolder);
    chooseSpacing = [this](storage::BulkSettings &s) { return paste::chooseSpacing(&m_c.window, s, m_c.host.singleColumnDisplay()); };
    stopKeyHeld = [] { return (platform::current().keyboard->asyncKeyState(VkEscape) & 0x8000) != 0; };
}

void BulkPaste::dropped(const DragRecord &drag, bool choosingSpacing)
{
    if (m_running)
        return;
    if (choosingSpacing) {
        const bool goOn = chooseSpacing(settings);
        storage::writeBulkSettings(env().dataFolder, settings);
        if (!goOn)
            return;
    }
    paste(drag);
}

int BulkPaste::paste(const DragRecord &drag)
{
    paste::PasteEngine &engine = m_c.engine;
    if (m_running || engine.PasteBusy)
        return 0;
    const QStringList files = bulkPasteFiles(drag, m_c.state, m_c.clips);
    if (files.isEmpty())
        return 0;
    if (m_c.host.pasteTarget() == 0) {
        platform::current().dialogs->message(
            tr("There is no application to paste into. Click in the application, then drag the clips here again."),
            platform::Dialogs::Exclamation);
        return 0;
    }

    m_running = true;
    m_stopRequested = false;
    MonitorPause pause(m_c.monitor);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool formFill = engine.FormFillPaste;
    engine.FormFillPaste = false;
    engine.TextOnlyPaste = settings.stripOption == 1;
    // Escape is looked at while the paste waits, so a short press is not missed.
    QTimer stopWatch;
    stopWatch.setInterval(StopKeyPollMs);
    connect(&stopWatch, &QTimer::timeout, this, [this] {
        if (stopKeyHeld())
            m_stopRequested = true;
    });
    stopWatch.start();

    int pasted = 0;
    bool targetLost = false;
    int readWaitMs = ReadWaitMs;
    for (const QString &file : files) {
        if (m_stopRequested || stopKeyHeld())
            break;
        if (!storage::fileExists(file))
            continue;   // gone meanwhile: no spacing either
        engine.PasteDirect = true;
        const std::optional<unsigned> readsBefore = platform::current().clipboard->contentRequests();
        const paste::PasteEngine::Outcome outcome = engine.PasteClip(file);
        if (outcome == paste::PasteEngine::Outcome::NotPlaced)
            continue;
        if (outcome == paste::PasteEngine::Outcome::NoTarget) {
            targetLost = true;   // the spacing keys would go to whatever has the focus
            break;
        }
        ++pasted;
        // The target reads the clip after the paste keystroke reaches it: the spacing keys and
        // the next clip wait for that read, so no clip is pasted twice or lost.
        if (readsBefore)
            readWaitMs = waitForTargetRead(engine, *readsBefore, readWaitMs, m_stopRequested) ? ReadWaitMs : ReadWaitAfterMissMs;
        if (m_stopRequested)
            break;
        engine.sendKeys(settings.spacingKeys, 0);
        engine.processEvents();
    }

    stopWatch.stop();
    engine.TextOnlyPaste = false;
    engine.FormFillPaste = formFill;
    QGuiApplication::restoreOverrideCursor();
    m_running = false;
    if (targetLost)
        platform::current().dialogs->message(
            tr("The bulk paste stopped: the application to paste into could not be brought to the front."),
            platform::Dialogs::Exclamation);
    return pasted;
}

}  // namespace tansy::mainwindow
