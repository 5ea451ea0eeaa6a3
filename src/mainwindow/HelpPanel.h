// The help panel below the option strip: a bold title over a text.
#pragma once

#include "mainwindow/WindowControls.h"

#include <QString>

namespace tansy::mainwindow {

class HelpPanel {
public:
    explicit HelpPanel(WindowControls &controls) : m_controls(controls) {}

    void show(const QString &title, const QString &text);
    QString title() const;
    QString text() const;

private:
    WindowControls &m_controls;
};

}  // namespace tansy::mainwindow
