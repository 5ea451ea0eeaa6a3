/*
 * Turns a manual page number into a path among the program's files and opens it. openHelpPage
 * checks that the file exists before asking the shell to open it, and each of the two failures
 * ends in an exclamation message naming the path.
 */
#include "mainwindow/HelpPages.h"

#include "platform/Platform.h"
#include "startup/ProgramFiles.h"

#include <QFileInfo>

namespace tansy::mainwindow {

QString helpPagePath(int page) { return startup::programFile(QStringLiteral("Help/%1.htm").arg(page)); }

void openHelpPage(int page)
{
    const QString path = helpPagePath(page);
    // Checking first gives a missing page its own message, apart from an opener that fails to
    // start.
    if (!QFileInfo(path).isFile()) {
        platform::current().dialogs->message(QStringLiteral("The help page %1 is missing.").arg(path),
                                             platform::Dialogs::Exclamation);
        return;
    }
    if (!platform::current().shell->openPath(path))
        platform::current().dialogs->message(
            QStringLiteral("The help page %1 could not be opened: the desktop's opener (xdg-open) did not start.").arg(path),
            platform::Dialogs::Exclamation);
}

}  // namespace tansy::mainwindow
