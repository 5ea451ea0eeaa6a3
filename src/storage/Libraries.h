// Libraries and groups: the library folders, the library and group name files, the name
// rules (blank, untitled, in use), the list orders, and the operations that move a column to
// another group or give a group or library another number.
//
// Every function takes the data folder (ending in "/") explicitly; callers pass
// env().dataFolder. Nothing is cached: every call reads the files again.
#pragma once

#include "storage/ClipFiles.h"
#include "storage/Session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>

namespace tansy::storage {

inline constexpr int LibraryCount = 100;
inline constexpr int GroupCount = 100;
inline constexpr int SlotCount = 30;
inline constexpr int NameRecordSize = 66;
inline constexpr int NameFileSize = NameRecordSize * 100;   // 6600
inline constexpr int LibraryNameSize = 58;
inline constexpr int GroupNameSize = 56;
inline constexpr int32_t White = 0xFFFFFF;

enum class NameKind { Library, Group };

// Bold and italic are stored as Integers (non-zero = on, written as -1 or 0); the back colour
// as a Long 0x00BBGGRR. A colour that is not a highlight colour shows white.
struct Highlight {
    bool bold = false;
    bool italic = false;
    int32_t backColor = White;
    bool operator==(const Highlight &) const = default;
};

struct LibraryRecord {
    QString name;          // the stored name, right-trimmed (blank names read as "")
    Highlight highlight;
    bool operator==(const LibraryRecord &) const = default;
};

struct GroupRecord {
    QString name;          // the stored name, right-trimmed
    int16_t order = 0;     // clip order of the group's column: 1 alphabetic, any other static
    Highlight highlight;
    bool alphabetic() const { return order == 1; }
    bool operator==(const GroupRecord &) const = default;
};

// One record of a whole name file written at once (the list dialog, a move, the start-up
// conversion of old name files).
struct NameEntry {
    QString name;
    Highlight highlight;
};

// ---- paths ---------------------------------------------------------------------------------

// libraryFolder(dataFolder, k) (dataFolder + "Lib" + k + "/") comes with the clip files.
QString libraryNamesPath(const QString &dataFolder);               // "LibNames.dat"
QString groupNamesPath(const QString &dataFolder, int library);    // "Lib" + k + "/GroupNames.dat"
QString groupOrderPath(const QString &dataFolder, int library);    // "Lib" + k + "/GroupOrder.dat"
// Creates the library folder when missing; false when it cannot be created.
bool ensureLibraryFolder(const QString &dataFolder, int library);

// ---- record layouts --------------------------------------------------------------------------

QByteArray blankNameFile(NameKind kind);   // 100 blank records, 6600 bytes
QByteArray encodeLibraryRecord(const QString &name, const Highlight &h);
QByteArray encodeGroupRecord(const QString &name, int16_t order, const Highlight &h);
// Decoders of one record at `offset` of a name file's bytes; bytes past the end read as a
// blank record.
LibraryRecord decodeLibraryRecord(const QByteArray &file, qsizetype offset);
GroupRecord decodeGroupRecord(const QByteArray &file, qsizetype offset);
std::array<LibraryRecord, 100> decodeLibraryFile(const QByteArray &file);
std::array<GroupRecord, 100> decodeGroupFile(const QByteArray &file);

// ---- reading and writing name files -----------------------------------------------------------
// Reading opens the name file as a data file and fills an empty one with 100 blank records. A
// missing library folder is not created: its records read blank.

std::array<LibraryRecord, 100> readLibraryRecords(const QString &dataFolder);
LibraryRecord readLibraryRecord(const QString &dataFolder, int library);
std::array<GroupRecord, 100> readGroupRecords(const QString &dataFolder, int library);
GroupRecord readGroupRecord(const QString &dataFolder, int library, int group);

// Writes one record in place: the name blank-padded (a name left blank is written as the
// untitled form) and the highlight; a group's order Integer is left as it is.
bool writeLibraryRecord(const QString &dataFolder, int library, const QString &name, const Highlight &h);
bool writeGroupRecord(const QString &dataFolder, int library, int group, const QString &name, const Highlight &h);
// Writes a group's clip order Integer (1 alphabetic, 0 static) in place.
bool writeGroupClipOrder(const QString &dataFolder, int library, int group, int16_t order);
// The column's A to Z / Static toggle: writes 1 when the group is static, 0 when it is
// alphabetic; returns the order written.
int16_t toggleGroupClipOrder(const QString &dataFolder, int library, int group);

// Writes a whole name file of 100 records from the names and highlights, replacing the file
// at once. Names are written as given (blank stays blank). The group order Integers are kept
// from the file being replaced when it is a 6600-byte name file, otherwise written as 0; so
// the start-up conversion of an old 6000-byte file may call this on the old file's path.
bool writeNameFile(const QString &path, NameKind kind, const QList<NameEntry> &entries);
bool writeLibraryNames(const QString &dataFolder, const QList<NameEntry> &entries);
bool writeGroupNames(const QString &dataFolder, int library, const QList<NameEntry> &entries);

// ---- name rules ---------------------------------------------------------------------------

// A stored name that counts as blank: beginning with the character code 255, with
// "z - Library" / "z - Group", with "Untitled Library" / "Untitled Group", or only blanks.
bool isBlankName(NameKind kind, const QString &stored);
QString untitledName(NameKind kind, int number);   // "Untitled Group 8" for group 7
// The name a list shows: the stored name right-trimmed; a blank name shows its untitled form
// when the library or group is in use or is the one being shown, otherwise nothing.
QString shownName(NameKind kind, const QString &stored, int number, bool inUseOrCurrent);
// A column header always names its group.
QString headerGroupName(const QString &stored, int group);

// A library is in use when its folder holds a "Thumb*" file.
bool libraryInUse(const QString &dataFolder, int library);
// Groups with a data file "Group" + g + ".*" in the library folder (one folder listing).
std::bitset<100> groupsInUse(const QString &dataFolder, int library);
bool groupInUse(const QString &dataFolder, int library, int group);
// Blank name and not in use.
bool IsEmptyGroup(const QString &dataFolder, int library, int group);

// ---- list orders ---------------------------------------------------------------------------

enum ListOrder : int16_t { StaticOrder = 0, AtoZOrder = 1 };

// The order of "GroupOrder.dat" of a library (an empty file is created holding 0; a value
// other than 0 or 1 counts as 0; a missing library folder gives 0 and creates nothing).
ListOrder readGroupListOrder(const QString &dataFolder, int library);
bool writeGroupListOrder(const QString &dataFolder, int library, ListOrder order);

// The display order of shown names: A to Z gives the indexes of the non-empty names sorted
// case-insensitively (ties by index), then the empty ones by index; static gives 0, 1, 2...
// The same rule orders the clips of an alphabetic group column by clip name.
QList<int> listOrder(const QStringList &shownNames, ListOrder order);

// The 100 shown names of a list (libraries: in use = holds a clip).
QStringList libraryListNames(const QString &dataFolder, int currentLibrary);
QStringList groupListNames(const QString &dataFolder, int library, int currentGroup);

// ---- stepping and moving ---------------------------------------------------------------------

// The next empty group after the column's group (99 wraps to 0) becomes the column's group and
// the session is saved. None of the 99 others empty: nothing changes, false.
bool NextEmptyGroup(const QString &dataFolder, SessionState &session, int column);

// The group reached from the current one by stepping forward or back in the library's list
// order, skipping blank groups that are not in use; `group` itself when there is none.
int stepGroupNumber(const QString &dataFolder, int library, int group, bool forward);
// The column shows that group and the session is saved; false when the group stays.
bool StepGroup(const QString &dataFolder, SessionState &session, int column, bool forward);

// The next or previous library with a non-blank name in the given list order; `library` itself
// when there is none.
int stepLibraryNumber(const QString &dataFolder, int library, ListOrder order, bool forward);

// Gives library `from` the number `to`: an unused target folder is removed first, the folder
// renamed, the names moved, and "Recent.dat", "Sets.dat" and the displayed set rewritten; then
// the session is saved. A target holding clips, or a folder that cannot be renamed: nothing
// changes, false.
bool MoveLibrary(const QString &dataFolder, SessionState &session, int from, int to);

// Gives group `from` of a library the number `to`: every "Group", "Thumb" and "Mixer" file of
// the group gets the new number, the name, highlight and clip order move, and the library's
// "LastGroups.dat", "Recent.dat", "Sets.dat" and the displayed set follow; then the session is
// saved. A target group with any clip file: nothing changes, false.
bool MoveGroup(const QString &dataFolder, SessionState &session, int library, int from, int to);

}  // namespace tansy::storage
