// Start-up repair of the numbered clip folders (the Clipboard column and the history).
//
// Clips move in these folders by renaming their files one by one: the column shifts when a
// clip arrives, reverses when its order changes (through the temporary numbers 100 and up),
// and a new clip is written completely as "ClipNew" before it is renamed into its slot. Each
// move renames the data file first, then the preview and the drawing file. A crash at any
// moment therefore leaves one of a few recognisable states: clips under temporary numbers,
// one clip whose data file has moved while its preview has not, gaps, a "ClipNew" clip.
// The repair finds them and puts every clip back in a slot of its own, numbered without gaps
// in the order the interrupted move was making, deleting nothing the user could want.
#pragma once

#include <QString>
#include <QStringList>

namespace tansy::storage {

struct ClipFolderKind {
    int capacity = 30;                // clips the folder shows (30 column slots, 300 entries)
    bool hasDrawings = true;        // ".Mix" files (the column only)
    bool hasReversalNumbers = true; // 100 + c: clips parked by a reversal (the column only)
    bool newestFirst = true;        // where a "ClipNew" clip belongs: slot 0, or after the others
};

ClipFolderKind clipboardFolderKind(bool latestClipFirst);
ClipFolderKind historyFolderKind();

// The name of the staging files of a clip being added: "ClipNew" + extension.
QString newClipFile(const QString &folder, const char *extension);

// Where the temporary numbers of the repair itself start (a crash during a repair is
// repaired by the next one).
inline constexpr int RepairParkingNumber = 1000;

struct RepairReport {
    int clipsMoved = 0;          // clips renumbered
    int pairsJoined = 0;         // previews put back with their data file
    int previewsSetAside = 0;    // previews without any data file, renamed "Unpaired<k>.tmb"
    int clipsDropped = 0;        // oldest clips beyond the folder's slots after an interrupted capture
    int temporaryFilesRemoved = 0;   // unfinished whole-file writes, the preview of a clip never stored
    bool changed() const
    {
        return clipsMoved || pairsJoined || previewsSetAside || clipsDropped || temporaryFilesRemoved;
    }
};

// Repairs one numbered clip folder. A folder that holds clips 0 to n-1 with their previews
// and nothing else is left untouched (nothing is renamed).
RepairReport repairClipFolder(const QString &folder, const ClipFolderKind &kind);

}  // namespace tansy::storage
