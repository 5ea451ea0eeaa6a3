// The area a line or curve drawing is drawn in: its point list drawn with the shape colours and
// pen, the current point marked; a right click adds a point (a line) or a segment (a curve), a
// left press takes the nearest point and dragging moves it, the arrow keys move it a pixel (Ctrl:
// the whole figure; Shift: the area's size), Enter and Backspace step through the points, B and
// R take a curve's control points. "Inspect Curve" hides the markers for a while, so the curve
// shows as it will be.
#pragma once

#include "graphic/Shapes.h"

#include <QTimer>
#include <QWidget>
#include <optional>

namespace tansy::graphic {

// The pixel an arrow key steps by; none for other keys.
std::optional<QPoint> arrowStep(int key);

class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget *parent);

    // Starts drawing `list` (a new drawing's, or an item's again) on an area of the standard size;
    // the last point is current.
    void start(const PointList &list, bool curves, const ShapeStyle &style);
    const PointList &points() const { return m_list; }
    bool curves() const { return m_curves; }
    ShapeStyle style;
    bool closed = false;     // "Closed Figure": lines are filled polygons
    bool showGrid = true;

    // The point the arrow keys and dragging move: figure and index in it.
    struct At {
        int figure = 0, index = 0;
        bool operator==(const At &) const = default;
    };
    At current() const { return m_current; }
    QPoint currentPoint() const;

    // A right click: a point (a line) or a segment ending there (a curve).
    void addAt(QPoint at);
    // Whether a point is on the blue or red marker of a curve's current segment (shown).
    bool onControlMarker(QPoint at) const;
    // A left press: the nearest point becomes current (a curve's only within reach of a marker).
    void takeNearest(QPoint at);
    void moveCurrentTo(QPoint at);
    // "Next Line" / "Next Figure": a new line or curve, its last point current.
    void nextFigure();
    bool canDeleteLastPoint() const;
    void deleteLastPoint();
    // Enter, Backspace: the next or previous point (a curve's on-curve points), wrapping round.
    void stepCurrent(int by);
    // The keys of the area; false for keys it does not take.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The drawing as the item shows it: no grid, no markers.
    QImage finishedPicture() const;

    // "Inspect Curve": the markers (and the current point's cross-hair) hidden for three seconds;
    // pressed again meanwhile, three seconds from then.
    static constexpr int InspectMilliseconds = 3000;
    void inspect();
    bool markersShown() const { return !m_inspectTimer.isActive(); }
    QTimer &inspectTimer() { return m_inspectTimer; }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint &point(At at) { return m_list.figures[size_t(at.figure)][size_t(at.index)]; }
    void clampCurrent();
    // A curve's current segment's first control point (the blue marker's); the red one follows.
    int firstControl() const;
    PointList m_list;
    bool m_curves = false;
    At m_current;
    QTimer m_inspectTimer;
};

}  // namespace tansy::graphic
