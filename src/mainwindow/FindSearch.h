// The search behind the find panel, as plain functions: group names, clip names or clip text
// through every library and group, or through the stored history. Every comparison is case
// insensitive for every script (storage/TextMatch.h); a clip's text is searched in pieces
// straight from its data file, so a huge clip is never loaded whole.
#pragma once

#include "storage/ClipFiles.h"

#include <QString>
#include <functional>

namespace tansy::mainwindow {

// What is searched; the values are the options' own numbers.
enum class FindType : int { GroupNames = 5, ClipNames = 7, Text = 10 };

// Where the next search begins: library and group 0 to 99, row (slot) 0 to 29.
struct FindCursor {
    int library = 0;
    int group = 0;
    int row = 0;
    bool operator==(const FindCursor &) const = default;
};

// The cursor after a hit on a group's slot: the next slot, else slot 0 of the next group, else
// group 0 of the next library (after library 99 the search has nothing left).
FindCursor cursorAfterSlot(const FindCursor &hit);
// The cursor after a hit on a group's name: slot 0 of the next group.
FindCursor cursorAfterGroup(const FindCursor &hit);

// Whether a clip is a hit: its name (the preview file's trailer) for ClipNames; its text for
// Text, where clips named "Graphic Clip" or "Program Specific Clip" never are. `text` is the
// find text as typed.
bool clipIsHit(const storage::ClipPaths &paths, FindType type, const QString &text);

struct LibraryHit {
    enum Outcome {
        Found,      // at `at`: a group name (row -1) or a slot
        Exhausted,  // no hit up to the end of library 99
        Stopped,    // visitGroup asked to stop
    };
    Outcome outcome = Exhausted;
    FindCursor at;
    FindCursor next;   // where the search after this hit begins
};

// Walks the libraries from `from` (library, then group, then slot; later groups and libraries
// from their start) and returns the first hit. Libraries without a folder and groups without a
// clip are skipped. `visitGroup(library, group)` is called for each group before it is
// searched (the window shows it there) and stops the walk by returning false.
LibraryHit searchLibraries(const QString &dataFolder, const FindCursor &from, FindType type, const QString &text,
                           const std::function<bool(int library, int group)> &visitGroup = {});

// The first history clip from `from` to `last` that is a hit (ClipNames or Text; clips without
// a preview file are skipped); -1 when there is none.
int searchHistory(const QString &historyFolder, int from, int last, FindType type, const QString &text);

// Where the history panel stands to show clip `entry` of 0..`last`: the slider's value and the
// panel row of the clip.
struct HistoryScroll {
    int slider = 0;
    int row = 0;
    bool operator==(const HistoryScroll &) const = default;
};
HistoryScroll historyScrollFor(int entry, int last);

}  // namespace tansy::mainwindow
