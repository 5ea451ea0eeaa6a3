// What a drop does to the clips: copy or move rows, selections and whole groups into a group,
// add clips to the Clipboard column by its slot rule, and delete rows, selections, the
// Clipboard column, the history and whole libraries. Plain logic over the storage code: the
// window's drag part (DragDrop) fills a DragRecord and calls these; the questions it asks the
// user come through FilingQuestions, so tests answer them directly.
//
// A move always copies first and deletes a source only after its copy is whole; a copy that
// fails stops the operation there, and only the sources copied before it are deleted.
#pragma once

#include "storage/ClipFiles.h"
#include "storage/Session.h"

#include <QPoint>
#include <Qt>
#include <array>
#include <vector>

namespace tansy::capture {
class ClipboardColumn;
}

namespace tansy::mainwindow {

// What a drag carries.
enum DragKind : int {
    NoDrag = -1,
    GroupRowDrag = 0,          // + the position 0 to 2: a row of a group column
    ClipboardRowDrag = 3,
    GroupHeaderDrag = 10,      // + the position: the whole group (or its selection)
    ClipboardHeaderDrag = 13,  // the whole Clipboard column (or its selection)
    DialButtonDrag = 44,
    MoveArrowDrag = 99,
    LibraryLabelDrag = 100,    // the library of the position the label belongs to
    HistoryRowDrag = 299,
    HistoryHeaderDrag = 1299,
};

inline constexpr int NoStopSlot = 100;
inline constexpr int FilingSlots = 30;

inline bool isGroupRowKind(int kind) { return kind >= 0 && kind <= 2; }
inline bool isGroupHeaderKind(int kind) { return kind >= 10 && kind <= 12; }

struct DragRecord {
    Qt::MouseButton button = Qt::LeftButton;   // the right button copies, any other moves
    QPoint pressPoint;                         // where the press happened on its control
    int kind = NoDrag;
    // The dragged row's slot (group and Clipboard rows), the history entry (history rows), the
    // position (library labels and move arrows); -1 for headers.
    int sourceRow = -1;
    // A drag of a selection is carried as the header kind of its column over the selected
    // rows only; `selection` tells the deletion step to turn it back to the row kind.
    bool selection = false;
    std::array<bool, FilingSlots> marked{};   // the rows a header or selection drag carries
    int stopSlot = NoStopSlot;                // the first source slot not placed (target full)
    std::array<bool, FilingSlots> placed{};   // the source rows whose copy is whole (a move deletes those)

    bool copies() const { return button == Qt::RightButton; }
    // The group position a group drag comes from, or -1.
    int sourcePosition() const
    {
        return isGroupRowKind(kind) ? kind : isGroupHeaderKind(kind) ? kind - 10 : -1;
    }
    int markedCount() const;
    // Marks every row (a header drag) or the given rows (a selection).
    void markAll();
    void mark(const std::vector<int> &rows);
};

// The questions of the filing steps. Each answer that goes on is true.
class FilingQuestions {
public:
    virtual ~FilingQuestions() = default;
    // "Do you want to overwrite the existing clip ?"
    virtual bool overwriteClip() = 0;
    // "Are you sure ?"; for a whole library also "Whole Library - Confirm again".
    virtual bool confirmDelete(bool wholeLibrary) = 0;
    // "Keep the empty group name ?": true keeps it.
    virtual bool keepEmptyGroupName() = 0;
};

// What a filing step changed, so the window knows what to show again.
struct FilingOutcome {
    bool changed = false;            // clips or names changed: redisplay
    bool historyEmptied = false;     // the history panel is refilled
    bool sessionChanged = false;     // the displayed set changed (saved already)
    int placed = 0;                  // clips copied
};

class Filing {
public:
    // `set` is the displayed set (the groups of the three positions); the session is saved
    // when a library deletion changes it.
    Filing(QString dataFolder, QString historyFolder, storage::SessionState &session,
           capture::ClipboardColumn &clipboard, FilingQuestions &questions);

    // A drop on row `row` of group position `target` (also the "Move or copy all clips here"
    // area, as row 0).
    FilingOutcome dropOnGroupRow(DragRecord &drag, int target, int row);
    // A drop on the Clipboard column: each clip takes the slot the column's rule gives.
    FilingOutcome dropOnClipboardColumn(DragRecord &drag);
    // A drop on a delete area. `compact`: the compact display never asks.
    FilingOutcome dropOnTrash(DragRecord &drag, bool compact);

    // The files of a slot of a group position, the Clipboard column, or a history entry.
    storage::ClipPaths groupSlot(int position, int slot) const;
    storage::ClipPaths clipboardSlot(int slot) const;
    storage::ClipPaths historyEntry(int entry) const;

    // The step after a move: the dragged sources deleted without a question (only those
    // before the stop slot), then, for a whole group, "Keep the empty group name ?".
    void deleteSources(DragRecord &drag, FilingOutcome &outcome);

private:
    void deleteGroupRows(int position, const std::vector<int> &targetSlots);
    void deleteClipboardRows(const std::vector<int> &targetSlots);
    void deleteRows(const DragRecord &drag, const std::vector<int> &targetSlots);
    void askToKeepGroupName(const DragRecord &drag);
    // Copies the marked rows of a source into the first free rows of the target (or the same
    // slot numbers when `sameSlots`), setting the stop slot at the first one not placed.
    int copyMarkedRows(DragRecord &drag, bool fromClipboard, int target, bool sameSlots);
    bool addClip(const storage::ClipPaths &source);
    bool groupEmpty(int position) const;
    storage::GroupRef groupAt(int position) const;

    QString m_dataFolder, m_historyFolder;
    storage::SessionState &m_session;
    capture::ClipboardColumn &m_clipboard;
    FilingQuestions &m_questions;
};

}  // namespace tansy::mainwindow
