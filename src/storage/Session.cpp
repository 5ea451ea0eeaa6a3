/*
 * Keeps the session files of the data folder as fixed-size records of 16-bit numbers, and moves
 * them to and from a SessionState. Loading reads LastSet.dat into the displayed and picking sets,
 * clamps both, and can append the displayed set to the history. Saving writes LastSet.dat, the
 * LastGroups.dat of each shown library and the recent pairs, and skips any file whose bytes would
 * not change. History steps, favourites and renumbering read a whole file, change its bytes
 * through the byte-level helpers and write it back with writeFileAtomic. A torn trailing record is
 * ignored when reading, and is either left or dropped when rewriting.
 */
#include "storage/Session.h"

#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include <QFileInfo>
#include <algorithm>
#include <tuple>

namespace tansy::storage {

namespace {

// The range 0 to 99 is what clamped, readLastGroups and SaveSession accept as a library or group
// number.
bool validNumber(int n) { return n >= 0 && n <= 99; }

// Reads at most `maxBytes` of a session file (everything when negative). A missing file
// reads empty; one that cannot be read is told once and reads empty too, so the program goes
// on with the defaults, and it is not replaced during this run.
QByteArray readDataFile(const QString &path, qint64 maxBytes = -1)
{
    return readDataFileChecked(path, maxBytes).value_or(QByteArray());
}

qint64 dataFileSize(const QString &path)
{
    const QFileInfo info(path);
    // A missing path and a directory both report 0 bytes, so favoriteCount gives 0 for either.
    return info.isFile() ? info.size() : 0;
}

QByteArray encodePair(int library, int group)
{
    // Library at offset 0 and group at offset 2 is the layout of one Recent.dat entry and of one
    // favourite pair, so encoded pairs compare byte for byte with stored ones.
    QByteArray b(4, '\0');
    putInteger(b, 0, int16_t(library));
    putInteger(b, 2, int16_t(group));
    return b;
}

// Lets `renumber` change every (library, group) pair of the whole `recordSize`-byte records,
// each holding `pairsPerRecord` pairs; a torn last record is left as it is. Returns whether
// anything changed.
template <typename Renumber>
bool rewritePairs(QByteArray &bytes, int recordSize, int pairsPerRecord, Renumber renumber)
{
    bool changed = false;
    // Rounds down to whole records: 29 bytes with recordSize 12 gives 24, so two records are
    // visited and the last 5 bytes stay untouched.
    qsizetype whole = bytes.size() / recordSize * recordSize;
    for (qsizetype r = 0; r < whole; r += recordSize) {
        for (int p = 0; p < pairsPerRecord; ++p) {
            // Pairs sit back to back at 4-byte steps, which is the favourite layout and also a
            // single Recent.dat record when pairsPerRecord is 1.
            qsizetype at = r + 4 * p;
            int16_t lib = getInteger(bytes, at), grp = getInteger(bytes, at + 2);
            int16_t newLib = lib, newGrp = grp;
            // The callback works on copies, so a change is found by comparing with the originals,
            // and only altered pairs are written back.
            renumber(newLib, newGrp);
            if (newLib != lib || newGrp != grp) {
                putInteger(bytes, at, newLib);
                putInteger(bytes, at + 2, newGrp);
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

QByteArray SetRecord::encode() const
{
    ByteWriter w;
    for (int p = 0; p < 3; ++p)
        w.writeInteger(library[p]);
    for (int p = 0; p < 3; ++p)
        w.writeInteger(group[p]);
    return w.bytes();
}

// Groups start 6 bytes in, after the three 2-byte libraries: at offset 12, libraries are read at
// 12, 14, 16 and groups at 18, 20, 22, which is the picking set in LastSet.dat.
SetRecord SetRecord::decode(const QByteArray &bytes, qsizetype offset)
{
    SetRecord s;
    for (int p = 0; p < 3; ++p) {
        s.library[p] = getInteger(bytes, offset + 2 * p);
        s.group[p] = getInteger(bytes, offset + 6 + 2 * p);
    }
    return s;
}

// Interleaving library and group per position lets rewritePairs renumber Sets.dat with the same
// 4-byte pair rule as Recent.dat.
QByteArray SetRecord::encodeFavorite() const
{
    ByteWriter w;
    for (int p = 0; p < 3; ++p) {
        w.writeInteger(library[p]);
        w.writeInteger(group[p]);
    }
    return w.bytes();
}

SetRecord SetRecord::decodeFavorite(const QByteArray &bytes, qsizetype offset)
{
    SetRecord s;
    for (int p = 0; p < 3; ++p) {
        // The pair of position p starts at 4*p: libraries at offset+0, 4, 8 and groups at
        // offset+2, 6, 10.
        s.library[p] = getInteger(bytes, offset + 4 * p);
        s.group[p] = getInteger(bytes, offset + 4 * p + 2);
    }
    return s;
}

SetRecord SetRecord::clamped() const
{
    SetRecord s = *this;
    for (int p = 0; p < 3; ++p) {
        // Each number is checked on its own: library 150 with group 5 becomes library 0 with group
        // 5.
        if (!validNumber(s.library[p]))
            s.library[p] = 0;
        if (!validNumber(s.group[p]))
            s.group[p] = 0;
    }
    return s;
}

// ---- paths -----------------------------------------------------------------------------------

QString lastSetPath(const QString &dataFolder) { return dataFolder + QStringLiteral("LastSet.dat"); }
QString lastGroupsPath(const QString &dataFolder, int library)
{
    // Each library has its own file, inside the folder that libraryFolder names.
    return libraryFolder(dataFolder, library) + QStringLiteral("LastGroups.dat");
}
QString recentPath(const QString &dataFolder) { return dataFolder + QStringLiteral("Recent.dat"); }
QString historyPath(const QString &dataFolder) { return dataFolder + QStringLiteral("History.dat"); }
QString favoritesPath(const QString &dataFolder) { return dataFolder + QStringLiteral("Sets.dat"); }

// ---- byte-level rules --------------------------------------------------------------------------

QByteArray recentAfterUse(const QByteArray &recent, const SetRecord &set)
{
    QList<QByteArray> pairs;
    // A torn remainder is not split into pairs: 10 bytes give two pairs.
    const qsizetype whole = recent.size() / 4;
    for (qsizetype i = 0; i < whole; ++i)
        pairs.append(recent.mid(4 * i, 4));
    bool changed = false;
    // New pairs are prepended in position order 0, 1, 2, so the last new one ends up first. An
    // empty list and the set (0,0), (0,1), (0,2) give (0,2), (0,1), (0,0). A pair repeated within
    // the set is found by contains and added once.
    for (int p = 0; p < 3; ++p) {
        QByteArray pair = encodePair(set.library[p], set.group[p]);
        if (pairs.contains(pair))
            continue;
        pairs.prepend(pair);
        // Trimming after each prepend drops the oldest pairs from the end, so the list never grows
        // past RecentMax.
        if (pairs.size() > RecentMax)
            pairs.resize(RecentMax);
        changed = true;
    }
    // Returning the input as it is, torn tail included, makes SaveSession see equal bytes and skip
    // the write.
    if (!changed)
        return recent;
    QByteArray out;
    out.reserve(pairs.size() * 4);
    for (const QByteArray &p : pairs)
        out.append(p);
    return out;
}

QByteArray historyAfterRecord(const QByteArray &history, const SetRecord &set, bool *appended)
{
    const QByteArray record = set.encode();
    const qsizetype count = history.size() / SetRecordSize;
    // Only the last whole record is compared, as 12 raw bytes in the encode layout, so a set equal
    // to an earlier record is appended again.
    if (count > 0 && history.mid((count - 1) * SetRecordSize, SetRecordSize) == record) {
        if (appended)
            *appended = false;
        return history;
    }
    // Keep the newest records so that the new one makes at most 20.
    const qsizetype keep = std::min<qsizetype>(count, HistoryMax - 1);
    // With 20 stored records, keep is 19 and copying starts at record 1, so record 0 is dropped
    // and the new one makes 20. Bytes past the last whole record are not copied.
    QByteArray out = history.mid((count - keep) * SetRecordSize, keep * SetRecordSize);
    out.append(record);
    if (appended)
        *appended = true;
    return out;
}

QByteArray favoritesWithout(const QByteArray &favorites, const QByteArray &favorite)
{
    QByteArray out;
    const qsizetype count = favorites.size() / SetRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        // Comparison is on raw bytes, so `favorite` must be in the encodeFavorite layout. Every
        // equal record is removed, and a torn tail is dropped.
        QByteArray r = favorites.mid(i * SetRecordSize, SetRecordSize);
        if (r != favorite)
            out.append(r);
    }
    return out;
}

// ---- saving and loading ----------------------------------------------------------------------

bool SaveDisplayedSet(const QString &dataFolder, SessionState &session)
{
    // While picking, the picking set is overwritten first, so both halves of LastSet.dat hold the
    // same set.
    if (session.picking)
        session.pickSet = session.displayed;
    const QString lastSet = lastSetPath(dataFolder);
    // The displayed set and then the picking set make the 24 bytes. Reading one byte more than
    // LastSetSize makes an overlong file compare unequal, so it gets rewritten.
    const QByteArray bytes = session.displayed.encode() + session.pickSet.encode();
    // A file whose content would not change is not rewritten.
    return bytes == readDataFile(lastSet, LastSetSize + 1) || writeFileAtomic(lastSet, bytes);
}

bool SaveSession(const QString &dataFolder, SessionState &session)
{
    // ok starts as the LastSet.dat result and only becomes false later on. A failure does not stop
    // the remaining writes.
    bool ok = SaveDisplayedSet(dataFolder, session);
    // Files whose content would not change are not rewritten.
    auto replace = [&ok](const QString &path, const QByteArray &old, const QByteArray &bytes) {
        // The write comes before `&& ok`, so an earlier failure does not skip it.
        if (bytes != old)
            ok = writeFileAtomic(path, bytes) && ok;
    };

    for (int p = 0; p < 3; ++p) {
        const int lib = session.displayed.library[p];
        // Only the first position showing a library writes its file. With libraries (3, 3, 5), p=0
        // writes positions 0 and 1 into library 3's file, p=1 is skipped, and p=2 writes position
        // 2 into library 5's file.
        bool first = true;   // positions showing the same library are written together
        for (int q = 0; q < p; ++q)
            first = first && session.displayed.library[q] != lib;
        if (!first)
            continue;
        // An invalid library, or a folder that cannot be made, fails the save, but the other
        // positions are still written.
        if (!validNumber(lib) || !ensureLibraryFolder(dataFolder, lib)) {
            ok = false;
            continue;
        }
        const QString path = lastGroupsPath(dataFolder, lib);
        const QByteArray old = readDataFile(path, 6);
        // A short or missing file starts from the default groups 0, 1, 2, taken from bytes 6 to 11
        // of a default SetRecord. Slots of positions showing other libraries keep their old
        // values.
        QByteArray groups = old.size() < 6 ? SetRecord{}.encode().mid(6, 6) : old;   // 0, 1, 2
        for (int q = p; q < 3; ++q)
            if (session.displayed.library[q] == lib)
                putInteger(groups, 2 * q, session.displayed.group[q]);
        replace(path, old, groups);
    }

    const QString recent = recentPath(dataFolder);
    // Recent.dat is read whole here, unlike the 104-byte cap in readRecent, so the comparison in
    // replace sees the full old content.
    const QByteArray old = readDataFile(recent);
    replace(recent, old, recentAfterUse(old, session.displayed));
    return ok;
}

void loadSession(const QString &dataFolder, SessionState &session, bool record)
{
    const QString path = lastSetPath(dataFolder);
    // Reading at most 25 bytes lets the != 24 test catch an overlong file as well as a short or
    // missing one.
    QByteArray bytes = readDataFile(path, LastSetSize + 1);
    if (bytes.size() != LastSetSize) {
        session.displayed = SetRecord{};
        session.pickSet = SetRecord{};
        // The reset also runs a full save, which writes library 0's LastGroups.dat and the recent
        // pairs for the default set.
        SaveSession(dataFolder, session);
    } else {
        session.displayed = SetRecord::decode(bytes, 0);
        session.pickSet = SetRecord::decode(bytes, SetRecordSize);
    }
    // Clamping happens in memory only; out-of-range numbers in the file stay until something
    // rewrites it.
    session.displayed = session.displayed.clamped();
    session.pickSet = session.pickSet.clamped();

    const QString hist = historyPath(dataFolder);
    QByteArray history = readDataFile(hist);
    if (record) {
        bool appended = false;
        QByteArray updated = historyAfterRecord(history, session.displayed, &appended);
        // history takes the new bytes only when the write succeeded, so historyLast describes the
        // file as it stands.
        if (appended && writeFileAtomic(hist, updated))
            history = updated;
    }
    // 60 bytes give 5 records and historyLast 4. An empty file gives -1, and a torn tail is not
    // counted.
    session.historyLast = int(history.size() / SetRecordSize) - 1;
    // Without recording, the position moves only when the history has shrunk below it.
    if (record || session.historyPosition > session.historyLast)
        session.historyPosition = session.historyLast;
}

QList<SetRecord> readHistory(const QString &dataFolder)
{
    QByteArray bytes = readDataFile(historyPath(dataFolder));
    QList<SetRecord> out;
    // The loop stops before a torn last record.
    for (qsizetype i = 0; i + SetRecordSize <= bytes.size(); i += SetRecordSize)
        out.append(SetRecord::decode(bytes, i));
    return out;
}

bool historyStep(const QString &dataFolder, SessionState &session, int delta)
{
    const QList<SetRecord> history = readHistory(dataFolder);
    if (history.isEmpty())
        return false;
    // Movement is capped at record HistoryMax-1 (19) even when the file holds more records, while
    // historyLast below is not capped.
    const int last = std::min<int>(int(history.size()), HistoryMax) - 1;
    const int from = std::clamp(session.historyPosition, 0, last);
    // A stale position is clamped first, so -1 becomes 0. From 0 with delta -1 the target stays 0,
    // and the function returns false.
    const int to = std::clamp(from + delta, 0, last);
    session.historyPosition = to;
    session.historyLast = int(history.size()) - 1;
    session.displayed = history[to].clamped();

    const QString path = lastSetPath(dataFolder);
    QByteArray lastSet = readDataFile(path, LastSetSize + 1);
    // A LastSet.dat of the wrong size is rebuilt with the in-memory picking set. Otherwise only
    // its first 12 bytes are replaced, and the stored picking set is kept.
    if (lastSet.size() != LastSetSize)
        lastSet = session.displayed.encode() + session.pickSet.encode();
    else
        lastSet.replace(0, SetRecordSize, session.displayed.encode());
    // The write result is not used; the return value reflects only whether the position moved.
    writeFileAtomic(path, lastSet);
    return to != from;
}

// ---- last groups -----------------------------------------------------------------------------

std::array<int16_t, 3> readLastGroups(const QString &dataFolder, int library)
{
    std::array<int16_t, 3> out{0, 1, 2};
    // An invalid library, or a folder that cannot be made, gives the defaults without touching the
    // disk.
    if (!validNumber(library) || !ensureLibraryFolder(dataFolder, library))
        return out;
    const QString path = lastGroupsPath(dataFolder, library);
    QByteArray bytes = readDataFile(path, 6);
    // A short or missing file is replaced on disk by the default groups 0, 1, 2. The returned
    // values come from these bytes whether or not the write succeeded.
    if (bytes.size() < 6) {
        bytes = SetRecord{}.encode().mid(6, 6);
        writeFileAtomic(path, bytes);
    }
    for (int p = 0; p < 3; ++p) {
        int16_t g = getInteger(bytes, 2 * p);
        out[p] = validNumber(g) ? g : 0;
    }
    return out;
}

// ---- recent groups ---------------------------------------------------------------------------

QList<GroupRef> readRecent(const QString &dataFolder)
{
    // Reading stops at RecentMax*4 = 104 bytes, so at most 26 whole pairs come back, unclamped.
    QByteArray bytes = readDataFile(recentPath(dataFolder), RecentMax * 4);
    QList<GroupRef> out;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        out.append(GroupRef{getInteger(bytes, i), getInteger(bytes, i + 2)});
    return out;
}

// ---- favourite sets --------------------------------------------------------------------------

int favoriteCount(const QString &dataFolder) { return int(dataFileSize(favoritesPath(dataFolder)) / SetRecordSize); }

QList<SetRecord> readFavorites(const QString &dataFolder)
{
    QByteArray bytes = readDataFile(favoritesPath(dataFolder));
    QList<SetRecord> out;
    for (qsizetype i = 0; i + SetRecordSize <= bytes.size(); i += SetRecordSize)
        out.append(SetRecord::decodeFavorite(bytes, i));
    return out;
}

int findFavorite(const QString &dataFolder, const SetRecord &set)
{
    QByteArray bytes = readDataFile(favoritesPath(dataFolder));
    const QByteArray wanted = set.encodeFavorite();
    // The set is compared as raw bytes in the favourite layout, and the index is 1-based: a match
    // at byte 24 gives 3.
    for (qsizetype i = 0; i + SetRecordSize <= bytes.size(); i += SetRecordSize)
        if (bytes.mid(i, SetRecordSize) == wanted)
            return int(i / SetRecordSize) + 1;
    return 0;
}

bool addFavorite(const QString &dataFolder, SessionState &session)
{
    const QString path = favoritesPath(dataFolder);
    QByteArray bytes = readDataFile(path);
    bytes.truncate(bytes.size() / SetRecordSize * SetRecordSize);   // a torn last record goes
    bytes.append(session.displayed.encodeFavorite());
    if (!writeFileAtomic(path, bytes))
        return false;
    // Two stored records plus the appended one make 36 bytes, so the index becomes 3. The index
    // changes only after a successful write.
    session.favoriteIndex = int(bytes.size() / SetRecordSize);
    return true;
}

bool removeFavorite(const QString &dataFolder, SessionState &session)
{
    const QString path = favoritesPath(dataFolder);
    QByteArray bytes = readDataFile(path);
    // The file is rewritten even when nothing matched. The index becomes 1 whatever the write
    // returned.
    bool ok = writeFileAtomic(path, favoritesWithout(bytes, session.displayed.encodeFavorite()));
    session.favoriteIndex = 1;
    return ok;
}

bool showFavorite(const QString &dataFolder, SessionState &session, int step)
{
    const QList<SetRecord> favorites = readFavorites(dataFolder);
    const int count = int(favorites.size());
    if (count == 0)
        return false;
    // Wrapping tests the raw index, but stepping starts from the clamped one. With 3 favourites
    // and index 5, +1 gives 1 and -1 gives 2. With index 0, -1 gives 3.
    int index = std::clamp(session.favoriteIndex, 1, count);
    if (step > 0)
        index = session.favoriteIndex >= count ? 1 : index + 1;
    else if (step < 0)
        index = session.favoriteIndex <= 1 ? count : index - 1;
    session.favoriteIndex = index;
    session.displayed = favorites[index - 1].clamped();
    // The save result is not returned; true only means a favourite was found.
    SaveSession(dataFolder, session);
    return true;
}

// ---- renumbering -----------------------------------------------------------------------------

bool renumberLibraryInSession(const QString &dataFolder, int from, int to)
{
    // Every pair with library `from` changes, whatever its group.
    auto renumber = [&](int16_t &lib, int16_t &) {
        if (lib == from)
            lib = int16_t(to);
    };
    bool ok = true;
    // Recent.dat records are single 4-byte pairs, while Sets.dat records hold three pairs in the
    // favourite layout. A file is written only when some pair changed.
    for (auto [path, size, pairs] : {std::tuple{recentPath(dataFolder), 4, 1},
                                     std::tuple{favoritesPath(dataFolder), SetRecordSize, 3}}) {
        QByteArray bytes = readDataFile(path);
        if (rewritePairs(bytes, size, pairs, renumber))
            ok = writeFileAtomic(path, bytes) && ok;
    }
    return ok;
}

bool renumberGroupInSession(const QString &dataFolder, int library, int from, int to)
{
    bool ok = true;
    const QString lastGroups = lastGroupsPath(dataFolder, library);
    // The file is edited only when it exists, so renumbering never creates it. Each 2-byte slot
    // among the first 6 bytes is checked.
    if (fileExists(lastGroups)) {
        QByteArray bytes = readDataFile(lastGroups, 6);
        bool changed = false;
        for (qsizetype i = 0; i + 2 <= bytes.size(); i += 2) {
            if (getInteger(bytes, i) == from) {
                putInteger(bytes, i, int16_t(to));
                changed = true;
            }
        }
        if (changed)
            ok = writeFileAtomic(lastGroups, bytes) && ok;
    }
    auto renumber = [&](int16_t &lib, int16_t &grp) {
        // Only pairs of this library change, so the same group number in another library is left
        // alone.
        if (lib == library && grp == from)
            grp = int16_t(to);
    };
    for (auto [path, size, pairs] : {std::tuple{recentPath(dataFolder), 4, 1},
                                     std::tuple{favoritesPath(dataFolder), SetRecordSize, 3}}) {
        QByteArray bytes = readDataFile(path);
        if (rewritePairs(bytes, size, pairs, renumber))
            ok = writeFileAtomic(path, bytes) && ok;
    }
    return ok;
}

}  // namespace tansy::storage
