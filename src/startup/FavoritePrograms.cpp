/*
 * Stores the four favourite-program choices as a small text file in the default data folder.
 * Encoding writes each valid desktop file id, or nothing, followed by "\n". Decoding reads back at
 * most four complete lines and drops any that fail isDesktopFileId. Reads and writes go straight
 * to the file, with no copy kept in memory.
 */
#include "startup/FavoritePrograms.h"

#include "startup/Environment.h"
#include "storage/FileIO.h"

#include <QRegularExpression>

namespace tansy {

namespace {

constexpr int MaxIdBytes = 255;
// Four lines of at most 255 bytes plus "\n" make 1024 bytes, the most a valid file holds; longer
// input is cut to this.
constexpr qint64 MaxFileBytes = 4 * (MaxIdBytes + 1);

QString favoriteProgramsPath() { return env().defaultDataFolder + QStringLiteral("FavoritePrograms.dat"); }

}  // namespace

bool isDesktopFileId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*\\.desktop$"));
    // The pattern allows only ASCII, so size() here equals the byte count that toLatin1 writes.
    return id.size() <= MaxIdBytes && pattern.match(id).hasMatch();
}

QByteArray encodeFavoritePrograms(const FavoritePrograms &programs)
{
    QByteArray bytes;
    for (const QString &id : programs) {
        // An invalid id becomes an empty line, so every other button keeps its own line.
        if (isDesktopFileId(id))
            bytes += id.toLatin1();
        bytes += '\n';
    }
    return bytes;
}

FavoritePrograms decodeFavoritePrograms(const QByteArray &bytes)
{
    FavoritePrograms programs;
    const QList<QByteArray> lines = bytes.left(MaxFileBytes).split('\n');
    // The last piece follows the last "\n": a line without its end is not taken.
    for (qsizetype i = 0; i + 1 < lines.size() && i < qsizetype(programs.size()); ++i) {
        const QString id = QString::fromLatin1(lines[i]);
        if (isDesktopFileId(id))
            programs[size_t(i)] = id;
    }
    return programs;
}

FavoritePrograms readFavoritePrograms()
{
    const auto bytes = storage::readDataFileChecked(
        favoriteProgramsPath(), MaxFileBytes,
        QStringLiteral("The favourite-program buttons start the programs registered for their file types."));
    // A failed read gives four empty entries, so every button falls back to its file type.
    return bytes ? decodeFavoritePrograms(*bytes) : FavoritePrograms();
}

bool writeFavoritePrograms(const FavoritePrograms &programs)
{
    return storage::writeFileAtomic(favoriteProgramsPath(), encodeFavoritePrograms(programs));
}

}  // namespace tansy
