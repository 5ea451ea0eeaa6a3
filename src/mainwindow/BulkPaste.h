// Bulk paste: a whole group, the Clipboard column or a selection of rows dropped on one of the
// two bulk paste areas is pasted clip after clip into the application the user last worked in,
// with the spacing keys typed after each clip (Tab to the next field of a form, Down to the next
// row of a table, Enter Enter for a new paragraph). "Choosing Spacing" opens the bulk paste
// dialog first; "Using Last Spacing" pastes at once. Escape stops a running bulk paste.
//
// The spacing lives in "Bulk.dat", read when the window is made and written each time the
// dialog closes.
#pragma once

#include "mainwindow/DisplayState.h"
#include "mainwindow/Filing.h"
#include "storage/BulkSettings.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace tansy::capture {
class ClipboardMonitor;
}
namespace tansy::paste {
class PasteEngine;
class PasteHost;
}

namespace tansy::mainwindow {

class RowClips;

struct BulkPasteContext {
    QWidget &window;
    const DisplayState &state;
    const RowClips &clips;
    paste::PasteEngine &engine;
    paste::PasteHost &host;
    capture::ClipboardMonitor &monitor;
};

// The data files of the clips a drag carries, in the order the column shows them (a group in
// A to Z order shows, and pastes, so): the whole column for a header, else the selected rows.
// Slots without a clip are left out.
QStringList bulkPasteFiles(const DragRecord &drag, const DisplayState &state, const RowClips &clips);

class BulkPaste : public QObject {
    Q_OBJECT
public:
    explicit BulkPaste(const BulkPasteContext &context);

    // A drop on a bulk paste area; with `choosingSpacing` the dialog opens first, and a
    // cancelled dialog pastes nothing.
    void dropped(const DragRecord &drag, bool choosingSpacing);
    // Pastes the drag's clips with the current spacing; the number of clips pasted.
    int paste(const DragRecord &drag);
    bool running() const { return m_running; }
    // The running bulk paste stops before its next clip.
    void stop() { m_stopRequested = true; }

    // The spacing in force for this run.
    storage::BulkSettings settings;

    // Seams: the dialog (returns false when cancelled), and whether the key that stops a bulk
    // paste (Escape) is held down.
    std::function<bool(storage::BulkSettings &settings)> chooseSpacing;
    std::function<bool()> stopKeyHeld;

private:
    BulkPasteContext m_c;
    bool m_running = false;
    bool m_stopRequested = false;
};

}  // namespace tansy::mainwindow
