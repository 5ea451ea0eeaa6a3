/*
 * Places the column panels when the Clipboard column is shown or hidden. Both show() and hide()
 * first clear the hover state and return the three group panels to their own left edges. show()
 * then lays the Clipboard panel behind the group at ClipboardPosition and hides that group's
 * panel, while hide() hides the Clipboard panel. Both then move the pasting keys if their column
 * has to change, save ClipboardShown and place the warnings.
 */
#include "mainwindow/ClipboardPlacement.h"

#include "mainwindow/Layout.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QFrame>
#include <algorithm>
#include <cmath>

namespace tansy::mainwindow {

namespace {
// Converts a reference measure in twips to pixels at the current scale: twips times the scale
// factor, divided by twips per pixel, then rounded. With a factor of 1 and 15 twips per pixel, 960
// twips gives 64 pixels.
int scaledPixels(int twips)
{
    const double f = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel);
    return int(std::lround(twips * f / env().twipsPerPixel));
}
}  // namespace

ClipboardPlacement::ClipboardPlacement(WindowControls &controls, DisplayState &state, PastingKeys &keys, RowHover &hover)
    : m_controls(controls), m_state(state), m_keys(keys), m_hover(hover)
{
}

int ClipboardPlacement::panelLeft(int column)
{
    // Columns 0 to 2 take their own reference left edge, the history panel shares position 1's,
    // and any other column gets 0.
    return scaledPixels(column < 3 ? ref::PanelLeft[column] : column == HistoryCode ? ref::PanelLeft[1] : 0);
}

void ClipboardPlacement::placeWarnings()
{
    const int normalTop = scaledPixels(960);
    // The warnings rise only while the Clipboard column is shown at position 0 and no single
    // column is shown: 20 pixels above the scaled 960-twip top.
    const bool up = settings().ClipboardShown == 1 && settings().ClipboardPosition == 0 && m_state.singleColumn < 0;
    m_controls.warnings->move(m_controls.warnings->x(), normalTop - (up ? 20 : 0));
}

void ClipboardPlacement::show()
{
    m_hover.clearAll();
    auto &panel = m_controls.columnPanel;
    // Clamping keeps a stored position outside 0 to 2 from indexing past the three group panels.
    const int position = std::clamp<int>(settings().ClipboardPosition, 0, 2);
    for (int p = 0; p < 3; ++p) {
        panel[p]->move(panelLeft(p), 0);
        panel[p]->show();
    }
    QFrame *clip = panel[ClipboardCode];
    // At position 0, or while one column is shown alone, the Clipboard panel takes the left edge
    // and the left group panel is hidden to uncover it.
    if (position == 0 || m_state.singleColumn >= 0) {
        clip->move(0, 0);
        panel[LeftColumn]->hide();
    } else {
        clip->move(panelLeft(position), 0);
        panel[position]->hide();
    }
    if (m_state.singleColumn >= 0 && m_state.singleColumn < 3 && m_state.singleColumn != position)
        panel[m_state.singleColumn]->hide();
    clip->show();
    // Lowered, the Clipboard panel shows only where a group panel is hidden; an open history panel
    // is raised back above everything.
    clip->lower();
    if (m_state.historyOpen)
        panel[HistoryCode]->raise();
    // The key column may depend on where the Clipboard column now stands, so the keys are moved
    // only when it changed.
    const int keys = keyColumnAfterShowingClipboard(m_state.KeyColumn, position);
    if (keys != m_state.KeyColumn)
        m_keys.moveTo(keys);
    settings().ClipboardShown = 1;
    writeSettings();
    placeWarnings();
}

void ClipboardPlacement::showAt(int position)
{
    settings().ClipboardPosition = int16_t(position);
    writeSettings();
    show();
}

void ClipboardPlacement::hide()
{
    m_hover.clearAll();
    auto &panel = m_controls.columnPanel;
    for (int p = 0; p < 3; ++p) {
        panel[p]->move(panelLeft(p), 0);
        panel[p]->show();
    }
    panel[ClipboardCode]->hide();
    // With the centre or right column shown alone, that panel moves to the left edge and the left
    // panel is hidden.
    if (m_state.singleColumn == CentreColumn || m_state.singleColumn == RightColumn) {
        panel[m_state.singleColumn]->move(0, 0);
        panel[LeftColumn]->hide();
    }
    const int keys = keyColumnAfterHidingClipboard(m_state.KeyColumn, std::clamp<int>(settings().ClipboardPosition, 0, 2));
    if (keys != m_state.KeyColumn)
        m_keys.moveTo(keys);
    settings().ClipboardShown = 0;
    writeSettings();
    placeWarnings();
}

}  // namespace tansy::mainwindow
