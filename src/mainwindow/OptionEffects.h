// The options as the window shows them: popup tips, bold clip names, the favourite-program
// captions and the indirect-paste warnings (a click on one goes back to Direct), applied at start
// and again the moment the options dialog changes them; the Options button opens that dialog.
// Changes that belong to other units (the activation key, the tray) are handed on through the
// hooks the window sets.
#pragma once

#include "mainwindow/OptionsDialog.h"
#include "mainwindow/WindowControls.h"

#include <functional>

class QWidget;

namespace tansy::mainwindow {

// The tips of the column headers and the control panels, put on or all taken off.
void applyPopupTips(WindowControls &controls, bool on);
// The rows of the four columns and the viewer's text in bold or regular type.
void applyBoldFonts(WindowControls &controls, bool bold);

class OptionEffects : public OptionsHost {
public:
    OptionEffects(QWidget &window, WindowControls &controls);

    // Start-up: every effect as the settings stand.
    void applyAtStart();
    // The options dialog, modal over the window.
    void open();

    void optionChanged(OptionEffect effect) override;

    // Set by the window for the units that own these options.
    std::function<void()> activationKeyChanged, trayOptionChanged;
    // The data folder dialog (true when the program restarts); none: its button is disabled.
    std::function<bool()> dataFolderDialog;
    // Set by the start-up sequence: runs it again once the options dialog has closed (a new font size).
    std::function<void()> restartProgram;

private:
    void showProgramNames();
    void showPasteMode();

    QWidget &m_window;
    WindowControls &m_controls;
};

}  // namespace tansy::mainwindow
