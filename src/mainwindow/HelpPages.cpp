#include "mainwindow/HelpPages.h"

#include "platform/Platform.h"
#include "startup/ProgramFiles.h"

#include <QFileInfo>

namespace tansy::mainwindow {

QString helpPagePath(int page) { return startup::programFile(QStringLiteral("Help/%1.htm").arg(page)); }

void openHelpPage(int page)
{
    const QString path = helpPagePath(page);
    if (!QFileInfo(path).isFile()) {
        platform::current().dialogs->message(QStringLiteral("The help page %1 is missing.").arg(path),
                                             platform::Dialogs::Exclamation);
        return;
    }
    platform::current().shell->openPath(path);
}

}  // namespace tansy::mainwindow
