// "Save as File" as a transparent GIF: the flattened drawing shows alone on the canvas, framed,
// with "Please click on the color to be transparent."; the clicked pixel's colour becomes the
// GIF's transparent colour. A click beside the picture or Esc ends it without writing.
#include "graphic/EditPic.h"
#include "graphic/ToolButtons.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tansy::graphic {

namespace {

class ExportPickOverlay : public QWidget {
public:
    explicit ExportPickOverlay(EditPic &editor) : QWidget(&editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("ExportPick"));
        setAccessibleName(QStringLiteral("The picture to be saved"));
        setCursor(Qt::CrossCursor);
    }
    void show(const QPixmap &shown, const QRect &at, const QColor &ground)
    {
        m_shown = shown;
        m_at = at;
        m_ground = ground;
        setGeometry(m_editor.rect());
        QWidget::show();
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_ground);
        p.drawPixmap(m_at.topLeft(), m_shown);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_at.adjusted(-1, -1, 0, 0));
    }
    void mousePressEvent(QMouseEvent *event) override { m_editor.finishExportPick(event->position().toPoint()); }

private:
    EditPic &m_editor;
    QPixmap m_shown;
    QRect m_at;
    QColor m_ground;
};

}  // namespace

void EditPic::buildExportPick()
{
    exportPickOverlay = new ExportPickOverlay(*this);
    exportPickOverlay->hide();
}

void EditPic::startExportPick(const QImage &picture, const QString &path)
{
    // Shown where the items stand, at their shown size.
    QPoint origin;
    const QImage shown = m_drawing.flatten(false, &origin);
    if (shown.isNull())
        return;
    m_exportPick = ExportPick{picture, QRect(origin, shown.size()), path};
    putFramesAway({graphicFrame, textFrame, selectedFrame, saveFrame, addFrame, blockFrame, shapeFrame}, true);
    static_cast<ExportPickOverlay *>(exportPickOverlay)->show(QPixmap::fromImage(shown), m_exportPick->shown, fromBgr(m_drawing.background));
    placePickNotice(QStringLiteral("Please click on the color to be transparent."), m_exportPick->shown);
    exportPickOverlay->setFocus();
}

void EditPic::finishExportPick(QPoint pixels)
{
    if (!m_exportPick)
        return;
    if (!m_exportPick->shown.contains(pixels)) {
        cancelExportPick();
        return;
    }
    // The pixel of the picture as written under the click; the GIF keys its top-left colour.
    QImage picture = m_exportPick->picture;
    const QRect &shown = m_exportPick->shown;
    const QPoint at(std::clamp((pixels.x() - shown.x()) * picture.width() / shown.width(), 0, picture.width() - 1),
                    std::clamp((pixels.y() - shown.y()) * picture.height() / shown.height(), 0, picture.height() - 1));
    picture.setPixel(0, 0, picture.pixel(at));
    const QString path = m_exportPick->path;
    cancelExportPick();
    const QString problem = exportPicture(picture, path, ExportType::TransparentGif);
    if (!problem.isEmpty())
        m_questions->warn(problem);
}

void EditPic::cancelExportPick()
{
    if (!m_exportPick)
        return;
    m_exportPick.reset();
    exportPickOverlay->hide();
    pickNotice->hide();
    putFramesAway({graphicFrame, textFrame, selectedFrame, saveFrame, addFrame, blockFrame, shapeFrame}, false);
    ShowIt();   // the frames of the selected item again
    refreshCanvas();
}

}  // namespace tansy::graphic
