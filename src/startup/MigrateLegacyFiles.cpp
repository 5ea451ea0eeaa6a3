/*
 * Upgrades data left by older versions each time the program starts. Old palette files in the
 * clipboard folder get new names. Name files in the old fixed-record layout are rewritten through
 * storage::writeNameFile. If any palette is present, its thumbnails and images move into the first
 * library that has no Thumb files, and a message box tells the user. Each step does nothing when
 * it finds nothing of its kind.
 */
#include "startup/MigrateLegacyFiles.h"

#include "platform/Platform.h"
#include "startup/Environment.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include <QDir>
#include <QFileInfo>

namespace tansy::startup {

namespace {
// File names match without regard to case, as on the system the data came from.
QStringList filesMatching(const QString &folder, const QString &pattern)
{
    // This gives bare file names, not paths, sorted by name.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

void renameInFolder(const QString &folder, const QString &from, const QString &to)
{
    QDir dir(folder);
    if (dir.exists(to))
        return;   // never overwrite a clip that is already there
    // A failed rename is ignored, and the file keeps its old name.
    dir.rename(from, to);
}

const char *const kPaletteNote =
    "Upgrade Note:\r\n\r\nThis version does not use palettes:-\r\n\r\n";
}  // namespace

void renameLegacyPaletteFiles(const QString &clipboardFolder)
{
    for (const QString &name : filesMatching(clipboardFolder, "Key*.*"))
        renameInFolder(clipboardFolder, name, "1Pal" + name.mid(3));
    for (const QString &name : filesMatching(clipboardFolder, "Pal*.*"))
        renameInFolder(clipboardFolder, name, "0" + name);
}

bool convertOldNameFile(const QString &nameFile, const QString &highlightFile, bool library)
{
    // The old layout is 100 records of 60 bytes, or 6000. Checking the size first avoids reading
    // any other file.
    if (QFileInfo(nameFile).size() != 6000)
        return false;
    const QByteArray old = storage::readWholeFile(nameFile);
    // The check is repeated on the bytes actually read, in case the read came back short.
    if (old.size() != 6000)
        return false;
    QList<storage::NameEntry> entries;
    // All 100 entries start empty, so a skipped record leaves a gap and does not shift the others.
    for (int r = 0; r < 100; ++r)
        entries.append({QString(), storage::Highlight{}});
    // Each old record: 58 characters of name, then its record number as two characters.
    for (int r = 0; r < 100; ++r) {
        const QByteArray rec = old.mid(r * 60, 60);
        bool ok = false;
        // The stored number, not the record's position, picks the entry: a record at offset 0
        // holding "7 " fills entry 7. With duplicate numbers the later record wins, and an
        // unreadable or out-of-range number skips the record.
        int number = QString::fromLatin1(rec.mid(58, 2)).trimmed().toInt(&ok);
        if (!ok || number < 0 || number > 99)
            continue;
        entries[number].name = storage::fromAnsi(rec.left(58));
    }
    const QByteArray highlights = storage::readWholeFile(highlightFile);
    // 800 bytes is 100 records of 8: two bytes of bold, two of italic and four of back colour at
    // r*8, +2 and +4. Any other size keeps the default highlights and leaves the .hlt file in
    // place.
    const bool haveHighlights = highlights.size() == 800;
    if (haveHighlights) {
        for (int r = 0; r < 100; ++r) {
            storage::Highlight &h = entries[r].highlight;
            h.bold = storage::getInteger(highlights, r * 8) != 0;
            h.italic = storage::getInteger(highlights, r * 8 + 2) != 0;
            h.backColor = storage::getLong(highlights, r * 8 + 4);
        }
    }
    // The new file replaces the old one in one step; only then is the highlight file removed.
    if (!storage::writeNameFile(nameFile, library ? storage::NameKind::Library : storage::NameKind::Group, entries))
        return false;
    if (haveHighlights)
        storage::deleteDataFile(highlightFile);
    return true;
}

void convertOldNameFiles(const QString &dataFolder)
{
    // Results are ignored, so a file not in the old layout is simply left alone.
    convertOldNameFile(dataFolder + "LibNames.dat", dataFolder + "LibNames.hlt", true);
    for (int k = 0; k < storage::LibraryCount; ++k) {
        const QString lib = storage::libraryFolder(dataFolder, k);
        convertOldNameFile(lib + "GroupNames.dat", lib + "GroupNames.hlt", false);
    }
}

void movePalettesToLibrary(const QString &clipboardFolder, const QString &dataFolder)
{
    // Palettes are numbered 0, 1, 2 and 4 on disk. Position i in this list becomes group i, named
    // "Palette i+1", so the 4Pal files become group 3, "Palette 4".
    const int paletteIndexes[] = {0, 1, 2, 4};
    // This is indexed by palette number, which runs up to 4.
    bool present[5] = {};
    bool any = false;
    for (int p : paletteIndexes) {
        present[p] = !filesMatching(clipboardFolder, QString::number(p) + "Pal*.*").isEmpty();
        any = any || present[p];
    }
    if (!any)
        return;
    int target = -1;
    for (int k = 0; k < storage::LibraryCount && target < 0; ++k)
        if (filesMatching(storage::libraryFolder(dataFolder, k), "Thumb*.*").isEmpty())
            target = k;
    auto *dialogs = platform::current().dialogs;
    if (target < 0) {
        dialogs->message(QString(kPaletteNote) +
                             "The startup routine is designed to move your palette data to the first empty library.    "
                             "\r\n\r\nYou have no empty libraries!\r\n\r\n"
                             "To retieve your palette clips, create an empty library and restart the program.",
                         platform::Dialogs::Exclamation);
        // The palette files stay in the clipboard folder, so the next start tries again.
        return;
    }
    const QString lib = storage::libraryFolder(dataFolder, target);
    storage::ensureLibraryFolder(dataFolder, target);
    // Every leftover file in the target library is removed, so the palette groups start with
    // nothing stale.
    for (const QString &name : QDir(lib).entryList(QDir::Files))
        storage::deleteDataFile(lib + name);

    QList<storage::NameEntry> names;
    // There are 100 group names, all empty except those holding a palette.
    for (int g = 0; g < 100; ++g)
        names.append({QString(), storage::Highlight{}});
    for (int i = 0; i < 4; ++i)
        if (present[paletteIndexes[i]])
            names[i].name = "Palette " + QString::number(i + 1);
    storage::writeGroupNames(dataFolder, target, names);

    for (int i = 0; i < 4; ++i) {
        const int p = paletteIndexes[i];
        if (!present[p])
            continue;
        // Up to 30 clips per palette are moved; a missing file only makes its rename fail.
        // Example: with i = 3, 4Pal7.tmb becomes Thumb3.7 and 4Pal7.img becomes Group3.7.
        for (int n = 0; n < 30; ++n) {
            const QString from = clipboardFolder + QString::number(p) + "Pal" + QString::number(n);
            const QString suffix = QString::number(i) + "." + QString::number(n);
            QFile::rename(from + ".tmb", lib + "Thumb" + suffix);
            QFile::rename(from + ".img", lib + "Group" + suffix);
        }
    }
    // The library gets its name only after its groups are filled.
    storage::writeLibraryRecord(dataFolder, target, "Palettes", storage::Highlight{});
    dialogs->message(QString(kPaletteNote) + "Your palettes have been moved to groups in library \"Palettes\"    ",
                     platform::Dialogs::Exclamation);
}

void migrateLegacyFiles()
{
    const Environment &e = env();
    // Renaming must come first, because movePalettesToLibrary looks only for the new "<n>Pal"
    // names.
    renameLegacyPaletteFiles(e.clipboardFolder);
    convertOldNameFiles(e.dataFolder);
    movePalettesToLibrary(e.clipboardFolder, e.dataFolder);
}

}  // namespace tansy::startup
