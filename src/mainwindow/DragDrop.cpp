/*
 * Turns a press-and-move on a row, column header or library label into a Qt drag inside this
 * process, brings the drop areas for it into view, and carries out the drop after the drag loop
 * has returned. The constructor registers each source widget with its (kind, row) in m_sources and
 * filters both sources and targets. eventFilter records the press and, once the pointer has moved
 * far enough, calls prepareDrag and then startDrag. While the drag runs it accepts only drags
 * carrying its own mark onto targets that acceptsDrop allows. prepareDrag must fill m_drag before
 * beginDrag, acceptsDrop and dropOn read it.
 */
#include "mainwindow/DragDrop.h"

#include "capture/ClipboardColumn.h"
#include "capture/ClipboardMonitor.h"
#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/HelpPanel.h"
#include "mainwindow/HistoryPanel.h"
#include "mainwindow/Navigation.h"
#include "mainwindow/PasteRoute.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/WindowDisplay.h"
#include "paste/ContentActions.h"
#include "paste/PasteEngine.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdlib>

namespace tansy::mainwindow {

namespace {

// What our drags carry: only drags of this program's own process are taken.
const QString DragFormat = QStringLiteral("application/x-tansyclips-drag");

// The process id as bytes. A drag counts as ours only when its DragFormat data equals this, so a
// drag whose data came from any other process compares unequal and is ignored.
QByteArray ownDragMark() { return QByteArray::number(QCoreApplication::applicationPid()); }

// A clip, or a small pile of clips.
QPixmap dragIcon(bool several)
{
    // 36 by 30 pixels holds up to three 24 by 18 sheets, each 5 right and 4 down from the one
    // before. The farthest sheet (i = 2) spans x 12 to 35 and y 10 to 27, just inside the pixmap.
    QPixmap icon(36, 30);
    // Transparent, so only the sheets show under the pointer.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    const int sheets = several ? 3 : 1;
    // Drawn from the farthest sheet back to i = 0, so the front sheet at the top left covers the
    // others.
    for (int i = sheets - 1; i >= 0; --i) {
        const QRect sheet(2 + i * 5, 2 + i * 4, 24, 18);
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        for (int line = 0; line < 3; ++line)
            p.drawLine(sheet.left() + 4, sheet.top() + 5 + line * 4, sheet.right() - 4, sheet.top() + 5 + line * 4);
    }
    return icon;
}

// History rows are not among these: prepareDrag handles them on their own, and acceptsDrop lets
// them only onto the Clipboard column and its header.
bool carriesRows(int kind) { return isGroupRowKind(kind) || kind == ClipboardRowDrag; }
// The history header is left out here; prepareDrag, showAreas and acceptsDrop treat it on its own.
bool carriesColumn(int kind) { return isGroupHeaderKind(kind) || kind == ClipboardHeaderDrag; }

}  // namespace

DragDrop::DragDrop(const DragDropContext &context) : m_c(context), m_questions(context.window, context.controls)
{
    WindowControls &c = m_c.controls;
    // The (kind, row) pair stored here is what eventFilter hands to prepareDrag when a move from
    // this widget starts a drag.
    auto source = [this](QWidget *w, int kind, int row) {
        m_sources.insert(w, {kind, row});
        w->installEventFilter(this);
    };
    // Group kinds run on by position, so position p's rows get GroupRowDrag + p and its header
    // GroupHeaderDrag + p. Library labels all share one kind and carry their position as the row;
    // headers carry -1.
    for (int p = 0; p < 3; ++p) {
        for (int s = 0; s < RowCount; ++s)
            source(c.groupRows[p][s], GroupRowDrag + p, s);
        source(c.header[p], GroupHeaderDrag + p, -1);
        source(c.libraryLabel[p], LibraryLabelDrag, p);
    }
    for (int s = 0; s < RowCount; ++s) {
        source(c.clipboardRows[s], ClipboardRowDrag, s);
        source(c.historyRows[s], HistoryRowDrag, s);
    }
    source(c.header[ClipboardCode], ClipboardHeaderDrag, -1);
    source(c.header[HistoryCode], HistoryHeaderDrag, -1);

    QList<QWidget *> targets;
    for (int p = 0; p < 3; ++p)
        for (ReleaseLabel *row : c.groupRows[p])
            targets << row;
    for (ReleaseLabel *row : c.clipboardRows)
        targets << row;
    // The loop runs up to ClipboardCode inclusive, so the Clipboard column's panel and copy area
    // are targets as well as the group columns'.
    for (int column = 0; column <= ClipboardCode; ++column)
        targets << c.columnPanel[column] << c.copyArea[column];
    targets << c.header[ClipboardCode] << c.Trash << c.singleColumnTrash[0] << c.singleColumnTrash[1];
    for (int i = 0; i < 2; ++i)
        targets << c.bulkDrop[i] << c.singleColumnBulkDrop[i];
    for (CommandButton *b : c.dropButtons) {
        targets << b;
        // A release over a program without a drag only gives the focus back.
        connect(b, &CommandButton::released, c.focusHolder, qOverload<>(&QWidget::setFocus));
    }
    // setAcceptDrops makes Qt deliver drag events to these widgets. The filter answers them and
    // returns true, so the widgets' own drag handlers never run.
    for (QWidget *t : targets) {
        t->setAcceptDrops(true);
        t->installEventFilter(this);
    }

    // Move is the default action; eventFilter asks for copy when m_drag.copies(). exec blocks in
    // its own event loop until the drop or cancel, and startDrag relies on this.
    runDrag = [](QDrag &drag) { drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction); };
    // Waits in a local event loop rather than sleeping, so the window keeps painting and handling
    // events during the pause.
    wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
}

DragDrop::~DragDrop() = default;

// The record is built in a local and stored in m_drag only on success, so a refused drag leaves
// the previous record as it was.
bool DragDrop::prepareDrag(int kind, int row, Qt::MouseButton button)
{
    DragRecord d;
    d.button = button;
    d.kind = kind;
    d.sourceRow = row;
    d.pressPoint = m_pressPoint;
    const bool compact = settings().CompactDisplay != 0;
    Selection &selection = m_c.hover.selection();
    if (carriesRows(kind)) {
        // For group rows the kind itself is passed on as the column number.
        const int column = kind == ClipboardRowDrag ? int(ClipboardCode) : kind;
        if (!m_c.clips.holdsClip(column, row))
            return false;
        // A press on a flagged row of the selected column drags the whole selection. A press on
        // any other row clears the selection and drags that row alone.
        if (selection.count() > 0 && selection.column() == column && selection.flagged(row)) {
            d.kind = kind + 10;   // the selection, carried as its column's header kind
            d.selection = true;
            d.mark(selection.flaggedRows());
        } else {
            selection.clear();
        }
    } else if (kind == HistoryRowDrag) {
        if (!m_c.clips.holdsClip(HistoryCode, row))
            return false;
        // From here on sourceRow holds the history entry that the row shows, as historyEntry gives
        // it, not the row's place on screen.
        d.sourceRow = m_c.clips.historyEntry(row);
    } else if (isGroupHeaderKind(kind)) {
        // The dragged header's position goes into the shared state's MenuColumn, counted from 0.
        m_c.state.MenuColumn = kind - GroupHeaderDrag;
        d.markAll();
    } else if (kind == ClipboardHeaderDrag) {
        // Refreshed first so lastClipSlot is current. A negative slot means the column holds no
        // clip, and there is nothing to drag.
        capture::clipboardColumn().refresh();
        if (compact || capture::clipboardColumn().lastClipSlot < 0)
            return false;
        d.markAll();
    } else if (kind == HistoryHeaderDrag) {
        // The history header cannot be dragged in the compact display or while historyLast is
        // negative.
        if (compact || env().historyLast < 0)
            return false;
    } else if (kind == LibraryLabelDrag) {
        // Only positions 0 to 2 have a library label.
        if (row < 0 || row > 2)
            return false;
        m_c.state.MenuColumn = row;
    } else {
        return false;
    }
    m_drag = d;
    return true;
}

// Lifts a waiting area by keptAside pixels into its place and raises it. Nothing happens for a
// null area, one already shown (so it is never lifted twice), or one whose parent is hidden.
void DragDrop::showArea(QWidget *area)
{
    if (!area || m_shown.contains(area) || !area->parentWidget() || !area->parentWidget()->isVisible())
        return;
    area->move(area->x(), area->y() - m_c.keptAside);
    area->raise();
    // m_shown is what endDrag moves back down.
    m_shown << area;
}

void DragDrop::showSingleColumnAreas()
{
    WindowControls &c = m_c.controls;
    QFrame *bulk = c.singleColumnBulkArea;
    const int kind = m_drag.kind;
    // Saved first so endDrag can restore the bulk area after it has been cut down to the top
    // delete strip.
    m_bulkPlace = bulk->geometry();
    m_singleTrashAt = -1;
    // A selection or a header drag gets the whole single-column bulk area.
    if (m_drag.selection || carriesColumn(kind)) {
        // The single-column bulk paste area with its own delete area at the bottom.
        showArea(bulk);
        return;
    }
    if (!carriesRows(kind) && kind != LibraryLabelDrag)
        return;
    // Only the top delete area, over rows 25 on for the upper rows, over row 0 for the lower.
    m_singleTrashAt = carriesRows(kind) && m_drag.sourceRow >= 20 ? 0 : 25;
    const QWidget *row = c.clipboardRows[size_t(m_singleTrashAt)];
    // The row's top in window coordinates. keptAside is added below because showArea lifts the
    // area by that much, so it lands exactly on the row.
    const int top = row->mapTo(&m_c.window, QPoint(0, 0)).y();
    // The bottom strip is hidden and the bulk area is cut to the top strip's height, so only
    // singleColumnTrash[0] shows. endDrag shows [1] again.
    c.singleColumnTrash[1]->hide();
    bulk->setGeometry(bulk->x(), top + m_c.keptAside, bulk->width(), c.singleColumnTrash[0]->height());
    showArea(bulk);
}

void DragDrop::showAreas()
{
    if (settings().CompactDisplay)
        return;   // the compact display drops on its rows only
    if (m_c.state.singleColumn >= 0) {
        showSingleColumnAreas();
        return;
    }
    WindowControls &c = m_c.controls;
    const int kind = m_drag.kind;
    if (carriesRows(kind) || m_drag.selection) {
        showArea(c.Trash);
        showArea(m_drag.selection ? c.bulkArea : c.dropArea);
    } else if (carriesColumn(kind)) {
        // Copy areas show over every column except the dragged one. A Clipboard header drag also
        // skips the Clipboard column's own copy area.
        for (int column = 0; column <= ClipboardCode; ++column)
            if (column != m_drag.sourcePosition() && !(kind == ClipboardHeaderDrag && column == ClipboardCode))
                showArea(c.copyArea[size_t(column)]);
        showArea(c.Trash);
        showArea(c.bulkArea);
    } else if (kind == HistoryHeaderDrag || kind == LibraryLabelDrag) {
        showArea(c.Trash);
    }
    if (m_shown.contains(c.Trash))
        m_c.help.show(QStringLiteral("Quick Help"), QString());
}

void DragDrop::beginDrag()
{
    // Hover state is cleared before the areas move. prepareDrag must already have filled m_drag.
    m_c.hover.clearAll();
    showAreas();
}

void DragDrop::endDrag()
{
    // Moves each shown area back down by keptAside. QPointer skips areas that were deleted
    // meanwhile. A second call does nothing, because it finds m_shown empty and m_singleTrashAt at
    // -1.
    for (const QPointer<QWidget> &area : std::as_const(m_shown))
        if (area)
            area->move(area->x(), area->y() + m_c.keptAside);
    if (m_singleTrashAt >= 0) {
        m_c.controls.singleColumnBulkArea->setGeometry(m_bulkPlace);
        m_c.controls.singleColumnTrash[1]->show();
        m_singleTrashAt = -1;
    }
    m_shown.clear();
}

bool DragDrop::acceptsDrop(QWidget *target) const
{
    const WindowControls &c = m_c.controls;
    const int kind = m_drag.kind;
    // Group rows and group copy areas take row, selection and header drags of the group and
    // Clipboard columns, never history drags.
    const bool filesIntoGroup = carriesRows(kind) || carriesColumn(kind);
    for (int p = 0; p < 3; ++p) {
        if (std::find(c.groupRows[p].begin(), c.groupRows[p].end(), target) != c.groupRows[p].end() ||
            target == c.copyArea[size_t(p)])
            return filesIntoGroup;
        // A group column's panel takes only a Clipboard header drag, and only at positions 1 and
        // 2.
        if (target == c.columnPanel[size_t(p)])
            return p > 0 && kind == ClipboardHeaderDrag;
    }
    // The Clipboard column takes group rows, group headers and history rows, but not its own rows
    // or header.
    if (std::find(c.clipboardRows.begin(), c.clipboardRows.end(), target) != c.clipboardRows.end() ||
        target == c.columnPanel[ClipboardCode] || target == c.copyArea[ClipboardCode])
        return isGroupRowKind(kind) || isGroupHeaderKind(kind) || kind == HistoryRowDrag;
    // The Clipboard header takes every drag except none at all, itself and the history header.
    if (target == c.header[ClipboardCode])
        return kind != NoDrag && kind != ClipboardHeaderDrag && kind != HistoryHeaderDrag;
    if (target == c.Trash || target == c.singleColumnTrash[0] || target == c.singleColumnTrash[1])
        return filesIntoGroup || kind == HistoryHeaderDrag || kind == LibraryLabelDrag;
    // Favourite program buttons take a single row only, never a selection.
    if (std::find(c.dropButtons.begin(), c.dropButtons.end(), target) != c.dropButtons.end())
        return carriesRows(kind) && !m_drag.selection;
    // Bulk paste areas take only several clips: a selection or a whole column.
    if (bulkPasteDrop(target) >= 0)
        return m_drag.selection || carriesColumn(kind);
    return false;
}

int DragDrop::bulkPasteDrop(const QWidget *target) const
{
    const WindowControls &c = m_c.controls;
    // Index 0 is either the full display's first bulk area or the single column's first; the same
    // holds for index 1.
    for (int i = 0; i < 2; ++i)
        if (target == c.bulkDrop[i] || target == c.singleColumnBulkDrop[i])
            return i;
    return -1;
}

bool DragDrop::dropOn(QWidget *target)
{
    if (!target || !acceptsDrop(target))
        return false;
    // Read before endDrag, which resets m_singleTrashAt to -1.
    const bool trashAtTop = m_singleTrashAt == 0;
    // The areas go back before any question dialog opens.
    endDrag();
    WindowControls &c = m_c.controls;
    if (const int bulk = bulkPasteDrop(target); bulk >= 0) {
        // Bulk paste is only signalled here; index 0 asks for the spacing to be chosen.
        emit bulkPasteRequested(m_drag, bulk == 0);
        c.focusHolder->setFocus();
        return true;
    }
    MonitorPause pause(m_c.monitor);   // no capture moves the Clipboard column meanwhile
    Filing filing(env().dataFolder, env().historyFolder, m_c.state.session, capture::clipboardColumn(), m_questions);
    FilingOutcome outcome;
    // Dropping on a group column's copy area or panel files into row 0 of that column.
    for (int p = 0; p < 3; ++p) {
        const auto &rows = c.groupRows[size_t(p)];
        const auto row = std::find(rows.begin(), rows.end(), target);
        if (row != rows.end())
            outcome = filing.dropOnGroupRow(m_drag, p, int(row - rows.begin()));
        else if (target == c.copyArea[size_t(p)] || target == c.columnPanel[size_t(p)])
            outcome = filing.dropOnGroupRow(m_drag, p, 0);
    }
    if (std::find(c.clipboardRows.begin(), c.clipboardRows.end(), target) != c.clipboardRows.end() ||
        target == c.columnPanel[ClipboardCode] || target == c.copyArea[ClipboardCode])
        outcome = filing.dropOnClipboardColumn(m_drag);
    // A drop on the Clipboard header files nothing; it only hides the Clipboard column, and
    // outcome stays at its default.
    if (target == c.header[ClipboardCode])
        m_c.clipboard.hide();
    if (target == c.Trash || target == c.singleColumnTrash[0] || target == c.singleColumnTrash[1]) {
        // Over the delete area of the full display; in the single-column display the question
        // stands at the other end of the column from the delete area it was dropped on.
        m_questions.place = target == c.Trash                                         ? DeleteConfirm::OverTrash
                            : target == c.singleColumnTrash[0] && trashAtTop ? DeleteConfirm::AtRow25
                                                                                      : DeleteConfirm::AtRow0;
        outcome = filing.dropOnTrash(m_drag, settings().CompactDisplay != 0);
    }
    // Buttons are counted from 0 here.
    const auto program = std::find(c.dropButtons.begin(), c.dropButtons.end(), target);
    if (program != c.dropButtons.end())
        pasteIntoProgram(int(program - c.dropButtons.begin()));
    // The history panel and the display are refreshed only when the outcome says something
    // changed.
    finish(outcome);
    c.focusHolder->setFocus();
    return true;
}

void DragDrop::finish(const FilingOutcome &outcome)
{
    if (outcome.historyEmptied)
        m_c.history.historyChanged();
    if (outcome.changed || outcome.sessionChanged)
        m_c.display.Redisplay();
}

void DragDrop::pasteIntoProgram(int index)
{
    // Favourite programs are numbered from 1, as the program buttons in Edit also number them (i +
    // 1). Nothing is pasted when the start fails.
    if (!paste::StartFavouriteProgram(index + 1))
        return;
    // The program comes up; a tick then makes it the paste target, and this paste ends with
    // the paste keystroke whatever the paste mode.
    QCoreApplication::processEvents();
    // 3200 ms through the replaceable wait, so a test can skip the pause.
    wait(3200);
    m_c.monitor.tick();
    m_c.engine.PasteForced = true;
    // The column comes from the kind in the same way as in prepareDrag.
    const int column = m_drag.kind == ClipboardRowDrag ? int(ClipboardCode) : m_drag.kind;
    m_c.route.rowReleased(column, m_drag.sourceRow, Qt::LeftButton, Qt::NoModifier);
}

void DragDrop::startDrag(QWidget *source)
{
    // No capture moves the Clipboard column's clips under the drag while it runs.
    MonitorPause pause(m_c.monitor);
    // While this is set, eventFilter ignores mouse moves and accepts drag events carrying our
    // mark.
    m_dragging = true;
    beginDrag();
    // Parented to the source and freed later with deleteLater, after exec has returned.
    auto *drag = new QDrag(source);
    auto *mime = new QMimeData;
    mime->setData(DragFormat, ownDragMark());
    drag->setMimeData(mime);
    drag->setPixmap(dragIcon(m_drag.selection || carriesColumn(m_drag.kind)));
    drag->setHotSpot(QPoint(12, 10));
    // Cleared so that a target left over from an earlier drag is never replayed.
    m_dropTarget = nullptr;
    runDrag(*drag);
    drag->deleteLater();
    m_dragging = false;
    // The drop's work runs now that the drag is over, so its questions open outside it.
    QWidget *target = m_dropTarget;
    m_dropTarget = nullptr;
    if (target)
        dropOn(target);
    // Needed when the drag was cancelled. After a drop, dropOn has already run endDrag and this
    // call finds nothing left.
    endDrag();
    // The press that began the drag still has its release to come; the filter swallows it.
    m_swallowRelease = true;
}

bool DragDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only presses on registered sources are remembered. A new press clears any pending
        // swallow.
        if (m_sources.contains(watched)) {
            const auto *m = static_cast<QMouseEvent *>(event);
            m_pressed = static_cast<QWidget *>(watched);
            m_pressPoint = m->position().toPoint();
            m_pressButton = m->button();
            m_swallowRelease = false;
        }
        break;
    case QEvent::MouseMove: {
        const auto *m = static_cast<QMouseEvent *>(event);
        // Moves are ignored during a drag, on any widget other than the pressed one, or with
        // neither the left nor the right button held.
        if (m_dragging || watched != m_pressed || !(m->buttons() & (Qt::LeftButton | Qt::RightButton)))
            break;
        // 50 twips in either direction start the drag.
        const int threshold = std::max(2, startup::twipsToPixels(50));
        const QPoint moved = m->position().toPoint() - m_pressPoint;
        // Reaching the threshold on either axis starts the drag.
        if (std::abs(moved.x()) < threshold && std::abs(moved.y()) < threshold)
            break;
        const auto [kind, row] = m_sources.value(watched);
        // When a drag is refused, the move goes on to the widget.
        if (!prepareDrag(kind, row, m_pressButton))
            break;
        startDrag(m_pressed);
        // Returning true keeps the move from the source widget.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease && watched == m_pressed) {
            // The release that ended a drag is no click on the row or header it began on.
            m_swallowRelease = false;
            m_pressed = nullptr;
            return true;
        }
        // An ordinary release only forgets the pressed widget and still reaches it as a click.
        if (watched == m_pressed)
            m_pressed = nullptr;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        // The mark check keeps drags from other processes out, even over widgets that accept
        // drops.
        const bool ours = m_dragging && e->mimeData()->data(DragFormat) == ownDragMark();
        if (ours && acceptsDrop(static_cast<QWidget *>(watched))) {
            e->setDropAction(m_drag.copies() ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        // Always returns true, so drag events never reach the targets' own handlers.
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        auto *target = static_cast<QWidget *>(watched);
        if (m_dragging && e->mimeData()->data(DragFormat) == ownDragMark() && acceptsDrop(target)) {
            // Only the target is recorded here; startDrag runs dropOn once exec has returned.
            m_dropTarget = target;
            e->setDropAction(m_drag.copies() ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tansy::mainwindow
