// The drawing editor's crop mode: the four crop lines over the screen round the selected
// picture, dragged by a press anywhere outside the crop rectangle (or moved a pixel by the
// arrow keys), and the " Crop" frame with the lines' colour, the crop size, "Crop" and "Cancel".
#include "graphic/DrawingArea.h"
#include "graphic/EditPic.h"
#include "graphic/ImageOps.h"
#include "graphic/ToolButtons.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tansy::graphic {

namespace {

// The lines' colour, kept for the program run: red at the start, black or yellow.
QColor &cropColor()
{
    // The colour is a static local, so it lasts through later crops of the same run. It is
    // returned by reference so the colour buttons can assign it and the overlay can paint with it.
    static QColor color = Qt::red;
    return color;
}

Qt::CursorShape zoneCursor(unsigned zone)
{
    // Example: Top|Left (zone 5) and Bottom|Right get the "\" diagonal, while Top|Right (zone 9)
    // and Bottom|Left get the "/" one.
    const bool across = zone & (CropLines::Top | CropLines::Bottom), down = zone & (CropLines::Left | CropLines::Right);
    if (across && down)
        return ((zone & CropLines::Top) != 0) == ((zone & CropLines::Left) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    return across ? Qt::SizeVerCursor : down ? Qt::SizeHorCursor : Qt::ArrowCursor;
}

// Covers the editor while cropping: paints the lines and drags them.
class CropOverlay : public QWidget {
public:
    CropOverlay(EditPic &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
    {
        setObjectName(QStringLiteral("CropOverlay"));
        // Mouse tracking sends moves with no button pressed here, so the cursor can change over
        // the bars.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const std::optional<CropLines> &c = m_editor.cropLines();
        // When there are no crop lines, nothing is painted.
        if (!c)
            return;
        QPainter p(this);
        // Each bar runs across the whole overlay. top and bottom are the bars' top edges, and left
        // and right their left edges.
        p.fillRect(QRect(0, c->top, width(), c->thickness), cropColor());
        p.fillRect(QRect(0, c->bottom, width(), c->thickness), cropColor());
        p.fillRect(QRect(c->left, 0, c->thickness, height()), cropColor());
        p.fillRect(QRect(c->right, 0, c->thickness, height()), cropColor());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_last = event->position().toPoint();
        // The zone is fixed at the press and kept for the whole drag, even when the pointer
        // crosses into another zone. With no lines it is 0, and nothing moves.
        m_zone = m_editor.cropLines() ? m_editor.cropLines()->zoneAt(m_last) : 0;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        if (!(event->buttons() & Qt::LeftButton)) {
            setCursor(zoneCursor(m_editor.cropLines() ? m_editor.cropLines()->zoneAt(at) : 0));
            return;
        }
        // m_last moves on even when a bar was held at a limit. The pointer's travel past the limit
        // is lost, and the bar moves back as soon as the pointer turns.
        m_editor.moveCropLines(m_zone, at - m_last);
        m_last = at;
    }

private:
    EditPic &m_editor;
    QPoint m_last;
    unsigned m_zone = 0;
};

}  // namespace

void EditPic::buildCropFrame()
{
    // The overlay and the frame are built hidden; startCrop shows them.
    cropOverlay = new CropOverlay(*this, this);
    cropOverlay->hide();
    cropFrame = new ToolFrame(QStringLiteral(" Crop"), this);
    auto *grid = new QGridLayout(cropFrame->body());
    const struct {
        const char *name, *accessibleName;
        QColor color;
    } colours[] = {{"CropRed", "Red lines", Qt::red}, {"CropBlack", "Black lines", Qt::black}, {"CropYellow", "Yellow lines", Qt::yellow}};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = toolButton(QString(), cropFrame->body(), QString::fromLatin1(colours[i].name));
        b->setAccessibleName(QString::fromLatin1(colours[i].accessibleName));
        b->setCheckable(true);
        // Auto-exclusive checkable buttons in one parent act as radio buttons. The one matching
        // the kept colour starts checked.
        b->setAutoExclusive(true);
        b->setChecked(colours[i].color == cropColor());
        b->setFixedSize(22, 22);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:checked { border: 3px solid gray; }")
                             .arg(colours[i].color.name()));
        // The colour is captured by value. Assigning it through cropColor changes the lines for
        // this crop and for later ones.
        connect(b, &QPushButton::clicked, this, [this, color = colours[i].color] {
            cropColor() = color;
            cropOverlay->update();
        });
        grid->addWidget(b, 0, i);
    }
    cropSize = new QLabel(cropFrame->body());
    cropSize->setObjectName(QStringLiteral("ShowCropSize"));
    // The minimum width fits the widest expected size text, so the frame does not change width as
    // the numbers change.
    cropSize->setMinimumWidth(cropSize->fontMetrics().horizontalAdvance(QStringLiteral(" 00000 by 00000 pixels")));
    grid->addWidget(cropSize, 1, 0, 1, 3);
    QPushButton *doCrop = toolButton(QStringLiteral("Crop"), cropFrame->body(), QStringLiteral("DoCrop"));
    QPushButton *cancel = toolButton(QStringLiteral("Cancel"), cropFrame->body(), QStringLiteral("CancelCrop"));
    connect(doCrop, &QPushButton::clicked, this, &EditPic::applyCrop);
    connect(cancel, &QPushButton::clicked, this, &EditPic::cancelCrop);
    grid->addWidget(doCrop, 2, 0, 1, 3);
    grid->addWidget(cancel, 3, 0, 1, 3);
    // The frame is sized before it is hidden, so startCrop can use its width to place it.
    cropFrame->adjustSize();
    cropFrame->hide();
}

void EditPic::startCrop()
{
    const int slot = m_drawing.selectedItem;
    // Only a live, non-text selected item can be cropped; otherwise this does nothing.
    if (!m_drawing.isLive(slot) || m_drawing.items[size_t(slot)].isText())
        return;
    // The selection list is dropped, but selectedItem, which applyCrop reads, is kept.
    m_drawing.clearSelection();
    // Bars are 60 twips thick in pixels: at 15 twips per pixel, Rounded(4.0) gives 4. size() is
    // the editor's own size.
    m_cropLines = CropLines::around(m_drawing.pixelRect(slot), size(), std::max(1, Rounded(60 / twipsPerPixel())));
    if (!m_cropLines)
        return;   // the item is beyond the screen's edges: the lines cannot frame it
    // The other frames are put away while cropping; cancelCrop brings them back by passing false.
    putFramesAway({graphicFrame, saveFrame, addFrame, blockFrame, shapeFrame}, true);
    cropOverlay->setGeometry(rect());
    cropOverlay->show();
    cropOverlay->raise();
    // Example: an item at (100,50) of 200×100, with 4-pixel bars on an 800×600 editor, gets top
    // 46, bottom 150, left 96 and right 300. The crop rectangle starts as the whole item, and the
    // label reads " 200 by 100 pixels".
    moveCropLines(CropLines::None, QPoint());   // shows the size
    // The frame goes at the top right, 60 twips in from the right and top edges.
    cropFrame->move(width() - cropFrame->width() - Rounded(60 / twipsPerPixel()), Rounded(60 / twipsPerPixel()));
    cropFrame->show();
    cropFrame->raise();
    cropOverlay->setFocus();
    refreshCanvas();
}

void EditPic::moveCropLines(unsigned zone, QPoint by)
{
    if (!m_cropLines)
        return;
    // The size text is written even when no bar moved, which is what lets startCrop show it with a
    // zero move.
    m_cropLines->move(zone, by);
    const QRect r = m_cropLines->cropRect();
    cropSize->setText(QStringLiteral(" %1 by %2 pixels").arg(r.width()).arg(r.height()));
    cropOverlay->update();
}

bool EditPic::cropKey(int key)
{
    if (key == Qt::Key_Escape) {
        cancelCrop();
        return true;
    }
    // The key is consumed (true) for Escape and the arrows. Any other key returns false.
    const std::optional<QPoint> step = arrowStep(key);
    if (!step)
        return false;
    const QPoint by = *step;
    // The pointer moves a pixel, dragging the lines of its zone.
    const QPoint at = cropOverlay->mapFromGlobal(QCursor::pos());
    // The bars moved are those of the zone under the pointer. Inside the crop rectangle the zone
    // is None: only the pointer moves.
    moveCropLines(m_cropLines->zoneAt(at), by);
    QCursor::setPos(QCursor::pos() + by);
    return true;
}

void EditPic::applyCrop()
{
    if (!m_cropLines)
        return;
    // The rectangle and the slot are read first, because cancelCrop resets the lines.
    const QRect r = m_cropLines->cropRect();
    const int slot = m_drawing.selectedItem;
    cancelCrop();
    operationDone(crop(m_drawing, slot, r));
}

void EditPic::cancelCrop()
{
    // This returns at once when not cropping.
    if (!m_cropLines)
        return;
    m_cropLines.reset();
    cropOverlay->hide();
    cropFrame->hide();
    putFramesAway({graphicFrame, saveFrame, addFrame, blockFrame, shapeFrame}, false);
    ShowIt();   // shows the frames of the selected item again
    refreshCanvas();
}

}  // namespace tansy::graphic
