#include "mainwindow/HelpPanel.h"

#include <QLabel>

namespace tansy::mainwindow {

void HelpPanel::show(const QString &title, const QString &text)
{
    m_controls.helpTitle->setText(title);
    m_controls.helpText->setText(text);
}

QString HelpPanel::title() const { return m_controls.helpTitle->text(); }

QString HelpPanel::text() const { return m_controls.helpText->text(); }

}  // namespace tansy::mainwindow
