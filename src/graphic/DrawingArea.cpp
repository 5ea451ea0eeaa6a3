/*
 * Keeps a line or curve drawing's point list and a current point, draws them, and turns mouse
 * presses, drags and keys into edits of that list. A curve figure holds its start point followed
 * by triples of two control points and one on-curve point, so on-curve points sit at indices
 * divisible by three. firstControl, the markers, stepCurrent and deleteLastPoint all rely on that
 * layout. start sets the list and the current point that the other methods index through
 * m_current. Edits after start emit changed(); taking or stepping to a point only repaints, and a
 * running inspect timer hides the markers in paintEvent.
 */
#include "graphic/DrawingArea.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace tansy::graphic {

namespace {

// How near a press must be to a curve's marker to take it (|dx| + |dy|, pixels).
constexpr int MarkerReach = 8;
// A new segment's control points hang this far below their on-curve points.
constexpr int ControlDrop = 25;

}  // namespace

// Maps the four arrow keys to one-pixel steps in widget coordinates, where y grows downwards, so
// Up is (0, -1); handleKey uses the step both to move points and, with Shift, to resize the area.
std::optional<QPoint> arrowStep(int key)
{
    switch (key) {
    case Qt::Key_Left: return QPoint(-1, 0);
    case Qt::Key_Right: return QPoint(1, 0);
    case Qt::Key_Up: return QPoint(0, -1);
    case Qt::Key_Down: return QPoint(0, 1);
    default: return std::nullopt;
    }
}

DrawingArea::DrawingArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawingArea"));
    setAccessibleName(QStringLiteral("Drawing area"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(DrawingAreaSize);
    setCursor(Qt::CrossCursor);
    // Single-shot, so the markers come back once the interval runs out; the timeout only repaints,
    // because markersShown reads the timer's activity directly.
    m_inspectTimer.setSingleShot(true);
    m_inspectTimer.setInterval(InspectMilliseconds);
    connect(&m_inspectTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DrawingArea::inspect()
{
    // start restarts a running timer, so pressing again gives a full interval from now; the
    // repaint hides the markers at once rather than at the next event.
    m_inspectTimer.start();
    update();
}

void DrawingArea::start(const PointList &list, bool curves, const ShapeStyle &shapeStyle)
{
    // The area goes back to the standard size each time, undoing any Shift+arrow resizing left
    // from an earlier drawing.
    setFixedSize(DrawingAreaSize);
    m_list = list;
    m_curves = curves;
    style = shapeStyle;
    closed = false;
    showGrid = true;
    // An inspect still running from the last drawing is cancelled, so the new drawing starts with
    // its markers shown.
    m_inspectTimer.stop();
    // A list with no figures or no points is replaced by a new line or curve drawing before the
    // last figure's last point is taken as current.
    if (m_list.figures.empty() || m_list.pointCount() == 0)
        m_list = curves ? newCurveDrawing() : newLineDrawing();
    m_current = {int(m_list.figures.size()) - 1, int(m_list.figures.back().size()) - 1};
    update();
}

QPoint DrawingArea::currentPoint() const { return m_list.figures[size_t(m_current.figure)][size_t(m_current.index)]; }

// Pulls m_current back into range after points or figures are removed: first the figure, then the
// index within that figure, so index 6 in a figure cut down to 4 points becomes 3.
void DrawingArea::clampCurrent()
{
    m_current.figure = std::clamp(m_current.figure, 0, int(m_list.figures.size()) - 1);
    m_current.index = std::clamp(m_current.index, 0, int(m_list.figures[size_t(m_current.figure)].size()) - 1);
}

int DrawingArea::firstControl() const
{
    // The segment the current point belongs to: the one ending at it (or at the next on-curve
    // point after a control point); at the curve's start, the first segment.
    const int end = (m_current.index + 2) / 3 * 3;
    // Worked through: index 4 (a control point) gives end 6 and first control 4; index 3 gives end
    // 3 and first control 1; index 0 gives end 0, which maps to the first segment's control point
    // 1.
    return end == 0 ? 1 : end - 2;
}

void DrawingArea::addAt(QPoint at)
{
    std::vector<QPoint> &figure = m_list.figures.back();
    if (m_curves) {
        const QPoint previousEnd = figure.back();
        // Adds two control points, each ControlDrop pixels below the previous end and below the
        // new end, then the new end itself, which keeps the start-plus-triples layout; from
        // (10,10) to (50,40) this adds (10,35), (50,65) and (50,40).
        figure.insert(figure.end(), {previousEnd + QPoint(0, ControlDrop), at + QPoint(0, ControlDrop), at});
    } else {
        figure.push_back(at);
    }
    // The new point (for a curve, the new segment's end) becomes current in the last figure, which
    // is where right clicks always add.
    m_current = {int(m_list.figures.size()) - 1, int(figure.size()) - 1};
    update();
    emit changed();
}

bool DrawingArea::onControlMarker(QPoint at) const
{
    // Lines have no control markers, and markers hidden by inspect cannot be hit.
    if (!m_curves || !markersShown())
        return false;
    const std::vector<QPoint> &figure = m_list.figures[size_t(m_current.figure)];
    const int first = firstControl();
    // Only the current segment's two control points are tested, with the same Manhattan reach as
    // takeNearest; the size check covers a figure whose segment is incomplete.
    for (int i : {first, first + 1})
        if (i < int(figure.size()) && (figure[size_t(i)] - at).manhattanLength() <= MarkerReach)
            return true;
    return false;
}

void DrawingArea::takeNearest(QPoint at)
{
    int best = -1;
    At nearest;
    // Every point of every figure is scanned, control points included; the strict < keeps the
    // first point found when distances are equal.
    for (int f = 0; f < int(m_list.figures.size()); ++f)
        for (int i = 0; i < int(m_list.figures[size_t(f)].size()); ++i) {
            const QPoint d = m_list.figures[size_t(f)][size_t(i)] - at;
            const int distance = std::abs(d.x()) + std::abs(d.y());
            if (best < 0 || distance < best) {   // ties: the lowest point number
                best = distance;
                nearest = {f, i};
            }
        }
    // With no points, m_current is left unchanged; for curves, a press farther than MarkerReach
    // from every point also changes nothing, while lines take the nearest point at any distance.
    if (best < 0 || (m_curves && best > MarkerReach))
        return;
    m_current = nearest;
    update();
}

void DrawingArea::moveCurrentTo(QPoint at)
{
    // Moving to the same spot neither repaints nor emits changed(), so a drag that has not moved
    // reports no edit.
    if (point(m_current) == at)
        return;
    point(m_current) = at;
    update();
    emit changed();
}

void DrawingArea::nextFigure()
{
    // The new figure's last point becomes current, so further right clicks and arrow keys work on
    // it.
    m_list.figures.push_back(m_curves ? nextCurve() : nextLine());
    m_current = {int(m_list.figures.size()) - 1, int(m_list.figures.back().size()) - 1};
    update();
    emit changed();
}

bool DrawingArea::canDeleteLastPoint() const { return m_list.pointCount() >= (m_curves ? 5 : 3); }

void DrawingArea::deleteLastPoint()
{
    if (!canDeleteLastPoint())
        return;
    std::vector<QPoint> &last = m_list.figures.back();
    const size_t whole = m_curves ? 4 : 2;   // a figure this short goes entirely
    // A curve figure of up to four points (its start and one segment) or a line of up to two is
    // removed whole; a longer one loses its last segment's three points or its last point, so a
    // seven-point curve keeps four.
    if (last.size() <= whole)
        m_list.figures.pop_back();
    else
        last.resize(last.size() - (m_curves ? 3 : 1));
    // The current point may have been among those removed, so it is pulled back into the remaining
    // points.
    clampCurrent();
    update();
    emit changed();
}

void DrawingArea::stepCurrent(int by)
{
    // The points in order; a curve's on-curve points only (the start and every third).
    std::vector<At> order;
    for (int f = 0; f < int(m_list.figures.size()); ++f)
        for (int i = 0; i < int(m_list.figures[size_t(f)].size()); ++i)
            if (!m_curves || i % 3 == 0)
                order.push_back({f, i});
    if (order.empty())
        return;
    // A current point missing from the order, such as a curve control point taken with B or R,
    // steps from the first point.
    auto at = std::find(order.begin(), order.end(), m_current);
    const int here = at == order.end() ? 0 : int(at - order.begin());
    const int n = int(order.size());
    // The double modulo wraps negative steps: with 5 points, Backspace from position 0 gives (-1 %
    // 5 + 5) % 5 = 4, the last point.
    m_current = order[size_t(((here + by) % n + n) % n)];
    update();
}

bool DrawingArea::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) {
        stepCurrent(key == Qt::Key_Backspace ? -1 : 1);
        return true;
    }
    if (m_curves && (key == Qt::Key_B || key == Qt::Key_R)) {
        // The control point under the blue (first) or red (second) marker of the current segment.
        const int first = firstControl();
        const int index = first + (key == Qt::Key_R ? 1 : 0);
        // If the segment lacks that control point, the current point stays as it is; B and R are
        // still reported as handled.
        if (index < int(m_list.figures[size_t(m_current.figure)].size())) {
            m_current.index = index;
            update();
        }
        return true;
    }
    const std::optional<QPoint> arrow = arrowStep(key);
    if (!arrow)
        return false;
    const QPoint step = *arrow;
    if (modifiers & Qt::ShiftModifier) {
        // The area 2 pixels smaller or larger, keeping its centre, within 20 pixels and the screen
        // less 20.
        const QSize screen = parentWidget() ? parentWidget()->size() : QSize(LargestItemPixels, LargestItemPixels);
        // A 400x300 area becomes 402x300 with Shift+Right and 400x298 with Shift+Up; the upper
        // bound is kept at no less than 20, so a tiny parent cannot push it below the lower bound.
        const QSize wanted = (size() + QSize(step.x() * 2, step.y() * 2))
                                 .expandedTo(QSize(20, 20))
                                 .boundedTo((screen - QSize(20, 20)).expandedTo(QSize(20, 20)));
        // The centre is read before resizing so the area can be moved back around it afterwards.
        const QPoint centre = geometry().center();
        setFixedSize(wanted);
        move(centre - QPoint(wanted.width() / 2, wanted.height() / 2));
        update();
        emit changed();
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        // The whole line, figure or curve of the current point.
        for (QPoint &p : m_list.figures[size_t(m_current.figure)])
            p += step;
        update();
        emit changed();
    } else {
        moveCurrentTo(currentPoint() + step);
    }
    return true;
}

// Uses the same drawFigures call as paintEvent but without the grid; the closed fill applies only
// to lines.
QImage DrawingArea::finishedPicture() const { return drawFigures(m_list, m_curves, closed && !m_curves, size(), style, false); }

void DrawingArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The figures are redrawn into an image on every paint, with the grid when showGrid is set;
    // the black frame is inset by a pixel so its right and bottom edges fall inside the widget.
    p.drawImage(0, 0, drawFigures(m_list, m_curves, closed && !m_curves, size(), style, showGrid));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!markersShown())
        return;
    // Markers: a curve's on-curve points and its current segment's control points; the current
    // point's cross-hair.
    if (m_curves) {
        const std::vector<QPoint> &figure = m_list.figures[size_t(m_current.figure)];
        // Every third point of the current figure is on-curve and gets a 7-pixel grey square
        // centred on it (offset by 3).
        for (int i = 0; i < int(figure.size()); i += 3)
            p.fillRect(QRect(figure[size_t(i)] - QPoint(3, 3), QSize(7, 7)), Qt::darkGray);
        const int first = firstControl();
        // The blue and red markers are drawn only when both control points of the segment exist.
        if (first + 1 < int(figure.size())) {
            p.fillRect(QRect(figure[size_t(first)] - QPoint(3, 3), QSize(7, 7)), Qt::blue);
            p.fillRect(QRect(figure[size_t(first + 1)] - QPoint(3, 3), QSize(7, 7)), Qt::red);
        }
    }
    const QPoint c = currentPoint();
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(c - QPoint(8, 0), c + QPoint(8, 0));
    p.drawLine(c - QPoint(0, 8), c + QPoint(0, 8));
}

void DrawingArea::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken on any press, so later key presses reach this widget.
    setFocus();
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        addAt(at);
    else if (event->button() == Qt::LeftButton)
        takeNearest(at);
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    // Only drags with the left button held make edits; a right-button drag does nothing beyond the
    // point its click added.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (event->modifiers() & Qt::ControlModifier) {
        // With Ctrl, the whole current figure shifts by the cursor's offset from the current
        // point, which keeps the current point under the cursor.
        const QPoint by = at - currentPoint();
        for (QPoint &p : m_list.figures[size_t(m_current.figure)])
            p += by;
        update();
        emit changed();
    } else {
        moveCurrentTo(at);
    }
}

}  // namespace tansy::graphic
