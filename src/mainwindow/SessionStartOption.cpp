/*
 * Ties a check box to the autostart entry. The box is the parent that owns this object, refresh
 * reads whether the entry exists, and a click writes or removes it.
 */
#include "mainwindow/SessionStartOption.h"

#include "platform/Platform.h"
#include "startup/Autostart.h"

#include <QCheckBox>

namespace tansy::mainwindow {

SessionStartOption::SessionStartOption(QCheckBox *box, const QString &program)
    : QObject(box), m_box(box), m_program(program)
{
    refresh();
    connect(box, &QCheckBox::clicked, this, &SessionStartOption::clicked);
}

void SessionStartOption::refresh() { m_box->setChecked(startup::startsWithSession()); }

void SessionStartOption::clicked(bool on)
{
    const QString failure = startup::setStartWithSession(on, m_program);
    if (!failure.isEmpty())
        platform::current().dialogs->message(failure, platform::Dialogs::Exclamation);
    // The box is refreshed after every click, so after a failure it shows the real state; changed
    // is emitted even when the change failed.
    refresh();
    emit changed();
}

}  // namespace tansy::mainwindow
