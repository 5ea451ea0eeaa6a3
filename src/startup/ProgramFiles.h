// Where the program's own files are: the capture sound, the help pages, clip art and icons.
// An installed program keeps them in the data folder of its prefix (`share/tansyclips`); run
// from the build tree it uses the copy of `assets/` there. Every caller goes through here.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace tansy::startup {

// The folders tried for the program's own files, in order, each ending in "/":
// 1. the data folder of the prefix the binary stands in (`<prefix>/bin/../share/tansyclips`),
//    so a copy installed anywhere, or staged under a DESTDIR, finds its own files;
// 2. `assets/` beside the binary (the build tree);
// 3. the data folder of the prefix the program was configured for.
QStringList programFolderCandidates(const QString &binaryFolder);

// The first candidate that exists. When none does, the first candidate (so every lookup
// names an absolute place and fails cleanly) and `found` is set false.
QString findProgramFolder(const QString &binaryFolder, bool *found = nullptr);

// A file of the program's own, by its path inside the program folder ("ping.wav",
// "Help/1.htm"): env().programFolder + relative.
QString programFile(const QString &relative);

// The program's icon, from icons/tansyclips-<size>.png among its files (all sizes found).
QIcon programIcon();

}  // namespace tansy::startup
