// The program's own clipboard formats and the marks that tell the monitor to leave content
// alone: "TansyV6" on everything the program put on the clipboard or already saw, "Hopdrop"
// beside it on content the paste engine placed.
#pragma once

#include <QtGlobal>
#include <optional>

namespace tansy::capture {

// Opens the clipboard, letting pending events run between tries until it opens.
void openClipboardWaiting();

// Registers "TansyV6", "Hopdrop" and "HTML Format" (in that order) and stores their ids in
// env() as ownFormat, secondFormat and htmlFormat. Each registration is retried until the
// clipboard gives an id.
void registerClipFormats();

// Adds the two bytes "ok" under registered formats 0 to lastIndex (0: "TansyV6", 1: also
// "Hopdrop") to the current content, without emptying the clipboard first. With `onlyContent`
// (a clipboard sequence number), only when that content is still the clipboard's: a newer
// copy by another program is left unmarked for the monitor to capture. True when marked.
bool markClipboard(int lastIndex, std::optional<quint64> onlyContent = std::nullopt);

}  // namespace tansy::capture
