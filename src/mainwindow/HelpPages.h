// The manual: HTML pages (Help/<number>.htm among the program's own files), opened in the
// user's browser through the desktop's handler.
#pragma once

#include <QString>

namespace tansy::mainwindow {

inline constexpr int GettingStartedPage = 1;
inline constexpr int CompactDisplayPage = 35;

QString helpPagePath(int page);

// Opens a help page. A page that is not there, or a handler that cannot be started, is told
// in a message naming the page.
void openHelpPage(int page);

}  // namespace tansy::mainwindow
