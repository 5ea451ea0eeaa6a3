// The screen-edge button: while another application is in front or the window is minimised,
// moving the pointer onto an enabled screen edge pops up a small borderless window with one
// button, "Clipboard", at the pointer; clicking it brings the main window back. It closes again
// when the pointer moves more than 100 twips away from it.
#pragma once

#include "mainwindow/Activation.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <memory>
#include <optional>

class QPushButton;
class QWidget;

namespace tansy::mainwindow {

struct EdgeOptions {
    bool top = false, bottom = false, left = false, right = false;
};
EdgeOptions edgeOptionsFromSettings();

// Where the edge button's window goes (its top-left, in pixels) for the pointer at `cursor`, or
// nothing when the pointer is on no enabled edge or too near a corner: along the top and bottom
// edges more than 1600 twips from the left and right screen edges, along the left and right
// edges more than 800 twips from the top and bottom. The later of top, bottom, left, right wins.
std::optional<QPoint> edgeButtonPlace(QPoint cursor, QSize screen, QSize button, const EdgeOptions &edges,
                                      double twipsPerPixel);
// Whether the pointer is on one of the screen's four edges.
bool onScreenEdge(QPoint cursor, QSize screen);
// Whether the pointer is more than 100 twips outside the button's window.
bool pointerLeftEdgeButton(QPoint cursor, const QRect &button, double twipsPerPixel);

class EdgeButton : public QObject {
    Q_OBJECT
public:
    static constexpr int WatchIntervalMs = 100;

    explicit EdgeButton(Activation &activation);
    ~EdgeButton() override;

    // The monitor switches the edge watch off at each tick and on again while another
    // application is in front or the window is minimised.
    void setWatch(bool on);
    bool shown() const;
    QWidget &form() { return *m_form; }
    QPushButton &button() { return *m_button; }

    // One tick of each watch.
    void watchTick();
    void offTick();

    QTimer edgeTimer;      // watches the pointer for an edge
    QTimer edgeOffTimer;   // watches the pointer leaving the shown button

private:
    void close();

    Activation &m_activation;
    std::unique_ptr<QWidget> m_form;
    QPushButton *m_button = nullptr;
};

}  // namespace tansy::mainwindow
