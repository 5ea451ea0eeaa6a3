/*
 * Reads everything the display needs from files in one pass. readSetContent loads the session
 * first, then the Clipboard column rows. For each of the three positions it then reads the group
 * record, the library record and the rows from their preview files. Last come the favourite and
 * Back/Forward states, and session.favoriteIndex is written when the displayed set is a favourite.
 */
#include "mainwindow/SetDisplay.h"

#include "capture/ClipboardColumn.h"
#include "storage/ClipFiles.h"

#include <QStringList>

namespace tansy::mainwindow {

RowContent readRow(const QString &thumbnailPath)
{
    RowContent row;
    if (auto trailer = storage::readNameTrailer(thumbnailPath)) {
        row.name = trailer->name;
        // Any other colour from the trailer leaves the default white.
        if (storage::IsHighlightColor(trailer->color))
            row.color = trailer->color;
    }
    return row;
}

OrderMapArray rowOrder(const ColumnRows &rows, bool alphabetic)
{
    if (!alphabetic)
        return identityOrder();
    QStringList names;
    names.reserve(RowCount);
    for (const RowContent &r : rows)
        names.append(r.name);
    const QList<int> order = storage::listOrder(names, storage::AtoZOrder);
    OrderMapArray map{};
    // order.value(k, k) falls back to k when the list is shorter than RowCount, so every position
    // of the map gets a slot.
    for (int k = 0; k < RowCount; ++k)
        map[k] = order.value(k, k);
    return map;
}

storage::Highlight shownHighlight(const storage::Highlight &h)
{
    storage::Highlight out = h;
    if (!storage::IsHighlightColor(out.backColor))
        out.backColor = storage::White;
    return out;
}

QString libraryLabelText(const QString &stored, int library)
{
    return storage::shownName(storage::NameKind::Library, stored, library, true);
}

ColumnRows readClipboardRows(const QString &clipboardFolder, int lastClipSlot)
{
    ColumnRows rows;
    // Slots above lastClipSlot keep the default free row; a lastClipSlot of -1 reads none.
    for (int slot = 0; slot <= lastClipSlot && slot < RowCount; ++slot)
        rows[slot] = readRow(storage::clipboardClipPaths(clipboardFolder, slot).thumbnail);
    return rows;
}

SetContent readSetContent(const QString &dataFolder, const QString &clipboardFolder,
                          storage::SessionState &session, bool record)
{
    SetContent out;
    storage::loadSession(dataFolder, session, record);

    out.lastClipSlot = capture::lastClipSlotFromFiles(clipboardFolder);
    out.clipboard = readClipboardRows(clipboardFolder, out.lastClipSlot);

    std::array<storage::LibraryRecord, 100> libraries = storage::readLibraryRecords(dataFolder);
    for (int p = 0; p < 3; ++p) {
        GroupColumnContent &c = out.groups[p];
        c.library = session.displayed.library[p];
        c.group = session.displayed.group[p];
        const storage::GroupRecord record = storage::readGroupRecord(dataFolder, c.library, c.group);
        c.header = storage::headerGroupName(record.name, c.group);
        c.headerHighlight = shownHighlight(record.highlight);
        c.alphabetic = record.alphabetic();
        // The library number from the session indexes the array of 100 records directly.
        const storage::LibraryRecord &lib = libraries[c.library];
        c.libraryLabel = libraryLabelText(lib.name, c.library);
        c.libraryHighlight = shownHighlight(lib.highlight);
        for (int s = 0; s < RowCount; ++s)
            c.rows[s] = readRow(storage::groupClipPaths(dataFolder, c.library, c.group, s).thumbnail);
        c.orderMap = rowOrder(c.rows, c.alphabetic);
    }

    const int favorite = storage::findFavorite(dataFolder, session.displayed);
    // Only a positive result counts as a favourite; zero or less leaves session.favoriteIndex
    // unchanged.
    out.favorite = favorite > 0;
    if (out.favorite)
        session.favoriteIndex = favorite;
    out.anyFavorite = storage::favoriteCount(dataFolder) > 0;
    out.backEnabled = session.backEnabled();
    out.forwardEnabled = session.forwardEnabled();
    return out;
}

}  // namespace tansy::mainwindow
