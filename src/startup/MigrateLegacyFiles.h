// Converts files left by earlier versions when the program starts: palette file names, name
// files of the old 60-byte layout, and palettes moved into the first empty library.
#pragma once

#include <QString>

namespace tansy::startup {

void renameLegacyPaletteFiles(const QString &clipboardFolder);
// Converts one name file when it is exactly 6000 bytes; the highlight file beside it (800
// bytes) gives the highlights. Returns true when it converted.
bool convertOldNameFile(const QString &nameFile, const QString &highlightFile, bool library);
void convertOldNameFiles(const QString &dataFolder);
void movePalettesToLibrary(const QString &clipboardFolder, const QString &dataFolder);

// All three, in this order, over env()'s folders.
void migrateLegacyFiles();

}  // namespace tansy::startup
