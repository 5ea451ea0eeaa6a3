// Filing clips between places: whole copies of a clip's files, deletion of a clip, and the
// deletion of whole clip folders and libraries. These are the only changes the window's
// filing (drag and drop, the delete areas) makes to the data folder.
//
// A copy never changes a file in place: each target file is written whole beside its place
// and renamed over it (or, where the file system allows, made a second name of the source,
// which is just as safe because clip files are only ever replaced whole). A move copies
// first and deletes the source only after its copy is whole, so a crash at any moment leaves
// every clip in at least one place.
#pragma once

#include "storage/ClipFiles.h"

#include <QString>
#include <QStringList>

namespace tansy::storage {

// Makes `to` a whole copy of `from`, keeping its modification time: a hard link under a
// temporary name where the file system has them, else a copy-on-write clone or a copy written
// beside; then renamed over `to`, which keeps what it held until that rename. False (the user
// told once) when the copy could not be made; `to` is then as it was.
bool copyFileWhole(const QString &from, const QString &to);

// A slot holds a clip when its data file exists or its preview names one.
bool slotOccupied(const ClipPaths &clip);

// Copies a clip into another place: the data file first, then the drawing, the preview last
// (a group row shows a clip once its preview is there, so it never shows half a copy). A
// source file that does not exist removes the target's file of that kind, so nothing of what
// the target held joins the copy. A place without drawings (an empty `drawing`) gets none.
// False when a file could not be written: what the copy had written is removed again when the
// target was free before.
bool copyClip(const ClipPaths &from, const ClipPaths &to);

// The same over an occupied slot that keeps its name: the copied preview ends in the target's
// own name trailer ("Untitled Clip" when it had none), written whole in one step.
bool copyClipKeepingName(const ClipPaths &from, const ClipPaths &to);

// Deletes a clip's files that exist: the drawing, the preview, the data file last. False
// when one could not be deleted (the user is told).
bool deleteClip(const ClipPaths &clip);
// A Clipboard column clip deleted the other way round, the data file first: a preview left alone
// by a crash is set aside by the start-up repair, where a data file left alone would show as a
// nameless row.
bool deleteClipboardClip(const ClipPaths &clip);

// The files of a Clipboard or history folder the program owns ("Clip<n>" and "ClipNew" with
// ".img", ".tmb" and ".Mix", and unfinished whole-file writes), deleted; others stay. Returns
// the number deleted.
int deleteClipFolderFiles(const QString &folder);

// Whether a file name in a library folder is one the program writes there: the clip files
// "Group", "Thumb" and "Mixer" + group + "." + slot, the name, order and session files, and
// unfinished whole-file writes.
bool isOwnedLibraryFile(const QString &fileName);

struct LibraryDeletion {
    int filesDeleted = 0;
    QStringList leftBehind;     // files of the folder that are not the program's, and failures
    bool folderRemoved = false;
};

// Deletes a library folder: only the program's own files (isOwnedLibraryFile) that are plain
// files, never a symbolic link or what it points to, nor a folder. The folder is removed when
// nothing else is left in it. A library folder that is itself a symbolic link is not touched.
LibraryDeletion deleteLibraryFolder(const QString &dataFolder, int library);

}  // namespace tansy::storage
