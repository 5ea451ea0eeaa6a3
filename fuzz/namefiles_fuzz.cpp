// Damaged name and session files: the input is taken as each of the name and session files
// of a data folder, read and used by the operations over them. Nothing may crash, and no
// allocation may grow beyond the size of the file.
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "storage/Session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

using namespace tansy::storage;

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The byte-level rules alone: fast, so most inputs go here.
void pureRules(const QByteArray &bytes)
{
    const auto libs = decodeLibraryFile(bytes);
    const auto groups = decodeGroupFile(bytes);
    QStringList shown;
    for (int i = 0; i < 100; ++i) {
        shown.append(shownName(NameKind::Library, libs[i].name, i, i % 2));
        (void)headerGroupName(groups[i].name, i);
    }
    (void)listOrder(shown, AtoZOrder);

    const SetRecord set = SetRecord::decode(bytes).clamped();
    (void)SetRecord::decodeFavorite(bytes, 12);
    (void)recentAfterUse(bytes, set);
    (void)historyAfterRecord(bytes, set);
    (void)favoritesWithout(bytes, set.encodeFavorite());
}

// The same bytes as every file of a data folder, through the file operations.
void fileOperations(const QByteArray &bytes)
{
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/") : QDir::tempPath() + "/";
    static QTemporaryDir dir(base + QStringLiteral("namefiles_fuzz-XXXXXX"));
    const QString data = dir.path() + QStringLiteral("/data/");
    QDir(data).removeRecursively();
    QDir().mkpath(data + QStringLiteral("Lib0"));
    QDir().mkpath(data + QStringLiteral("Lib1"));
    for (const QString &name : {QStringLiteral("LibNames.dat"), QStringLiteral("Lib0/GroupNames.dat"),
                                QStringLiteral("Lib0/GroupOrder.dat"), QStringLiteral("Lib0/LastGroups.dat"),
                                QStringLiteral("Lib1/GroupNames.dat"), QStringLiteral("LastSet.dat"),
                                QStringLiteral("Recent.dat"), QStringLiteral("History.dat"), QStringLiteral("Sets.dat")})
        put(data + name, bytes);
    put(data + QStringLiteral("Lib0/Group3.0"), "x");

    (void)readLibraryRecords(data);
    (void)libraryListNames(data, 0);
    (void)groupListNames(data, 0, 1);
    SessionState session;
    loadSession(data, session);
    (void)readLastGroups(data, 0);
    (void)readRecent(data);
    (void)readFavorites(data);
    (void)stepGroupNumber(data, 0, session.displayed.group[0], true);
    (void)stepLibraryNumber(data, 0, AtoZOrder, false);
    NextEmptyGroup(data, session, 1);
    showFavorite(data, session, -1);
    historyStep(data, session, -1);
    writeGroupRecord(data, 1, 99, QString::fromUtf8(bytes.left(80)), Highlight{});
    session.displayed.library = {0, 0, 1};
    MoveGroup(data, session, 0, 3, 98);
    MoveLibrary(data, session, 1, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    pureRules(bytes);
    // One input in four (every seed file among them) also goes through the files.
    if (size % 4 == 1 || size == 0)
        fileOperations(bytes);
    return 0;
}
