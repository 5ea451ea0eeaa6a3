/*
 * Reads and writes the library and group name files, each 100 records of 66 bytes. It decides
 * which names count as blank or in use from those records and from the clip file names in each
 * library folder, orders and steps through the lists, and renumbers libraries and groups. Decoding
 * goes through recordBytes, which fills a short file with blank-record bytes, so callers always
 * get 100 records. Single-record writes pad the file first so seeks leave no holes, while
 * whole-file writes and moves build all 6600 bytes and replace the file through writeFileAtomic.
 * The stepping and moving functions save the session after changing a displayed column.
 */
#include "storage/Libraries.h"

#include "storage/FileIO.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <numeric>
#include <unistd.h>

namespace tansy::storage {

namespace {

// The range 0 to 99 matches the 100 records of a name file and the folder numbers; public
// functions check it before computing a record offset from the number.
bool validNumber(int n) { return n >= 0 && n <= 99; }

QByteArray encodeHighlight(const Highlight &h)
{
    ByteWriter w;
    // Two 2-byte Integers and then a 4-byte Long, 8 bytes in all, so a library record is 58 + 8 =
    // 66 bytes and a group record is 56 + 2 + 8 = 66 bytes.
    w.writeInteger(h.bold ? -1 : 0);
    w.writeInteger(h.italic ? -1 : 0);
    w.writeLong(h.backColor);
    return w.bytes();
}

Highlight decodeHighlight(const QByteArray &b, qsizetype at)
{
    // Bold is at `at`, italic at at + 2 and the colour at at + 4. For a library record `at` is 58,
    // so the colour fills bytes 62 to 65, the end of the record.
    return Highlight{getInteger(b, at) != 0, getInteger(b, at + 2) != 0, getLong(b, at + 4)};
}

QByteArray blankRecord(NameKind kind)
{
    // Empty name, default highlight (white, not bold or italic), and for groups the order 0, which
    // means static.
    return kind == NameKind::Library ? encodeLibraryRecord(QString(), Highlight{})
                                     : encodeGroupRecord(QString(), 0, Highlight{});
}

// The 66 bytes of record r; bytes missing at the end of a short file are those of a blank record.
QByteArray recordBytes(const QByteArray &file, qsizetype offset, NameKind kind)
{
    // An offset outside the file gives an empty record, which is then filled completely from a
    // blank record. Example: in a 6000-byte file, record 90 starts at 5940, so 60 bytes are read
    // and the last 6 bytes of a blank record are appended.
    QByteArray rec = offset >= 0 && offset < file.size() ? file.mid(offset, NameRecordSize) : QByteArray();
    if (rec.size() < NameRecordSize)
        rec.append(blankRecord(kind).mid(rec.size()));
    return rec;
}

// Blanks and NULs at the right end removed.
QString rightTrimmed(QString s)
{
    qsizetype n = s.size();
    // Both blanks and NULs can pad a fixed-width field, so both are stripped.
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QChar(0)))
        --n;
    s.truncate(n);
    return s;
}

// The whole fixed field is decoded and then the padding is removed, so a name that was stored
// blank reads as "".
QString decodeName(const QByteArray &field) { return rightTrimmed(fromAnsi(field)); }

// Opens a name file; an empty one is filled with 100 blank records, and when `padShort` a file
// shorter than 6600 bytes is completed with blank records (so that record writes never leave
// holes). nullptr when the folder does not exist.
std::unique_ptr<QFile> openNameFile(const QString &path, NameKind kind, bool padShort)
{
    auto f = openDataFile(path);
    if (!f)
        return nullptr;
    const qint64 size = f->size();
    // An empty file is always filled. A shorter file is completed only for writers: a 6000-byte
    // file gets bytes 6000 to 6599 of the blank file, which is the tail of record 90 plus records
    // 91 to 99.
    if (size == 0 || (padShort && size < NameFileSize)) {
        // Writing starts at the current end, so the existing bytes are kept.
        f->seek(size);
        f->write(blankNameFile(kind).mid(size));
        f->flush();
    }
    return f;
}

QByteArray readNameFile(const QString &path, NameKind kind)
{
    // Readers do not pad short files; the decoders supply blank bytes for whatever is missing.
    auto f = openNameFile(path, kind, false);
    if (!f)
        return {};
    f->seek(0);
    // Bytes past 6600 are ignored.
    return f->read(NameFileSize);
}

bool writeAt(QFile &f, qint64 pos, const QByteArray &bytes)
{
    // Any step failing, including a short write, gives false; the flush makes the bytes visible to
    // later reads that open the path again.
    return f.seek(pos) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList fileNames(const QString &folder)
{
    // Hidden and system files are included so that clip files with those attributes still count;
    // only file names are returned, not folders.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The group number of a clip file name: one of the prefixes "Group", "Thumb", "Mixer" (any
// case; `dataOnly` accepts "Group" alone), a number 0 to 99 without leading zeros, then the end
// or a "." and an extension. -1 for any other name.
int clipFileGroup(const QString &name, bool dataOnly)
{
    // All three prefixes are five letters, so lower-casing the first five characters makes the
    // match case-insensitive.
    const QString prefix = name.left(5).toLower();
    if (prefix != QLatin1String("group") && (dataOnly || (prefix != QLatin1String("thumb") && prefix != QLatin1String("mixer"))))
        return -1;
    qsizetype i = 5;
    // isDigit accepts digits from other scripts; the check below 128 keeps only 0 to 9.
    while (i < name.size() && name[i].isDigit() && name[i].unicode() < 128)
        ++i;
    const qsizetype digits = i - 5;
    // "Group7.3" gives 7; "Group07", "Group100" and "Group" give -1.
    if (digits < 1 || digits > 2 || (digits == 2 && name[5] == QLatin1Char('0')))
        return -1;
    // "Group12" and "Group12.x" are accepted; "Group12a" is rejected.
    if (i < name.size() && name[i] != QLatin1Char('.'))
        return -1;
    return name.mid(5, digits).toInt();
}

bool folderHasThumb(const QString &folder)
{
    // The iteration stops at the first match. Any name beginning with "thumb" counts, even one
    // with no group number.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1String("thumb"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A target library that holds clips: any thumbnail, or any group data or drawing file.
bool folderHoldsClips(const QString &folder)
{
    // Wider than libraryInUse: a numbered Group or Mixer file also counts, so a library with no
    // thumbnails is still protected from deletion.
    for (const QString &name : fileNames(folder))
        if (name.startsWith(QLatin1String("thumb"), Qt::CaseInsensitive) || clipFileGroup(name, false) >= 0)
            return true;
    return false;
}

// Steps from `start` through the display order to the next entry with a shown name.
int stepInOrder(const QStringList &entries, ListOrder order, int start, bool forward)
{
    // `ordered` holds all indexes, so `pos` is found even when the start entry's name is empty;
    // only a start outside 0..n-1 returns at once.
    const QList<int> ordered = listOrder(entries, order);
    const int n = int(ordered.size());
    const int pos = int(ordered.indexOf(start));
    if (pos < 0)
        return start;
    for (int i = 1; i < n; ++i) {
        // Adding n before the second modulo handles stepping back: from position 0 with n = 100,
        // (-1 % 100 + 100) % 100 = 99.
        const int p = ((forward ? pos + i : pos - i) % n + n) % n;
        // Empty shown names are skipped; the loop visits the n - 1 other positions, so `start` is
        // returned only when every other name is empty.
        if (!entries[ordered[p]].isEmpty())
            return ordered[p];
    }
    return start;
}

bool onlySpaces(const QString &s)
{
    // std::all_of is true for an empty string, so "" counts as only spaces.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0); });
}

}  // namespace

// ---- paths -----------------------------------------------------------------------------------

QString libraryNamesPath(const QString &dataFolder) { return dataFolder + QStringLiteral("LibNames.dat"); }

QString groupNamesPath(const QString &dataFolder, int library)
{
    return libraryFolder(dataFolder, library) + QStringLiteral("GroupNames.dat");
}

QString groupOrderPath(const QString &dataFolder, int library)
{
    return libraryFolder(dataFolder, library) + QStringLiteral("GroupOrder.dat");
}

bool ensureLibraryFolder(const QString &dataFolder, int library)
{
    // An out-of-range number returns false without touching the disk.
    if (!validNumber(library))
        return false;
    const QString folder = libraryFolder(dataFolder, library);
    // The folder is created only when it does not already exist as a directory.
    return QFileInfo(folder).isDir() || makePrivateFolder(folder);
}

// ---- record layouts --------------------------------------------------------------------------

QByteArray encodeLibraryRecord(const QString &name, const Highlight &h)
{
    // A library record has no order field: 58 name bytes followed directly by the highlight.
    return fixedText(name, LibraryNameSize) + encodeHighlight(h);
}

QByteArray encodeGroupRecord(const QString &name, int16_t order, const Highlight &h)
{
    ByteWriter w;
    // Name in bytes 0 to 55, the order Integer in bytes 56 and 57, the highlight in bytes 58 to
    // 65.
    w.writeText(name, GroupNameSize);
    w.writeInteger(order);
    w.writeBytes(encodeHighlight(h));
    return w.bytes();
}

QByteArray blankNameFile(NameKind kind) { return blankRecord(kind).repeated(100); }

LibraryRecord decodeLibraryRecord(const QByteArray &file, qsizetype offset)
{
    const QByteArray rec = recordBytes(file, offset, NameKind::Library);
    return LibraryRecord{decodeName(rec.left(LibraryNameSize)), decodeHighlight(rec, LibraryNameSize)};
}

GroupRecord decodeGroupRecord(const QByteArray &file, qsizetype offset)
{
    const QByteArray rec = recordBytes(file, offset, NameKind::Group);
    return GroupRecord{decodeName(rec.left(GroupNameSize)), getInteger(rec, GroupNameSize),
                       decodeHighlight(rec, GroupNameSize + 2)};
}

std::array<LibraryRecord, 100> decodeLibraryFile(const QByteArray &file)
{
    std::array<LibraryRecord, 100> out;
    // Record k starts at k * 66 bytes.
    for (int k = 0; k < 100; ++k)
        out[k] = decodeLibraryRecord(file, qsizetype(k) * NameRecordSize);
    return out;
}

std::array<GroupRecord, 100> decodeGroupFile(const QByteArray &file)
{
    std::array<GroupRecord, 100> out;
    for (int g = 0; g < 100; ++g)
        out[g] = decodeGroupRecord(file, qsizetype(g) * NameRecordSize);
    return out;
}

// ---- reading and writing name files -----------------------------------------------------------

std::array<LibraryRecord, 100> readLibraryRecords(const QString &dataFolder)
{
    // A missing name file or library folder gives empty bytes, which decode as 100 blank records.
    return decodeLibraryFile(readNameFile(libraryNamesPath(dataFolder), NameKind::Library));
}

LibraryRecord readLibraryRecord(const QString &dataFolder, int library)
{
    // An out-of-range number gives a default record: empty name and white highlight.
    if (!validNumber(library))
        return {};
    // The whole file is read and decoded to return a single record.
    return readLibraryRecords(dataFolder)[library];
}

std::array<GroupRecord, 100> readGroupRecords(const QString &dataFolder, int library)
{
    if (!validNumber(library))
        return {};
    return decodeGroupFile(readNameFile(groupNamesPath(dataFolder, library), NameKind::Group));
}

GroupRecord readGroupRecord(const QString &dataFolder, int library, int group)
{
    // The library number is checked by readGroupRecords, which returns default records when it is
    // out of range.
    if (!validNumber(group))
        return {};
    return readGroupRecords(dataFolder, library)[group];
}

bool writeLibraryRecord(const QString &dataFolder, int library, const QString &name, const Highlight &h)
{
    if (!validNumber(library))
        return false;
    // Padding matters here: writing record 95 of a 6000-byte file seeks to 6270, which lies past
    // the old end.
    auto f = openNameFile(libraryNamesPath(dataFolder), NameKind::Library, true);
    if (!f)
        return false;
    // Blanks, NULs or "" are stored as the untitled form, e.g. "Untitled Library 4" for library 3;
    // isBlankName still treats that as blank.
    const QString stored = onlySpaces(name) ? untitledName(NameKind::Library, library) : name;
    return writeAt(*f, qint64(library) * NameRecordSize, encodeLibraryRecord(stored, h));
}

bool writeGroupRecord(const QString &dataFolder, int library, int group, const QString &name, const Highlight &h)
{
    if (!validNumber(library) || !validNumber(group))
        return false;
    auto f = openNameFile(groupNamesPath(dataFolder, library), NameKind::Group, true);
    if (!f)
        return false;
    const QString stored = onlySpaces(name) ? untitledName(NameKind::Group, group) : name;
    const qint64 at = qint64(group) * NameRecordSize;
    // The name and the highlight are written separately so that the order Integer in bytes 56 and
    // 57 keeps its value; if the highlight write fails, the new name is already on disk.
    return writeAt(*f, at, fixedText(stored, GroupNameSize)) && writeAt(*f, at + GroupNameSize + 2, encodeHighlight(h));
}

bool writeGroupClipOrder(const QString &dataFolder, int library, int group, int16_t order)
{
    if (!validNumber(library) || !validNumber(group))
        return false;
    auto f = openNameFile(groupNamesPath(dataFolder, library), NameKind::Group, true);
    if (!f)
        return false;
    QByteArray b(2, '\0');
    putInteger(b, 0, order);
    // The order Integer of group 3 is at 3 * 66 + 56 = 254.
    return writeAt(*f, qint64(group) * NameRecordSize + GroupNameSize, b);
}

int16_t toggleGroupClipOrder(const QString &dataFolder, int library, int group)
{
    // Only 1 counts as alphabetic, so 1 becomes 0 and 0 or any other value becomes 1.
    const int16_t order = readGroupRecord(dataFolder, library, group).alphabetic() ? 0 : 1;
    writeGroupClipOrder(dataFolder, library, group, order);
    return order;
}

bool writeNameFile(const QString &path, NameKind kind, const QList<NameEntry> &entries)
{
    QByteArray old;
    // Old clip orders are taken only from a group file of exactly 6600 bytes; otherwise `old`
    // stays empty.
    if (kind == NameKind::Group && QFileInfo(path).size() == NameFileSize)
        old = readNameFile(path, kind);
    QByteArray out;
    out.reserve(NameFileSize);
    for (int r = 0; r < 100; ++r) {
        // Entries past the 100th are ignored, and missing entries are written as blank records.
        const NameEntry e = r < entries.size() ? entries[r] : NameEntry{};
        if (kind == NameKind::Library)
            out.append(encodeLibraryRecord(e.name, e.highlight));
        else
            out.append(encodeGroupRecord(e.name, getInteger(old, qsizetype(r) * NameRecordSize + GroupNameSize), e.highlight));
    }
    // The file is replaced as a whole, so a reader sees either the old records or the new ones.
    return writeFileAtomic(path, out);
}

bool writeLibraryNames(const QString &dataFolder, const QList<NameEntry> &entries)
{
    return writeNameFile(libraryNamesPath(dataFolder), NameKind::Library, entries);
}

bool writeGroupNames(const QString &dataFolder, int library, const QList<NameEntry> &entries)
{
    if (!validNumber(library))
        return false;
    return writeNameFile(groupNamesPath(dataFolder, library), NameKind::Group, entries);
}

// ---- name rules ---------------------------------------------------------------------------

bool isBlankName(NameKind kind, const QString &stored)
{
    const bool library = kind == NameKind::Library;
    // The prefix checks are case-sensitive; "untitled group 3" is not blank by this rule.
    if (stored.startsWith(QChar(0xFF)) ||
        stored.startsWith(library ? QLatin1String("z - Library") : QLatin1String("z - Group")) ||
        stored.startsWith(library ? QLatin1String("Untitled Library") : QLatin1String("Untitled Group")))
        return true;
    return onlySpaces(stored);
}

QString untitledName(NameKind kind, int number)
{
    // Numbers shown are one higher than stored: group 7 becomes "Untitled Group 8".
    return (kind == NameKind::Library ? QStringLiteral("Untitled Library ") : QStringLiteral("Untitled Group ")) +
           QString::number(number + 1);
}

QString shownName(NameKind kind, const QString &stored, int number, bool inUseOrCurrent)
{
    if (isBlankName(kind, stored))
        return inUseOrCurrent ? untitledName(kind, number) : QString();
    // A blank name returns above, before any trimming.
    return rightTrimmed(stored);
}

// Passing true means a blank stored name always shows its untitled form in a header.
QString headerGroupName(const QString &stored, int group) { return shownName(NameKind::Group, stored, group, true); }

bool libraryInUse(const QString &dataFolder, int library)
{
    // Only a thumbnail makes a library in use; Group or Mixer files alone do not.
    return validNumber(library) && folderHasThumb(libraryFolder(dataFolder, library));
}

std::bitset<100> groupsInUse(const QString &dataFolder, int library)
{
    std::bitset<100> used;
    if (!validNumber(library))
        return used;
    for (const QString &name : fileNames(libraryFolder(dataFolder, library))) {
        // `dataOnly` is true, so only Group files mark a group as used; a Thumb or Mixer file
        // alone does not.
        const int g = clipFileGroup(name, true);
        if (g >= 0)
            used.set(size_t(g));
    }
    return used;
}

bool groupInUse(const QString &dataFolder, int library, int group)
{
    // Each call lists the whole folder; code that tests many groups calls groupsInUse once
    // instead.
    return validNumber(group) && groupsInUse(dataFolder, library).test(size_t(group));
}

bool IsEmptyGroup(const QString &dataFolder, int library, int group)
{
    // The folder is listed only when the stored name is blank.
    return validNumber(group) && isBlankName(NameKind::Group, readGroupRecord(dataFolder, library, group).name) &&
           !groupInUse(dataFolder, library, group);
}

// ---- list orders ---------------------------------------------------------------------------

ListOrder readGroupListOrder(const QString &dataFolder, int library)
{
    // A missing folder gives static order without creating GroupOrder.dat.
    if (!validNumber(library) || !QFileInfo(libraryFolder(dataFolder, library)).isDir())
        return StaticOrder;
    auto f = openDataFile(groupOrderPath(dataFolder, library));
    if (!f)
        return StaticOrder;
    if (f->size() == 0) {
        // An empty file is given the Integer 0, so it holds a value from then on.
        writeAt(*f, 0, QByteArray(2, '\0'));
        return StaticOrder;
    }
    f->seek(0);
    // Only the value 1 gives A to Z order.
    return getInteger(f->read(2), 0) == 1 ? AtoZOrder : StaticOrder;
}

bool writeGroupListOrder(const QString &dataFolder, int library, ListOrder order)
{
    // Unlike reading, writing creates the library folder when it is missing.
    if (!ensureLibraryFolder(dataFolder, library))
        return false;
    QByteArray b(2, '\0');
    putInteger(b, 0, order == AtoZOrder ? 1 : 0);
    return writeFileAtomic(groupOrderPath(dataFolder, library), b);
}

QList<int> listOrder(const QStringList &shownNames, ListOrder order)
{
    QList<int> out(shownNames.size());
    // Identity order, 0 to n-1, which is the static order.
    std::iota(out.begin(), out.end(), 0);
    if (order != AtoZOrder)
        return out;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Blank entries after all names, among themselves by number.
    auto firstBlank = std::stable_partition(out.begin(), out.end(), [&](int i) { return !onlySpaces(shownNames[i]); });
    // Stable sorting keeps names that compare equal in index order; the collator compares
    // case-insensitively.
    std::stable_sort(out.begin(), firstBlank, [&](int a, int b) { return collator.compare(shownNames[a], shownNames[b]) < 0; });
    return out;
}

QStringList libraryListNames(const QString &dataFolder, int currentLibrary)
{
    const auto records = readLibraryRecords(dataFolder);
    QStringList out;
    for (int k = 0; k < 100; ++k) {
        const bool blank = isBlankName(NameKind::Library, records[k].name);
        // The folder scan of libraryInUse runs only for blank names that are not the current
        // library, because of the && short-circuit.
        out.append(shownName(NameKind::Library, records[k].name, k,
                             blank && (k == currentLibrary || libraryInUse(dataFolder, k))));
    }
    return out;
}

QStringList groupListNames(const QString &dataFolder, int library, int currentGroup)
{
    const auto records = readGroupRecords(dataFolder, library);
    const auto used = groupsInUse(dataFolder, library);
    QStringList out;
    for (int g = 0; g < 100; ++g)
        out.append(shownName(NameKind::Group, records[g].name, g, g == currentGroup || used.test(size_t(g))));
    return out;
}

// ---- stepping and moving ---------------------------------------------------------------------

bool NextEmptyGroup(const QString &dataFolder, SessionState &session, int column)
{
    // Only columns 0 to 2 exist in session.displayed.
    if (column < 0 || column > 2)
        return false;
    const int library = session.displayed.library[column];
    const int start = session.displayed.group[column];
    const auto records = readGroupRecords(dataFolder, library);
    const auto used = groupsInUse(dataFolder, library);
    for (int i = 1; i < 100; ++i) {
        // From 98 the search visits 99, then 0, 1 and so on, stopping before it returns to 98.
        const int g = ((start + i) % 100 + 100) % 100;
        // Same test as IsEmptyGroup, but it uses the single read and the single listing made
        // above.
        if (isBlankName(NameKind::Group, records[g].name) && !used.test(size_t(g))) {
            session.displayed.group[column] = int16_t(g);
            SaveSession(dataFolder, session);
            return true;
        }
    }
    return false;
}

int stepGroupNumber(const QString &dataFolder, int library, int group, bool forward)
{
    const auto records = readGroupRecords(dataFolder, library);
    const auto used = groupsInUse(dataFolder, library);
    QStringList entries;
    for (int g = 0; g < 100; ++g)
        entries.append(shownName(NameKind::Group, records[g].name, g, used.test(size_t(g))));
    return stepInOrder(entries, readGroupListOrder(dataFolder, library), group, forward);
}

bool StepGroup(const QString &dataFolder, SessionState &session, int column, bool forward)
{
    if (column < 0 || column > 2)
        return false;
    const int group = session.displayed.group[column];
    const int next = stepGroupNumber(dataFolder, session.displayed.library[column], group, forward);
    // When the group stays the same, nothing is saved.
    if (next == group)
        return false;
    session.displayed.group[column] = int16_t(next);
    SaveSession(dataFolder, session);
    return true;
}

int stepLibraryNumber(const QString &dataFolder, int library, ListOrder order, bool forward)
{
    const auto records = readLibraryRecords(dataFolder);
    QStringList entries;
    for (int k = 0; k < 100; ++k)
        entries.append(shownName(NameKind::Library, records[k].name, k, false));
    return stepInOrder(entries, order, library, forward);
}

bool MoveLibrary(const QString &dataFolder, SessionState &session, int from, int to)
{
    if (!validNumber(from) || !validNumber(to) || from == to)
        return false;
    const QString target = libraryFolder(dataFolder, to);
    if (QFileInfo(target).isDir()) {
        // A target holding any clip file stops the move before anything changes.
        if (folderHoldsClips(target))
            return false;
        for (const QString &name : fileNames(target))
            deleteDataFile(target + name);
        QDir().rmdir(target);
    }
    // Creating the source folder when missing gives the rename something to move, even for a
    // library that has no folder yet.
    if (!ensureLibraryFolder(dataFolder, from))
        return false;
    // One rename moves every clip at once: a crash leaves the whole library under one number.
    if (!QDir(dataFolder).rename(QStringLiteral("Lib") + QString::number(from), QStringLiteral("Lib") + QString::number(to)))
        return false;

    QByteArray names = readNameFile(libraryNamesPath(dataFolder), NameKind::Library);
    // Padding to 6600 bytes makes both record offsets valid for replace.
    if (names.size() < NameFileSize)
        names.append(blankNameFile(NameKind::Library).mid(names.size()));
    // The record is copied first and then the old slot is blanked; in the reverse order the name
    // would be lost.
    names.replace(qsizetype(to) * NameRecordSize, NameRecordSize, names.mid(qsizetype(from) * NameRecordSize, NameRecordSize));
    names.replace(qsizetype(from) * NameRecordSize, NameRecordSize, blankRecord(NameKind::Library));
    writeFileAtomic(libraryNamesPath(dataFolder), names);

    // The in-memory columns are renumbered too, so the session saved next shows the moved library
    // under its new number.
    renumberLibraryInSession(dataFolder, from, to);
    for (auto &lib : session.displayed.library)
        if (lib == from)
            lib = int16_t(to);
    SaveSession(dataFolder, session);
    return true;
}

namespace {

// One file to rename; `slot` and `data` are used only to order the renames when hard links are
// unavailable.
struct Rename {
    QString from, to;
    QString slot;   // what follows the group number (".n" for slot n)
    bool data;      // the "Group" data file of the slot
};

// Gives every file its new name. Hard links first, then the old names removed: a crash in the
// first phase leaves every clip whole under the old number, in the second whole under the new
// one. Where the file system has no hard links the files are renamed slot by slot, the data
// file (which makes the clip) last: a crash then leaves every data file under one of the two
// numbers and at most one slot whose thumbnail or drawing went ahead.
bool renameClipFiles(const QString &folder, QList<Rename> renames)
{
    QStringList linked;
    bool linksWork = true;
    for (const Rename &r : renames) {
        // Each new name is made as a hard link to the old file, so both names exist until the old
        // names are removed.
        if (::link(QFile::encodeName(folder + r.from).constData(), QFile::encodeName(folder + r.to).constData()) == 0) {
            linked.append(r.to);
            continue;
        }
        const int err = errno;
        // Falls back to renaming only when the very first link fails with an error meaning links
        // are unsupported. Any other failure, or a failure after some links were made, removes the
        // links made so far and returns false.
        if (linked.isEmpty() && (err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS || err == EXDEV)) {
            linksWork = false;
            break;
        }
        for (const QString &name : linked)   // undo: the old names are all still there
            QFile::remove(folder + name);
        return false;
    }
    if (linksWork) {
        // Every new name exists by this point, so the old names can go.
        for (const Rename &r : renames)
            QFile::remove(folder + r.from);
        return true;
    }
    std::stable_sort(renames.begin(), renames.end(), [](const Rename &a, const Rename &b) {
        // Slots are compared as text, and within a slot every non-data file comes before the data
        // file: "Thumb3.2" and "Mixer3.2" are renamed before "Group3.2".
        return a.slot != b.slot ? a.slot < b.slot : (!a.data && b.data);
    });
    bool ok = true;
    for (const Rename &r : renames)
        ok = QFile::rename(folder + r.from, folder + r.to) && ok;
    return ok;
}

}  // namespace

bool MoveGroup(const QString &dataFolder, SessionState &session, int library, int from, int to)
{
    if (!validNumber(library) || !validNumber(from) || !validNumber(to) || from == to)
        return false;
    const QString folder = libraryFolder(dataFolder, library);
    if (!QFileInfo(folder).isDir())
        return false;
    QList<Rename> renames;
    const QString toText = QString::number(to);
    for (const QString &name : fileNames(folder)) {
        const int g = clipFileGroup(name, false);
        // Checked while collecting the renames, so a target with clip files returns before any
        // file is renamed.
        if (g == to)
            return false;   // the target group holds clip files
        if (g == from) {
            // `rest` skips the prefix and the old digits. With `from` 7 and `to` 12, "Thumb7.3"
            // has rest 6 and becomes "Thumb12.3", keeping the case of the original prefix.
            const qsizetype rest = 5 + QString::number(from).size();
            renames.append(Rename{name, name.left(5) + toText + name.mid(rest), name.mid(rest),
                                  name.startsWith(QLatin1String("group"), Qt::CaseInsensitive)});
        }
    }
    // When the files cannot be renamed, the name file and the session are left untouched.
    if (!renameClipFiles(folder, renames))
        return false;

    // The name, highlight and clip order move with the group; the old number becomes blank.
    const QString namesPath = groupNamesPath(dataFolder, library);
    QByteArray names = readNameFile(namesPath, NameKind::Group);
    // Padding to 6600 bytes makes both record offsets valid for replace, as in MoveLibrary.
    if (names.size() < NameFileSize)
        names.append(blankNameFile(NameKind::Group).mid(names.size()));
    names.replace(qsizetype(to) * NameRecordSize, NameRecordSize, names.mid(qsizetype(from) * NameRecordSize, NameRecordSize));
    names.replace(qsizetype(from) * NameRecordSize, NameRecordSize, blankRecord(NameKind::Group));
    writeFileAtomic(namesPath, names);

    renumberGroupInSession(dataFolder, library, from, to);
    // Only columns showing this library and the old group number are moved to the new number.
    for (int p = 0; p < 3; ++p)
        if (session.displayed.library[p] == library && session.displayed.group[p] == from)
            session.displayed.group[p] = int16_t(to);
    SaveSession(dataFolder, session);
    return true;
}

}  // namespace tansy::storage
