// What the main window shows of the displayed set and the Clipboard column: headers, library
// labels, row names and colours, the order of each group position and the state of the set
// buttons. Read from the files at every Redisplay; nothing is kept between calls.
#pragma once

#include "mainwindow/DisplayState.h"
#include "storage/Libraries.h"
#include "storage/Session.h"

#include <QString>
#include <array>
#include <cstdint>

namespace tansy::mainwindow {

struct RowContent {
    QString name;                       // empty: a free slot
    int32_t color = storage::White;     // a highlight colour or white
    bool empty() const { return name.isEmpty(); }
};
using ColumnRows = std::array<RowContent, RowCount>;

struct GroupColumnContent {
    int library = 0;
    int group = 0;
    QString header;
    storage::Highlight headerHighlight;   // back colour already checked (white otherwise)
    bool alphabetic = false;
    QString libraryLabel;
    storage::Highlight libraryHighlight;
    ColumnRows rows;                       // by slot
    OrderMapArray orderMap{};              // display position -> slot
};

struct SetContent {
    std::array<GroupColumnContent, 3> groups;
    ColumnRows clipboard;
    int lastClipSlot = -1;
    bool favorite = false;        // the displayed set is a favourite
    bool anyFavorite = false;
    bool backEnabled = false;
    bool forwardEnabled = false;
};

// A row from a preview file: the trailer's name and its colour when it is a highlight colour.
// A missing or short file gives a free row.
RowContent readRow(const QString &thumbnailPath);

// The slots in display order: A to Z by name without regard to case (free slots last, each
// group by slot number), or the identity.
OrderMapArray rowOrder(const ColumnRows &rows, bool alphabetic);

// A highlight as shown: a back colour that is not a highlight colour shows white.
storage::Highlight shownHighlight(const storage::Highlight &h);

// The library label text: the name, or "Untitled Library n" for a blank one.
QString libraryLabelText(const QString &stored, int library);

// The whole display. First loads the session (and records the set history unless `record`
// is false, as after Back and Forward), which also creates the session files on a fresh data
// folder.
SetContent readSetContent(const QString &dataFolder, const QString &clipboardFolder,
                          storage::SessionState &session, bool record = true);

// The Clipboard column's rows: slots 0 to lastClipSlot from their preview files, the rest free.
ColumnRows readClipboardRows(const QString &clipboardFolder, int lastClipSlot);

}  // namespace tansy::mainwindow
