/*
 * Routes mouse moves from the window's labels to the hover logic. The constructor turns on mouse
 * tracking and installs this object as event filter on the row labels, the pasting-key and date
 * labels, the headers and the viewer widgets. It also records each row label's column and row in
 * m_rowOf. For a row move, hover either hands a Ctrl or Alt sweep to the Selection, clears the
 * viewer for an empty row, or calls showClip to load the clip and place the action buttons. The
 * highlight and the selection paint rows through the same closures built by rowLook.
 */
#include "mainwindow/RowHover.h"

#include "startup/Settings.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>

namespace tansy::mainwindow {

namespace {

// Without setAutoFillBackground a label does not paint its Window colour, so the new background
// would not show.
void paintLabel(QWidget *w, const QColor &back, const QColor &text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

Selection::RowLook rowLook(WindowControls &controls)
{
    Selection::RowLook look;
    // The closures capture controls by reference, so the WindowControls must outlive the highlight
    // and selection built from them.
    look.background = [&controls](int column, int row) { return controls.rows(column)[row]->palette().color(QPalette::Window); };
    look.paint = [&controls](int column, int row, const QColor &back, const QColor &text) {
        paintLabel(controls.rows(column)[row], back, text);
        // A history row is repainted together with its date label so the two look like one row.
        if (column == HistoryCode)
            paintLabel(controls.historyDates[row], back, text);
    };
    return look;
}

QColor systemColor(QPalette::ColorRole role) { return QApplication::palette().color(role); }

}  // namespace

RowHover::RowHover(QWidget &window, WindowControls &controls, const RowClips &clips,
                   paste::PasteEngine &engine, int keptAside)
    : m_window(window),
      m_controls(controls),
      m_clips(clips),
      m_highlight(rowLook(controls), systemColor(QPalette::Highlight), systemColor(QPalette::HighlightedText)),
      m_selection(rowLook(controls), systemColor(QPalette::Highlight), systemColor(QPalette::HighlightedText)),
      m_buttonPanel(controls, keptAside),
      m_actionButtons(window, controls, m_highlight, clips, engine)
{
    // m_rowOf is how eventFilter later learns which column and row a label stands for; columns 0
    // through HistoryCode are entered.
    for (int c = 0; c <= HistoryCode; ++c)
        for (int i = 0; i < RowCount; ++i) {
            ReleaseLabel *row = m_controls.rows(c)[i];
            row->setMouseTracking(true);
            row->installEventFilter(this);
            m_rowOf.insert(row, QPoint(c, i));
        }
    for (int i = 0; i < RowCount; ++i)
        for (QWidget *label : {static_cast<QWidget *>(m_controls.keyLabels[i]), static_cast<QWidget *>(m_controls.historyDates[i])}) {
            label->setMouseTracking(true);
            label->installEventFilter(this);
        }
    for (ReleaseLabel *header : m_controls.header) {
        header->setMouseTracking(true);
        header->installEventFilter(this);
    }
    // Mouse events of a text box arrive at its viewport, not at the box itself, so the viewport
    // gets the filter.
    for (QWidget *viewer : {static_cast<QWidget *>(m_controls.viewerFrame), m_controls.viewerText->viewport(),
                            static_cast<QWidget *>(m_controls.viewerPicture)}) {
        viewer->setMouseTracking(true);
        viewer->installEventFilter(this);
    }
}

bool RowHover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto it = m_rowOf.constFind(watched);
        if (it != m_rowOf.constEnd()) {
            const auto *m = static_cast<QMouseEvent *>(event);
            hover(it->x(), it->y(), m->buttons(), m->modifiers());
        } else if (std::find(m_controls.keyLabels.begin(), m_controls.keyLabels.end(), watched) != m_controls.keyLabels.end() ||
                   std::find(m_controls.historyDates.begin(), m_controls.historyDates.end(), watched) !=
                       m_controls.historyDates.end()) {
            m_actionButtons.hide();   // the pasting-key and date labels only show help
        } else if (std::find(m_controls.header.begin(), m_controls.header.end(), watched) != m_controls.header.end() &&
                   static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_actionButtons.hide();   // a header shows its help; the row is no longer hovered
            m_highlight.remove();
        }
    }
    // The main button panel comes into the viewer while the pointer is over it.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) &&
        (watched == m_controls.viewerFrame || watched == m_controls.viewerText->viewport() || watched == m_controls.viewerPicture))
        m_buttonPanel.enter(graphicEditorWaits);
    // The base result lets the event go on to its widget; this filter only observes.
    return QObject::eventFilter(watched, event);
}

void RowHover::hover(int column, int row, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(buttons);   // a drag from the row starts in the drag part of the window
    if (column < 0 || column > HistoryCode || row < 0 || row >= RowCount)
        return;
    const bool holds = m_clips.holdsClip(column, row);
    // Only Shift, Ctrl and Alt are kept, so other modifiers neither start a sweep nor block the
    // hover below.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    // Ctrl or Alt sweeps select and deselect rows of one column.
    if ((held == Qt::ControlModifier || held == Qt::AltModifier) && holds && !graphicEditorWaits && column != HistoryCode) {
        m_highlight.remove();
        m_selection.sweep(column, row, modifiers, holds, graphicEditorWaits);
        return;
    }
    // Any held modifier, or another move within the row already highlighted, changes nothing, so
    // repeated moves over one row do not reload the viewer.
    if (held != Qt::NoModifier || (holds && m_highlight.is(column, row)))
        return;
    m_actionButtons.hide();

    if (!holds) {
        m_controls.viewerPicture->hide();
        // When is(column, -1) holds, the move returns here; otherwise the text is cleared and
        // setEmpty marks the column.
        if (m_highlight.is(column, -1))
            return;
        m_controls.viewerText->clear();
        m_highlight.setEmpty(column);
        return;
    }
    // The clip is shown before the row is highlighted; later moves over a highlighted, filled row
    // stop at the m_highlight.is test above.
    showClip(column, row);
    m_highlight.highlight(column, row);
}

void RowHover::showClip(int column, int row)
{
    // The clip comes into the viewer in place of the main button panel.
    m_buttonPanel.putAside();
    QPlainTextEdit *text = m_controls.viewerText;
    QLabel *picture = m_controls.viewerPicture;
    picture->hide();

    const storage::ClipPaths paths = m_clips.paths(column, row);
    ViewerSource source;
    source.preview = paths.thumbnail;
    source.data = paths.data;
    // groupRow is true only for the three group positions, columns 0 to 2.
    source.groupRow = column < 3;
    // The full text is read when the setting asks for it outside the compact display, or when a
    // Find Text hit waits for the right column or the history, so the match can be looked for in
    // the whole text.
    source.fullText = (settings().FullTextViewer != 0 && !settings().CompactDisplay) ||
                      ((column == RightColumn || column == HistoryCode) && !pendingFindText.isEmpty());
    const ViewerContent content = viewerContent(source);

    // A picture takes precedence: the text box is emptied and the image is scaled to fit the label
    // with its aspect ratio kept. The function returns before any action buttons are placed.
    if (!content.picture.isNull()) {
        text->clear();
        const QSize size = fittedSize(content.picture.size(), picture->size());
        picture->setPixmap(QPixmap::fromImage(content.picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        picture->show();
        picture->raise();
        return;
    }
    text->setPlainText(content.text);
    // Focus moves only while the window is active, and for the Clipboard column only when its full
    // text was read.
    if (m_window.isActiveWindow() && (column != ClipboardCode || content.fullTextRead))
        text->setFocus();
    // Looked for in the box's own text, whose positions the cursor counts (a CR LF is one
    // line break there).
    if (const auto hit = pendingFindSpan(text->toPlainText(), pendingFindText)) {
        // Setting the anchor at the start and then moving with KeepAnchor selects exactly the hit.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(int(hit->start));
        cursor.setPosition(int(hit->start + hit->length), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
    }
    // The search text is cleared even when nothing matched, so it applies only to the next clip
    // shown as text.
    pendingFindText.clear();
    // Group rows pass the viewer text to the buttons and other columns pass the preview text;
    // nothing is placed while the graphic editor waits.
    if (!graphicEditorWaits)
        m_actionButtons.place(column, row, column < 3 ? content.text : content.previewText);
}

void RowHover::clearHoverAndSelection()
{
    m_highlight.remove();
    m_selection.clear();
}

void RowHover::clearAll()
{
    clearHoverAndSelection();
    m_actionButtons.hide();
}

}  // namespace tansy::mainwindow
