/*
 * Pops up a small always-on-top "Clipboard" button at the pointer when it reaches an enabled
 * screen edge, and hides it when the pointer moves away or the button is clicked. edgeTimer polls
 * the pointer through the platform layer every WatchIntervalMs. When it finds the pointer on an
 * edge, it stops, and if edgeButtonPlace gives a place it shows the form and starts edgeOffTimer,
 * which polls until pointerLeftEdgeButton reports the pointer gone. The free functions take all
 * their inputs as arguments and do the pixel and twips arithmetic.
 */
#include "mainwindow/EdgeButton.h"

#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace tansy::mainwindow {

namespace {
constexpr int CornerMarginTopBottomTwips = 1600;
constexpr int CornerMarginLeftRightTwips = 800;
constexpr int LeaveDistanceTwips = 100;
constexpr int ButtonWidthTwips = 1200, ButtonHeightTwips = 375;
}  // namespace

EdgeOptions edgeOptionsFromSettings()
{
    const Settings &s = settings();
    // An edge is enabled only by a setting of exactly 1.
    return {s.EdgeTop == 1, s.EdgeBottom == 1, s.EdgeLeft == 1, s.EdgeRight == 1};
}

bool onScreenEdge(QPoint cursor, QSize screen)
{
    // The edges are the outermost pixels: x of 0 or width - 1, y of 0 or height - 1.
    return cursor.x() == 0 || cursor.y() == 0 || cursor.x() == screen.width() - 1 || cursor.y() == screen.height() - 1;
}

std::optional<QPoint> edgeButtonPlace(QPoint cursor, QSize screen, QSize button, const EdgeOptions &edges,
                                      double twipsPerPixel)
{
    if (!onScreenEdge(cursor, screen))
        return std::nullopt;
    // The corner margins are in twips, so the cursor and screen are converted. At 15 twips per
    // pixel, 1600 twips is about 107 pixels and 800 twips about 53.
    const double x = cursor.x() * twipsPerPixel, y = cursor.y() * twipsPerPixel;
    const double width = screen.width() * twipsPerPixel, height = screen.height() * twipsPerPixel;
    const bool clearOfSideCorners = x > CornerMarginTopBottomTwips && x < width - CornerMarginTopBottomTwips;
    const bool clearOfTopCorners = y > CornerMarginLeftRightTwips && y < height - CornerMarginLeftRightTwips;
    std::optional<QPoint> place;
    if (cursor.y() == 0 && edges.top && clearOfSideCorners)
        place = QPoint(cursor.x() - button.width() / 2, 0);
    if (cursor.y() == screen.height() - 1 && edges.bottom && clearOfSideCorners)
        place = QPoint(cursor.x() - button.width() / 2, screen.height() - button.height());
    if (cursor.x() == 0 && edges.left && clearOfTopCorners)
        place = QPoint(0, cursor.y() - button.height() / 2);
    if (cursor.x() == screen.width() - 1 && edges.right && clearOfTopCorners)
        place = QPoint(screen.width() - button.width(), cursor.y() - button.height() / 2);
    // Kept on the screen. std::max(0, …) keeps the upper bound from going negative when the button
    // is larger than the screen.
    if (place)
        place = QPoint(std::clamp(place->x(), 0, std::max(0, screen.width() - button.width())),
                       std::clamp(place->y(), 0, std::max(0, screen.height() - button.height())));
    return place;
}

bool pointerLeftEdgeButton(QPoint cursor, const QRect &button, double twipsPerPixel)
{
    // 100 twips as pixels, about 6.7 at 15 twips per pixel. The button's box grows by this on
    // every side.
    const double margin = LeaveDistanceTwips / twipsPerPixel;
    const double left = button.x() - margin, top = button.y() - margin;
    const double right = button.x() + button.width() + margin, bottom = button.y() + button.height() + margin;
    return cursor.x() < left || cursor.x() > right || cursor.y() < top || cursor.y() > bottom;
}

EdgeButton::EdgeButton(Activation &activation) : m_activation(activation), m_form(std::make_unique<QWidget>())
{
    m_form->setObjectName(QStringLiteral("EdgeForm"));
    m_form->setWindowTitle(QStringLiteral("Clipboard"));
    // A borderless window over everything that never takes the focus from the application in front.
    m_form->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_form->setAttribute(Qt::WA_ShowWithoutActivating);
    // Falls back to 15 twips per pixel when the environment gives none, so the division below
    // never divides by zero.
    const double tpp = env().twipsPerPixel > 0 ? env().twipsPerPixel : 15;
    // At 15 twips per pixel this is 80 by 25 pixels.
    m_form->setFixedSize(int(ButtonWidthTwips / tpp), int(ButtonHeightTwips / tpp));
    m_button = new QPushButton(QStringLiteral("Clipboard"), m_form.get());
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setGeometry(m_form->rect());
    // The button window closes before the main window is brought forward.
    connect(m_button, &QPushButton::clicked, this, [this] {
        close();
        m_activation.bringForward();
    });
    edgeTimer.setInterval(WatchIntervalMs);
    connect(&edgeTimer, &QTimer::timeout, this, &EdgeButton::watchTick);
    edgeOffTimer.setInterval(WatchIntervalMs);
    connect(&edgeOffTimer, &QTimer::timeout, this, &EdgeButton::offTick);
}

EdgeButton::~EdgeButton() = default;

void EdgeButton::setWatch(bool on)
{
    // With every edge switched off there is nothing to watch for: the pointer is not asked for
    // ten times a second while the user works in another application.
    const EdgeOptions edges = edgeOptionsFromSettings();
    // The watch is stopped when it is switched off, and also when no edge is enabled.
    if (on && (edges.top || edges.bottom || edges.left || edges.right))
        edgeTimer.start();
    else
        edgeTimer.stop();
}

bool EdgeButton::shown() const { return m_form->isVisible(); }

void EdgeButton::watchTick()
{
    auto &windows = *platform::current().windows;
    const QPoint cursor = windows.cursorPos();
    const QSize screen = windows.screenSize();
    if (!onScreenEdge(cursor, screen))
        return;
    // Stopped as soon as the pointer is on any edge, even when no place follows (a disabled edge
    // or a corner). Only setWatch starts it again.
    edgeTimer.stop();
    const auto place = edgeButtonPlace(cursor, screen, m_form->size(), edgeOptionsFromSettings(), env().twipsPerPixel);
    if (!place)
        return;
    m_form->move(*place);
    m_form->show();
    m_form->raise();
    // From here on, only edgeOffTimer runs until close.
    edgeOffTimer.start();
}

void EdgeButton::offTick()
{
    // Measured against frameGeometry, the window's outer box on screen.
    if (pointerLeftEdgeButton(platform::current().windows->cursorPos(), m_form->frameGeometry(), env().twipsPerPixel))
        close();
}

void EdgeButton::close()
{
    // Stopping the off watch here means a click and a pointer leaving both end it.
    edgeOffTimer.stop();
    m_form->hide();
}

}  // namespace tansy::mainwindow
