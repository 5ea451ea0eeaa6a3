// Session state: the displayed set and the picking set ("LastSet.dat"), where each library
// was last left ("LastGroups.dat"), the recently used groups ("Recent.dat"), the set history
// for Back and Forward ("History.dat") and the favourite sets ("Sets.dat").
//
// Every function takes the data folder (ending in "/") explicitly; callers pass
// env().dataFolder. All numbers in these files are 16-bit little-endian.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace tansy::storage {

inline constexpr int SetRecordSize = 12;
inline constexpr int LastSetSize = 24;
inline constexpr int RecentMax = 26;
inline constexpr int HistoryMax = 20;

// The three group positions (left, centre, right). Stored as libraries 0, 1, 2 then groups
// 0, 1, 2.
struct SetRecord {
    std::array<int16_t, 3> library{0, 0, 0};
    std::array<int16_t, 3> group{0, 1, 2};

    QByteArray encode() const;                                  // the 12 bytes of a SetRecord
    static SetRecord decode(const QByteArray &bytes, qsizetype offset = 0);   // zeros past the end
    // A favourite record stores the pairs: library and group of position 0, then 1, then 2.
    QByteArray encodeFavorite() const;
    static SetRecord decodeFavorite(const QByteArray &bytes, qsizetype offset = 0);
    // Every number outside 0 to 99 becomes 0.
    SetRecord clamped() const;
    bool operator==(const SetRecord &) const = default;
};

// A (library, group) pair of "Recent.dat".
struct GroupRef {
    int16_t library = 0;
    int16_t group = 0;
    bool operator==(const GroupRef &) const = default;
};

// What the program keeps in memory between uses of the session files.
struct SessionState {
    SetRecord displayed;
    SetRecord pickSet;
    bool picking = false;      // a graphic is being picked for the drawing editor
    int historyLast = -1;      // number of history records less one
    int historyPosition = -1;  // 0-based current record of the history
    int favoriteIndex = 1;     // 1-based index of the last used favourite

    bool backEnabled() const { return historyPosition > 0; }
    bool forwardEnabled() const { return historyPosition >= 0 && historyPosition < historyLast; }
};

QString lastSetPath(const QString &dataFolder);
QString lastGroupsPath(const QString &dataFolder, int library);
QString recentPath(const QString &dataFolder);
QString historyPath(const QString &dataFolder);
QString favoritesPath(const QString &dataFolder);

// ---- saving and loading ----------------------------------------------------------------------

// Writes "LastSet.dat" (the displayed set, then the picking set, which follows the displayed set
// while picking), the group of each position into its library's "LastGroups.dat" (the folder
// created when missing) and the positions' groups into "Recent.dat".
bool SaveSession(const QString &dataFolder, SessionState &session);
// Writes "LastSet.dat" alone: a set shown only for a moment (a group find passes on its way)
// stays out of the last and recent groups.
bool SaveDisplayedSet(const QString &dataFolder, SessionState &session);

// First step of every redisplay: reads "LastSet.dat" (a file that is not exactly 24 bytes is
// reset to library 1 groups 1, 2, 3 and the session saved; numbers outside 0 to 99 read as 0)
// and, when `record`, appends the displayed set to the set history when it differs from the
// last record. The history position becomes the last record when recording.
void loadSession(const QString &dataFolder, SessionState &session, bool record = true);

// Back (-1) and Forward (+1): the position moves within the recorded sets; that record becomes
// the displayed set and is written to "LastSet.dat" (the picking set stays). The caller then
// redisplays without recording. False when the position could not move.
bool historyStep(const QString &dataFolder, SessionState &session, int delta);
QList<SetRecord> readHistory(const QString &dataFolder);

// ---- last groups -----------------------------------------------------------------------------

// The group each position last showed in the library (0, 1, 2 for a new library; numbers
// outside 0 to 99 read as 0). Creates the library folder and the file when missing.
std::array<int16_t, 3> readLastGroups(const QString &dataFolder, int library);

// ---- recent groups ---------------------------------------------------------------------------

// The first 26 pairs of "Recent.dat", newest first, as stored (the list checks the numbers).
QList<GroupRef> readRecent(const QString &dataFolder);

// ---- favourite sets --------------------------------------------------------------------------

int favoriteCount(const QString &dataFolder);
QList<SetRecord> readFavorites(const QString &dataFolder);
// 1-based index of the first favourite equal to `set` (compared as 12 raw bytes), 0 for none.
int findFavorite(const QString &dataFolder, const SetRecord &set);
// Appends the displayed set; the favourite index becomes the new count.
bool addFavorite(const QString &dataFolder, SessionState &session);
// Removes every favourite equal to the displayed set; the favourite index becomes 1.
bool removeFavorite(const QString &dataFolder, SessionState &session);
// Shows a favourite: `step` +1 next, -1 previous (wrapping), 0 the current index. The
// favourite becomes the displayed set and the session is saved. False when there are none.
bool showFavorite(const QString &dataFolder, SessionState &session, int step);

// ---- renumbering (the moves of libraries and groups) ------------------------------------------

// Every library number `from` in "Recent.dat" and "Sets.dat" becomes `to`.
bool renumberLibraryInSession(const QString &dataFolder, int from, int to);
// Every reference to (library, group `from`) in the library's "LastGroups.dat", in
// "Recent.dat" and in "Sets.dat" becomes group `to`. "History.dat" is left as it is.
bool renumberGroupInSession(const QString &dataFolder, int library, int from, int to);

// ---- byte-level rules (also used by the fuzz target) ------------------------------------------

// "Recent.dat" after the positions of `set` are used: each pair not yet present goes in front,
// at most 26 pairs are kept; pairs already present keep their place.
QByteArray recentAfterUse(const QByteArray &recent, const SetRecord &set);
// "History.dat" after recording `set`: appended when the file is empty or its last record
// differs; at most 20 records, the oldest dropped. `appended` tells whether it changed.
QByteArray historyAfterRecord(const QByteArray &history, const SetRecord &set, bool *appended = nullptr);
// "Sets.dat" without every record equal to `favorite` (12 raw bytes).
QByteArray favoritesWithout(const QByteArray &favorites, const QByteArray &favorite);

}  // namespace tansy::storage
