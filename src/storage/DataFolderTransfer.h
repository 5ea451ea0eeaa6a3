// Moving, backing up and restoring the data folder as a whole, and erasing it: the program's
// own files only, never a file of the user's that shares the folder.
//
// A copy never leaves the user with less than they had: the files are copied into a staging
// folder inside the target, each copy compared byte for byte with its source and all of them
// flushed to disk; only then do they take their places in the target (one rename each,
// so every file there is at every moment the old one or the new one, whole), and the target's
// own files the new data does not have are deleted last. A failure before that point removes
// the staging folder and leaves the target as it was; the source is never changed by a copy.
#pragma once

#include "storage/FileIO.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tansy::storage {

// Where a file lies in a data folder.
enum class DataFolderPlace {
    Top,          // directly in the data folder
    ClipFolder,   // in "Clips" or "History"
    Library,      // in a library folder "Lib0" to "Lib99"
};

// The files the program keeps there: its names, order and session files, clips, pictures
// made for pastes. These are what a move, a backup or a restore copies.
bool isKeptDataFile(DataFolderPlace place, const QString &fileName);
// The files the program owns there: the kept ones, its scratch files and unfinished
// whole-file writes. These are what erasing deletes; nothing else is ever touched.
bool isOwnedDataFile(DataFolderPlace place, const QString &fileName);

struct DataSetFile {
    QString relativePath;   // "LibNames.dat", "Lib3/Group0.1", "Clips/Clip0.img"
    qint64 size = 0;
};

// The program's data in a folder, in the order it is copied: libraries 0 to 99, "Clips",
// "History", then the files directly in the folder.
struct DataSet {
    std::vector<DataSetFile> files;
    QStringList folders;   // "Lib3", "Clips", "History": the program's folders present
    qint64 bytes = 0;
    bool empty() const { return files.empty(); }
};

// The kept files of a folder that are plain files (a symbolic link is never followed, nor
// taken for one of the program's files). A folder that is missing gives an empty set.
DataSet listDataSet(const QString &folder);

// What copying `set` takes on a file system of `blockSize`-byte blocks: every file rounded up
// to whole blocks, and a block for each folder made (its folders and the staging folder).
qint64 spaceNeeded(const DataSet &set, qint64 blockSize);

// Whether two paths name one folder (links and "..", ".": resolved; both must exist).
bool sameFolder(const QString &a, const QString &b);

// Files done out of the total of one step, told after each file; done -1 while the copies are
// flushed to disk, every 15 ms. The caller may let events run.
using TransferProgress = std::function<void(int done, int total)>;

struct TransferResult {
    bool ok = true;
    FileError error;   // the file that failed
    QString reason;    // why, when not the system's error ("the copy differs from its source")
    // The copy was whole and checked but placing it stopped partway: the target holds some
    // new files and some old ones until finishUnfinishedCopies (at the next start, or the
    // next copy into or out of that folder) places the rest.
    bool unfinished = false;
    // "<file>: <reason>".
    QString describe() const;
};

// Makes the data set of `target` a copy of the data set of `source` (folder paths end in "/").
// The target folder is created when missing (private to the user). The steps, each told to
// `progress` with its own total: copying every file into the staging folder, checking every
// copy against its source, placing the copies. Before placing begins, the list of what is
// placed is written whole into the staging folder, so a placing cut short is finished later
// and the target ends wholly new, never a mix. What an earlier copy cut short left in either
// folder is settled first (finishUnfinishedCopies); apart from that the source is read only.
TransferResult copyDataSet(const QString &source, const QString &target, const TransferProgress &progress = {});

struct EraseResult {
    int filesDeleted = 0;
    QStringList leftBehind;   // what is not the program's, or could not be deleted
    bool folderRemoved = false;
};

// Deletes the program's own files of a data folder (isOwnedDataFile): those of the library
// folders 0 to 99, "Clips" and "History" (each removed when nothing else is left in it), and
// those directly in the folder. With `removeFolder` the folder itself is removed when it is
// left empty. Plain files only: links and the user's files and folders stay.
EraseResult eraseDataSet(const QString &folder, bool removeFolder, const TransferProgress &progress = {});

// Settles what copies cut short (a crash, the power lost) left in a folder. A staging folder
// without its placing list only ever holds copies whose source was kept: it is removed. One
// with its list had begun placing (some of the folder's old files may already be replaced by
// checked copies): the placing is finished, so the folder holds the new data whole. A list that
// cannot be read leaves its staging folder as it is and is told in the result. Called at start
// on the data folder before anything reads it, and by copyDataSet on its source and target.
TransferResult finishUnfinishedCopies(const QString &folder);

// The number of files eraseDataSet would delete.
int countOwnedFiles(const QString &folder);

}  // namespace tansy::storage
