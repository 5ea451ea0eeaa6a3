// The help pages (Help/<number>.htm among the program's own files), opened in the user's
// browser through the desktop's handler.
#pragma once

#include <QString>

namespace tansy::mainwindow {

QString helpPagePath(int page);

// Opens a help page. A page that is not there is reported with its path; a handler that
// cannot be started is ignored.
void openHelpPage(int page);

}  // namespace tansy::mainwindow
