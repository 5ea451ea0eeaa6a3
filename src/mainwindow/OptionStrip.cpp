/*
 * Keeps the option strip's check boxes in step with the settings. showSettings copies the stored
 * values into the boxes. Each click writes that box's state back and saves it at once, except the
 * newest-first box, whose choice is handed to the Clipboard column instead.
 */
#include "mainwindow/OptionStrip.h"

#include "capture/ClipboardColumn.h"
#include "startup/Settings.h"

#include <QCheckBox>

namespace tansy::mainwindow {

OptionStrip::OptionStrip(WindowControls &controls) : m_controls(controls)
{
    const WindowControls &c = m_controls;
    // Every box reports its own pointer, so one clicked() handler can tell the eight boxes apart.
    for (QCheckBox *box : {c.TxtCheck, c.FFCheck, c.DialCheck, c.NetCheck, c.EmailCheck, c.RunOpenCheck, c.LatestFirstCheck,
                           c.ConfirmCheck})
        QObject::connect(box, &QCheckBox::clicked, box, [this, box] { clicked(box); });
}

void OptionStrip::showSettings()
{
    const Settings &s = settings();
    const WindowControls &c = m_controls;
    // Any nonzero value shows as checked, so both 1 and -1 count as on.
    c.TxtCheck->setChecked(s.TxtButtons != 0);
    c.FFCheck->setChecked(s.FFButtons != 0);
    c.LatestFirstCheck->setChecked(s.LatestClipFirst != 0);
    c.ConfirmCheck->setChecked(s.ConfirmDeletes != 0);
    c.EmailCheck->setChecked(s.EmailButtons != 0);
    c.RunOpenCheck->setChecked(s.RunOpenButtons != 0);
    c.NetCheck->setChecked(s.NetButtons != 0);
    c.DialCheck->setChecked(s.DialButtons != 0);
}

void OptionStrip::clicked(QCheckBox *box)
{
    Settings &s = settings();
    const WindowControls &c = m_controls;
    const bool on = box->isChecked();
    if (box == c.LatestFirstCheck) {
        // This branch leaves Settings alone and calls no writeSettings; the Clipboard column gets
        // the 0/1 choice.
        capture::clipboardColumn().setLatestClipFirst(on ? 1 : 0);
    } else {
        if (box == c.TxtCheck) s.TxtButtons = on;
        else if (box == c.FFCheck) s.FFButtons = on;
        else if (box == c.ConfirmCheck) s.ConfirmDeletes = on;
        else if (box == c.DialCheck) s.DialButtons = on ? -1 : 0;
        else if (box == c.NetCheck) s.NetButtons = on ? -1 : 0;
        else if (box == c.EmailCheck) s.EmailButtons = on ? -1 : 0;
        else if (box == c.RunOpenCheck) s.RunOpenButtons = on ? -1 : 0;
        writeSettings();
    }
    // Hands the keyboard focus back to focusHolder, so the clicked box does not keep it.
    c.focusHolder->setFocus();
}

}  // namespace tansy::mainwindow
