// The action buttons over the hovered row (FF, Txt, Run or Open, Dial, Net, Eml): which ones the
// row's text calls for and where they stand come from paste::placeActionButtons; a release on
// one acts on the clip of the row hovered at that moment.
#pragma once

#include "mainwindow/RowClips.h"
#include "mainwindow/Viewer.h"
#include "mainwindow/WindowControls.h"
#include "paste/ActionButtons.h"

#include <functional>

namespace tansy::paste {
class PasteEngine;
}

namespace tansy::mainwindow {

class RowActionButtons {
public:
    RowActionButtons(QWidget &window, WindowControls &controls, const HoverHighlight &hovered, const RowClips &clips,
                     paste::PasteEngine &engine);

    // Shows the buttons that `viewerText` calls for over a row.
    void place(int column, int row, const QString &viewerText);
    void hide();
    const paste::ButtonPlacement &placement() const { return m_placement; }

    // "Dial" with the detected phone line, and the logon part of "Net" with the viewer's text
    // (any button): the window's dialling and logon parts.
    std::function<void(const QString &phoneLine)> dial;
    std::function<void(const QString &viewerText)> showLogonItems;

private:
    void released(paste::ActionButton button, Qt::MouseButton mouse);

    QWidget &m_window;
    WindowControls &m_controls;
    const HoverHighlight &m_hovered;
    const RowClips &m_clips;
    paste::PasteEngine &m_engine;
    paste::ButtonPlacement m_placement;
};

}  // namespace tansy::mainwindow
