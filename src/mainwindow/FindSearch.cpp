/*
 * Searches clip files for the find panel. searchLibraries walks library, then group, then slot
 * from a cursor, skipping libraries with no folder and groups not in use, and returns the first
 * hit with the cursor after it. searchHistory does the same over history entries. clipIsHit judges
 * one clip by its name trailer or its data text. The cursor helpers and historyScrollFor turn a
 * hit into the next starting point and a history panel position.
 */
#include "mainwindow/FindSearch.h"

#include "storage/Libraries.h"
#include "storage/TextMatch.h"

#include <QFileInfo>

namespace tansy::mainwindow {

namespace {
constexpr int Libraries = 100;
constexpr int Groups = 100;
constexpr int Slots = 30;

// A missing trailer gives nullopt, so a clip without a readable name is never a name hit.
std::optional<QString> clipName(const QString &thumbnailPath)
{
    const auto trailer = storage::readNameTrailer(thumbnailPath);
    return trailer ? std::optional<QString>(trailer->name) : std::nullopt;
}
}  // namespace

FindCursor cursorAfterSlot(const FindCursor &hit)
{
    // Example: slot 29 of group 5 goes to slot 0 of group 6. Slot 29 of group 99 in library 3 goes
    // to library 4, group 0, and from library 100 the walk ends at once as Exhausted.
    if (hit.row + 1 < Slots)
        return {hit.library, hit.group, hit.row + 1};
    return cursorAfterGroup(hit);
}

FindCursor cursorAfterGroup(const FindCursor &hit)
{
    if (hit.group + 1 < Groups)
        return {hit.library, hit.group + 1, 0};
    return {hit.library + 1, 0, 0};
}

bool clipIsHit(const storage::ClipPaths &paths, FindType type, const QString &text)
{
    if (type == FindType::ClipNames) {
        const std::optional<QString> name = clipName(paths.thumbnail);
        return name && storage::containsFolded(*name, storage::foldCase(text));
    }
    if (type != FindType::Text)
        return false;
    // Hits are rare: the text is searched first and the name read only for a hit.
    if (!storage::ClipTextContains(paths.data, text))
        return false;
    const std::optional<QString> name = clipName(paths.thumbnail);
    // A text hit is rejected only when the name is one of the two marker names; a clip with no
    // name still counts as a hit.
    return !(name && (*name == QLatin1String(storage::GraphicClipName) ||
                      *name == QLatin1String(storage::ProgramSpecificClipName)));
}

LibraryHit searchLibraries(const QString &dataFolder, const FindCursor &from, FindType type, const QString &text,
                           const std::function<bool(int, int)> &visitGroup)
{
    const QString folded = storage::foldCase(text);
    FindCursor at = from;
    // Group and row are reset only when advancing to the next library, so the starting library
    // resumes at from.group and from.row.
    for (; at.library < Libraries; ++at.library, at.group = 0, at.row = 0) {
        if (!QFileInfo(storage::libraryFolder(dataFolder, at.library)).isDir())
            continue;
        const std::bitset<100> used = storage::groupsInUse(dataFolder, at.library);
        std::array<storage::GroupRecord, 100> names;
        // Names are read only for group name searches, and only in a library with at least one
        // group in use.
        if (type == FindType::GroupNames && used.any())
            names = storage::readGroupRecords(dataFolder, at.library);
        for (; at.group < Groups; ++at.group, at.row = 0) {
            if (!used.test(size_t(at.group)))
                continue;
            // The callback runs before each in-use group is searched, including the group a
            // resumed search starts in.
            if (visitGroup && !visitGroup(at.library, at.group))
                return {LibraryHit::Stopped, at, at};
            if (type == FindType::GroupNames) {
                if (storage::containsFolded(storage::headerGroupName(names[size_t(at.group)].name, at.group), folded))
                    return {LibraryHit::Found, {at.library, at.group, -1}, cursorAfterGroup(at)};
                continue;
            }
            for (; at.row < Slots; ++at.row)
                if (clipIsHit(storage::groupClipPaths(dataFolder, at.library, at.group, at.row), type, text))
                    return {LibraryHit::Found, at, cursorAfterSlot(at)};
        }
    }
    // At this point the cursor stands at library 100.
    return {LibraryHit::Exhausted, at, at};
}

int searchHistory(const QString &historyFolder, int from, int last, FindType type, const QString &text)
{
    // A negative start is treated as 0.
    for (int entry = std::max(from, 0); entry <= last; ++entry) {
        const storage::ClipPaths paths = storage::historyClipPaths(historyFolder, entry);
        if (!QFileInfo::exists(paths.thumbnail))
            continue;
        if (clipIsHit(paths, type, text))
            return entry;
    }
    return -1;
}

// The first 30 entries show with the slider at 0. The last 30 show with the slider at last minus
// 29. Any other entry becomes the top row.
HistoryScroll historyScrollFor(int entry, int last)
{
    if (entry < Slots)
        return {0, entry};
    if (entry > last - Slots) {
        const int slider = std::max(last - (Slots - 1), 0);
        return {slider, entry - slider};
    }
    return {entry, 0};
}

}  // namespace tansy::mainwindow
