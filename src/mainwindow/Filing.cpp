/*
 * Files clips when a drag ends on a group row, on the Clipboard column or on the trash. A
 * DragRecord carries the drag's kind, its source row, the rows marked for it, the rows actually
 * placed and the slot where filing stopped. Each drop copies the marked rows first and records
 * which ones landed. When the drag is not a copy, deleteSources then removes only the placed rows
 * from the source. Positions index the displayed set in the session, and every drop resets placed
 * and stopSlot before it starts and stopSlot again when it ends.
 */
#include "mainwindow/Filing.h"

#include "capture/ClipboardColumn.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiling.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include <QFileInfo>
#include <algorithm>

namespace tansy::mainwindow {

// askToKeepGroupName compares this count with FilingSlots to tell that a drag carried a whole
// group.
int DragRecord::markedCount() const { return int(std::count(marked.begin(), marked.end(), true)); }

void DragRecord::markAll() { marked.fill(true); }

void DragRecord::mark(const std::vector<int> &rows)
{
    // Earlier marks are cleared first, so afterwards exactly the given rows are marked; indexes
    // outside 0 to FilingSlots - 1 are skipped without notice.
    marked.fill(false);
    for (int r : rows)
        if (r >= 0 && r < FilingSlots)
            marked[size_t(r)] = true;
}

Filing::Filing(QString dataFolder, QString historyFolder, storage::SessionState &session,
               capture::ClipboardColumn &clipboard, FilingQuestions &questions)
    : m_dataFolder(std::move(dataFolder)),
      m_historyFolder(std::move(historyFolder)),
      m_session(session),
      m_clipboard(clipboard),
      m_questions(questions)
{
}

// The position indexes the displayed set's arrays without a check, so callers must keep it in
// range; dropOnGroupRow accepts only 0 to 2.
storage::GroupRef Filing::groupAt(int position) const
{
    const auto &set = m_session.displayed;
    return {set.library[size_t(position)], set.group[size_t(position)]};
}

storage::ClipPaths Filing::groupSlot(int position, int slot) const
{
    const storage::GroupRef g = groupAt(position);
    return storage::groupClipPaths(m_dataFolder, g.library, g.group, slot);
}

storage::ClipPaths Filing::clipboardSlot(int slot) const { return storage::clipboardClipPaths(m_clipboard.folder(), slot); }

storage::ClipPaths Filing::historyEntry(int entry) const { return storage::historyClipPaths(m_historyFolder, entry); }

// dropOnGroupRow relies on this to decide whether copied rows may keep their own slot numbers in
// the target group.
bool Filing::groupEmpty(int position) const
{
    for (int s = 0; s < FilingSlots; ++s)
        if (storage::slotOccupied(groupSlot(position, s)))
            return false;
    return true;
}

// ---- into a group ----------------------------------------------------------------------------

int Filing::copyMarkedRows(DragRecord &drag, bool fromClipboard, int target, bool sameSlots)
{
    // Takes a snapshot of the target's occupied slots and updates it as clips land, so packing
    // fills each free slot once. For example, with slots 0 and 2 taken, marked rows 5 and 7 go to
    // 1 and 3.
    std::array<bool, FilingSlots> busy{};
    for (int s = 0; s < FilingSlots; ++s)
        busy[size_t(s)] = storage::slotOccupied(groupSlot(target, s));
    // The refresh keeps lastClipSlot current, since it bounds the loop for Clipboard sources.
    if (fromClipboard)
        m_clipboard.refresh();
    const int last = fromClipboard ? m_clipboard.lastClipSlot : FilingSlots - 1;
    const int source = drag.sourcePosition();
    int placed = 0;
    for (int s = 0; s <= last; ++s) {
        if (!drag.marked[size_t(s)])
            continue;
        const storage::ClipPaths from = fromClipboard ? clipboardSlot(s) : groupSlot(source, s);
        if (!storage::fileExists(from.data))
            continue;   // a row without a clip, or its data file gone
        int to = s;
        // Rows keep their slot numbers only when the target was empty; otherwise each one takes
        // the lowest slot still free.
        if (!sameSlots) {
            const auto free = std::find(busy.begin(), busy.end(), false);
            to = free == busy.end() ? -1 : int(free - busy.begin());
        }
        // Filing stops at the first full target or failed copy. Later marked rows stay unplaced,
        // so a move never deletes them.
        if (to < 0 || !storage::copyClip(from, groupSlot(target, to))) {
            drag.stopSlot = s;   // the target is full, or the copy could not be written
            break;
        }
        busy[size_t(to)] = true;
        drag.placed[size_t(s)] = true;
        ++placed;
    }
    return placed;
}

FilingOutcome Filing::dropOnGroupRow(DragRecord &drag, int target, int row)
{
    FilingOutcome out;
    // Anything outside positions 0 to 2 and rows 0 to FilingSlots - 1 returns an empty outcome.
    if (target < 0 || target > 2 || row < 0 || row >= FilingSlots)
        return out;
    drag.placed.fill(false);
    drag.stopSlot = NoStopSlot;
    const storage::GroupRef to = groupAt(target);
    storage::ensureLibraryFolder(m_dataFolder, to.library);
    const int kind = drag.kind;
    // A single row is dragged, not a selection, so only drag.sourceRow is filed.
    if (!drag.selection && (kind == ClipboardRowDrag || isGroupRowKind(kind))) {
        if (drag.sourceRow < 0 || drag.sourceRow >= FilingSlots)
            return out;
        // For group rows the drag kind itself is passed as the source position.
        const storage::ClipPaths from = kind == ClipboardRowDrag ? clipboardSlot(drag.sourceRow) : groupSlot(kind, drag.sourceRow);
        const storage::ClipPaths into = groupSlot(target, row);
        if (!storage::fileExists(from.data))
            return out;
        bool copied = false;
        // A free target row takes a plain copy. An occupied one is overwritten, keeping its name,
        // only for a Clipboard row and only after the user agrees.
        if (!storage::slotOccupied(into))
            copied = storage::copyClip(from, into);
        else if (kind == ClipboardRowDrag && m_questions.overwriteClip())
            copied = storage::copyClipKeepingName(from, into);
        else
            return out;   // a group row onto an occupied row (itself included) does nothing
        // The outcome counts as changed once a copy is attempted. If that copy failed, placed
        // stays 0 and nothing is deleted from the source.
        out.changed = true;
        if (!copied)
            return out;
        drag.placed[size_t(drag.sourceRow)] = true;
        out.placed = 1;
    } else if (kind == ClipboardHeaderDrag) {
        out.placed = copyMarkedRows(drag, true, target, false);
        out.changed = true;
    } else if (isGroupHeaderKind(kind)) {
        const int source = drag.sourcePosition();
        // A header dropped on the group it came from does nothing.
        if (groupAt(source) == to)
            return out;
        // An empty target keeps the source's slot numbers; an occupied one packs the clips into
        // its free slots.
        const bool sameSlots = groupEmpty(target);
        if (sameSlots && !drag.selection) {
            // A whole group onto an untitled, entirely free group gives it its name too.
            const storage::GroupRecord theirs = storage::readGroupRecord(m_dataFolder, to.library, to.group);
            if (storage::isBlankName(storage::NameKind::Group, theirs.name)) {
                const storage::GroupRef from = groupAt(source);
                const storage::GroupRecord ours = storage::readGroupRecord(m_dataFolder, from.library, from.group);
                storage::writeGroupRecord(m_dataFolder, to.library, to.group, ours.name, ours.highlight);
                storage::writeGroupClipOrder(m_dataFolder, to.library, to.group, ours.order);
            }
        }
        out.placed = copyMarkedRows(drag, false, target, sameSlots);
        out.changed = true;
    } else {
        return out;   // history clips, move arrows, library labels and the Dial button file nothing here
    }
    // For a move, the source rows that were placed are deleted now, while stopSlot still tells
    // askToKeepGroupName whether filing finished.
    if (!drag.copies())
        deleteSources(drag, out);
    drag.stopSlot = NoStopSlot;
    return out;
}

// ---- onto the Clipboard column ---------------------------------------------------------------

bool Filing::addClip(const storage::ClipPaths &source)
{
    // A missing data file adds nothing. The thumbnail is copied only if the data copy succeeded,
    // and the drawing only after storeNewClip returns a slot to put it in.
    if (!storage::fileExists(source.data))
        return false;
    m_clipboard.beginNewClip();
    // A copy that fails is collected and told by storeNewClip, which then moves no clip.
    if (storage::copyFileWhole(source.data, m_clipboard.newClipDataFile()) && QFileInfo::exists(source.thumbnail))
        storage::copyFileWhole(source.thumbnail, m_clipboard.newClipThumbnailFile());
    const int slot = m_clipboard.storeNewClip();
    if (slot < 0)
        return false;
    if (!source.drawing.isEmpty() && QFileInfo::exists(source.drawing))
        storage::copyFileWhole(source.drawing, clipboardSlot(slot).drawing);
    return true;
}

FilingOutcome Filing::dropOnClipboardColumn(DragRecord &drag)
{
    FilingOutcome out;
    drag.placed.fill(false);
    drag.stopSlot = NoStopSlot;
    const int kind = drag.kind;
    if (kind == HistoryRowDrag) {
        // A history row is added once and its entry stays in the history.
        out.placed = addClip(historyEntry(drag.sourceRow)) ? 1 : 0;   // history clips are never deleted
        out.changed = true;
        return out;
    }
    if (!isGroupRowKind(kind) && !isGroupHeaderKind(kind))
        return out;   // Clipboard clips, the history header and the rest are not added again
    const int source = drag.sourcePosition();
    std::vector<int> rows;
    // A single group row files its own row; a header or a selection files every marked row in slot
    // order.
    if (isGroupRowKind(kind) && !drag.selection)
        rows.push_back(drag.sourceRow);
    else
        for (int s = 0; s < FilingSlots; ++s)
            if (drag.marked[size_t(s)])
                rows.push_back(s);
    for (int s : rows) {
        // Empty rows and rows whose data file is gone are skipped without stopping the loop.
        if (s < 0 || s >= FilingSlots || !storage::fileExists(groupSlot(source, s).data))
            continue;
        // The first clip that cannot be added ends filing here and records its row in stopSlot.
        if (!addClip(groupSlot(source, s))) {
            drag.stopSlot = s;
            break;
        }
        drag.placed[size_t(s)] = true;
        ++out.placed;
    }
    out.changed = true;
    if (!drag.copies())
        deleteSources(drag, out);
    drag.stopSlot = NoStopSlot;
    return out;
}

// ---- deleting --------------------------------------------------------------------------------

void Filing::deleteGroupRows(int position, const std::vector<int> &targetSlots)
{
    for (int s : targetSlots)
        storage::deleteClip(groupSlot(position, s));
}

void Filing::deleteClipboardRows(const std::vector<int> &targetSlots)
{
    // Each slot goes, and the clips after it close up in order: the targetSlots are deleted first
    // and the others then move down one by one, so an interruption leaves gaps between whole
    // clips, which the start-up repair closes.
    m_clipboard.refresh();
    // Example: with lastClipSlot 4 and slots 1 and 3 deleted, slot 0 stays, 2 moves to 1 and 4
    // moves to 2, leaving lastClipSlot at 2.
    const int last = m_clipboard.lastClipSlot;
    std::array<bool, FilingSlots> gone{};
    // Slots beyond the current last clip are ignored.
    for (int s : targetSlots)
        if (s >= 0 && s <= last) {
            storage::deleteClipboardClip(clipboardSlot(s));
            gone[size_t(s)] = true;
        }
    int next = 0;
    for (int s = 0; s <= last; ++s) {
        if (gone[size_t(s)])
            continue;
        if (s != next)
            m_clipboard.moveClip(s, next);
        ++next;
    }
    // When every clip was deleted, next stays 0 and lastClipSlot becomes -1.
    m_clipboard.lastClipSlot = next - 1;
}

void Filing::deleteRows(const DragRecord &drag, const std::vector<int> &targetSlots)
{
    const int kind = drag.kind;
    if (kind == ClipboardRowDrag || kind == ClipboardHeaderDrag)
        deleteClipboardRows(targetSlots);
    else if (drag.sourcePosition() >= 0)
        deleteGroupRows(drag.sourcePosition(), targetSlots);
}

void Filing::askToKeepGroupName(const DragRecord &drag)
{
    // Only when the whole group went: all 30 rows carried and none left behind.
    const int position = drag.sourcePosition();
    if (position < 0 || drag.markedCount() != FilingSlots || drag.stopSlot != NoStopSlot)
        return;
    // If the user does not keep it, the emptied group loses its name and highlight and its clip
    // order is reset to 0.
    if (m_questions.keepEmptyGroupName())
        return;
    const storage::GroupRef g = groupAt(position);
    storage::writeGroupRecord(m_dataFolder, g.library, g.group, QString(), storage::Highlight{});
    storage::writeGroupClipOrder(m_dataFolder, g.library, g.group, 0);
}

void Filing::deleteSources(DragRecord &drag, FilingOutcome &outcome)
{
    // Only rows that actually landed are deleted, so a failed or unplaced row stays in its source.
    std::vector<int> targetSlots;
    for (int s = 0; s < FilingSlots; ++s)
        if (drag.placed[size_t(s)])
            targetSlots.push_back(s);
    if (targetSlots.empty())
        return;
    deleteRows(drag, targetSlots);
    outcome.changed = true;
    askToKeepGroupName(drag);
}

FilingOutcome Filing::dropOnTrash(DragRecord &drag, bool compact)
{
    FilingOutcome out;
    const int kind = drag.kind;
    const bool library = kind == LibraryLabelDrag;
    const bool rows = kind == ClipboardRowDrag || kind == ClipboardHeaderDrag || isGroupRowKind(kind) || isGroupHeaderKind(kind);
    if (!rows && !library && kind != HistoryHeaderDrag)
        return out;
    // A compact drop never asks. A library is always confirmed; rows and the history are confirmed
    // only when ConfirmDeletes is nonzero.
    if (!compact && (settings().ConfirmDeletes != 0 || library) && !m_questions.confirmDelete(library))
        return out;
    out.changed = true;
    // Dropping the history header empties the history folder and sets historyLast to -1 to show
    // that no entry is left.
    if (kind == HistoryHeaderDrag) {
        storage::deleteClipFolderFiles(m_historyFolder);
        env().historyLast = -1;
        out.historyEmptied = true;
        return out;
    }
    if (library) {
        // For a library label, sourceRow holds the displayed position. Its folder and record are
        // cleared, and that position's library becomes 0 in the saved session.
        const int position = drag.sourceRow;
        if (position < 0 || position > 2)
            return out;
        const int number = m_session.displayed.library[size_t(position)];
        storage::deleteLibraryFolder(m_dataFolder, number);
        storage::writeLibraryRecord(m_dataFolder, number, QString(), storage::Highlight{});
        m_session.displayed.library[size_t(position)] = 0;
        storage::SaveSession(m_dataFolder, m_session);
        out.sessionChanged = true;
        return out;
    }
    std::vector<int> targetSlots;
    if (!drag.selection && (kind == ClipboardRowDrag || isGroupRowKind(kind))) {
        targetSlots.push_back(drag.sourceRow);
    } else {
        // Only marked rows below stopSlot are deleted, with the bound capped at FilingSlots.
        for (int s = 0; s < std::min(drag.stopSlot, FilingSlots); ++s)
            if (drag.marked[size_t(s)])
                targetSlots.push_back(s);
    }
    deleteRows(drag, targetSlots);
    // A whole group dragged to the trash may then lose its name, as after a move.
    askToKeepGroupName(drag);
    drag.stopSlot = NoStopSlot;
    return out;
}

}  // namespace tansy::mainwindow
