// The option strip's check boxes: which action buttons rows offer, the newest clip first in the
// Clipboard column, and confirmation of deletes. A click saves the choice at once.
#pragma once

#include "mainwindow/WindowControls.h"

class QCheckBox;

namespace tansy::mainwindow {

class OptionStrip {
public:
    explicit OptionStrip(WindowControls &controls);

    // The boxes show the settings.
    void showSettings();

private:
    void clicked(QCheckBox *box);

    WindowControls &m_controls;
};

}  // namespace tansy::mainwindow
