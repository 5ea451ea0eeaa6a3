#include "mainwindow/Navigation.h"

#include "startup/Environment.h"
#include "storage/Libraries.h"

namespace tansy::mainwindow {

void onControlPanelRelease(CommandButton *button, int position, DisplayState &state, QWidget *focusHolder,
                           std::function<void()> run)
{
    QObject::connect(button, &CommandButton::released, button,
                     [position, &state, focusHolder, run = std::move(run)](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                         state.MenuColumn = position;
                         if (mouse == Qt::LeftButton)
                             run();
                         focusHolder->setFocus();
                     });
}

Navigation::Navigation(WindowControls &controls, DisplayState &state, WindowDisplay &display, HelpPanel &help)
    : m_controls(controls), m_state(state), m_display(display), m_help(help)
{
    WindowControls &c = m_controls;
    QWidget *focus = c.focusHolder;
    for (int p = 0; p < 3; ++p) {
        onControlPanelRelease(c.renameGroupButton[p], p, m_state, focus, [this, p] { renameGroup(p); });
        onControlPanelRelease(c.orderButton[p], p, m_state, focus, [this, p] { toggleOrder(p); });
        onControlPanelRelease(c.selectGroupButton[p], p, m_state, focus, [this, p] { selectGroup(p); });
        onControlPanelRelease(c.nextEmptyGroupButton[p], p, m_state, focus, [this, p] { nextEmptyGroup(p); });
        onControlPanelRelease(c.recentGroupsButton[p], p, m_state, focus, [this, p] { recentGroups(p); });
        onControlPanelRelease(c.renameLibraryButton[p], p, m_state, focus, [this, p] { renameLibrary(p); });
        onControlPanelRelease(c.libraryButton[p], p, m_state, focus, [this, p] { selectLibrary(p); });
        // Left steps forward, right steps back.
        QObject::connect(c.nextGroupButton[p], &CommandButton::released, c.nextGroupButton[p],
                         [this, p, focus](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
                             m_state.MenuColumn = p;
                             if (mouse == Qt::LeftButton || mouse == Qt::RightButton)
                                 advanceGroup(p, mouse == Qt::LeftButton);
                             focus->setFocus();
                         });
    }
    onLeftRelease(c.favouriteSetButton, focus, [this] { toggleFavouriteSet(); });
    onLeftRelease(c.libraryButton[3], focus, [this] { selectLibrary(3); });
    onLeftRelease(c.backButton, focus, [this] { back(); });
    onLeftRelease(c.forwardButton, focus, [this] { forward(); });
    for (CommandButton *b : {c.favouritesButton, c.libraryButton[4]})
        QObject::connect(b, &CommandButton::released, b, [this, b, focus](Qt::MouseButton mouse, Qt::KeyboardModifiers) {
            if (mouse == Qt::LeftButton || mouse == Qt::RightButton) {
                if (b == m_controls.favouritesButton)
                    nextFavouriteSet(mouse == Qt::LeftButton);
                else
                    selectLibrary(4, mouse == Qt::LeftButton);
            }
            focus->setFocus();
        });
}

void Navigation::toggleOrder(int position)
{
    if (position < 0 || position > 2)
        return;
    const int16_t order = m_controls.orderButton[position]->text() == QObject::tr("A to Z") ? 1 : 0;
    const auto &set = m_state.session.displayed;
    storage::writeGroupClipOrder(env().dataFolder, set.library[position], set.group[position], order);
    if (order == 0)
        m_help.show(QObject::tr("Static"),
                    QObject::tr("Display clips in original positions.") + "\n" + QObject::tr("You can arrange clip positions by dragging."));
    else
        m_help.show(QObject::tr("A to Z"), QObject::tr("Display clips in alphabetic order."));
    m_display.Redisplay();
}

void Navigation::selectGroup(int) {}
void Navigation::recentGroups(int) {}
void Navigation::advanceGroup(int, bool) {}
void Navigation::nextEmptyGroup(int) {}
void Navigation::renameGroup(int) {}
void Navigation::selectLibrary(int, bool) {}
void Navigation::renameLibrary(int) {}
void Navigation::toggleFavouriteSet() {}
void Navigation::nextFavouriteSet(bool) {}
void Navigation::back() {}
void Navigation::forward() {}

}  // namespace tansy::mainwindow
