// The program each favourite-program button starts when the user chose one of the desktop's
// applications for it (the settings record holds only the button's name and a file type).
// Kept beside the settings record in "FavoritePrograms.dat": four lines, one a button, each a
// desktop file id ("org.gnome.TextEditor.desktop") or empty, each ended by "\n". An empty line
// means the button starts the program registered for its file type.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace tansy {

using FavoritePrograms = std::array<QString, 4>;

// The file's bytes and back. Decoding takes the first four lines; a line that is not a
// desktop file id (letters, digits, "-", "_", ".", ending in ".desktop", at most 255 bytes)
// gives an empty entry, as do missing lines.
QByteArray encodeFavoritePrograms(const FavoritePrograms &programs);
FavoritePrograms decodeFavoritePrograms(const QByteArray &bytes);
bool isDesktopFileId(const QString &id);

// Read from and written to env().defaultDataFolder at once, nothing kept in memory. Writing
// replaces the file as a whole; false (the user told) when it could not be written.
FavoritePrograms readFavoritePrograms();
bool writeFavoritePrograms(const FavoritePrograms &programs);

}  // namespace tansy
