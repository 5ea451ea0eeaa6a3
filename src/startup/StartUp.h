// Program start: the single-copy check, the caption clock, the data folders and the start-up
// sequence `Main` with its in-process restart.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace tansy::startup {

// "Sunday  21st Jan 07   3:05": weekday, day with a leading blank and suffix, month, two-digit
// year, three blanks, hour 1-12 ("00" in the hour after midnight) and two-digit minutes.
QString clockText(const QDateTime &t);
// Title + 10 blanks + clock text.
QString mainCaption(const QDateTime &t);
// Makes this the one running copy (a lock in the user's runtime folder): when another copy
// runs, it is asked to come forward and this process ends. Otherwise `comeForward` runs
// whenever a later start asks, and this minute's caption is kept in env().mainCaption.
void checkSingleInstance(const QDateTime &now, std::function<void()> comeForward);

// Creates the one folder level that `path` (ending in "/") names, private to the user (0700);
// errors are ignored.
void makeFolder(const QString &path);

// Sets programFolder, userName, profileFolder and defaultDataFolder (creating its levels).
void resolveFolders(const QString &programFolder);

// Data.dir, the data folder and its Clips/ and History/ folders (private to the user, moves a
// crash cut short repaired), the history's last index.
void openDataFolder();
// Makes Data.dir name `folder` (ending in "/") as the data folder, replaced whole; for the default
// folder Data.dir is deleted. False when it could not be written or deleted (the user is told).
bool pointDataFolderTo(const QString &folder);

}  // namespace tansy::startup
