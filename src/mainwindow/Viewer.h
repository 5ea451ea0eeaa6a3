// What the viewer shows for a hovered row, and the hover highlight of one row. The window
// only applies the result to its text box and picture box.
#pragma once

#include "mainwindow/Selection.h"
#include "storage/TextMatch.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <Qt>
#include <optional>

namespace tansy::mainwindow {

inline constexpr char MissingPreviewText[] = "The clip description file is missing or corrupt";
inline constexpr char NoClipText[] = "No Clip";
inline constexpr char NoMemoryText[] = "Insufficient Memory to show this clip.";
// The text box holds at most this many characters of a clip's full text.
inline constexpr int FullTextLimit = 65536;
// A preview file is a small picture or at most 1000 characters and its name; anything larger
// than this is damaged and read no further.
inline constexpr qint64 PreviewReadLimit = 8 * 1024 * 1024;

struct ViewerSource {
    QString preview;         // the clip's preview (thumbnail) file
    QString data;            // its data file
    bool fullText = false;   // the text comes from the data file (full-text option, pending find)
    bool groupRow = false;   // a group slot without a data file shows "No Clip"
};

struct ViewerContent {
    QImage picture;          // not null: the viewer shows this picture
    QString text;            // otherwise the viewer shows this text
    QString previewText;     // the preview's text (or message), which the Clipboard column's buttons read
    bool fullTextRead = false;
};

// Reads what the viewer shows for a clip: the preview as a picture, else the preview's text
// without its name, or (full text) the clip's own text up to FullTextLimit characters.
ViewerContent viewerContent(const ViewerSource &source);

// The picture's size in the box: its own size, reduced (never enlarged) to fit, proportions kept.
QSize fittedSize(QSize picture, QSize box);

// The viewer's text box lets through only the keys that scroll it: Page Up, Page Down, Up and
// Down, and Home and End with Ctrl.
bool viewerKeyPasses(int key, Qt::KeyboardModifiers modifiers);

// Where a pending find text first occurs in the viewer's text, in any case, as find matches it;
// nullopt when it does not.
std::optional<storage::TextSpan> pendingFindSpan(const QString &viewerText, const QString &pendingFind);

// The highlight of the hovered row: its column (a column code, -1 none), its row (-1 for a row
// without a clip) and the row's own background to put back.
class HoverHighlight {
public:
    HoverHighlight(Selection::RowLook rows, QColor highlight, QColor highlightText);

    int column() const { return m_column; }
    int row() const { return m_row; }
    bool is(int column, int row) const { return m_column == column && m_row == row; }

    // Highlights a row, removing the previous highlight first.
    void highlight(int column, int row);
    // The column is hovered on a row without a clip: the highlight goes, the column stays.
    void setEmpty(int column);
    // Puts the saved colour back with black text (unless it was the highlight colour itself)
    // and clears the record.
    void remove();

private:
    Selection::RowLook m_rows;
    QColor m_highlight, m_highlightText;
    int m_column = -1;
    int m_row = -1;
    QColor m_saved;
};

}  // namespace tansy::mainwindow
