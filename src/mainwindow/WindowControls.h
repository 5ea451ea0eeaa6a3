// Every control of the main window, named by what it is, built at its reference place in twips
// (ScaleForm turns the places into pixels afterwards). Building creates and places the controls
// and nothing else: what they do is wired by the window and its units. The order in which the
// controls are built is their stacking order.
#pragma once

#include "mainwindow/Controls.h"
#include "mainwindow/DisplayState.h"

#include <QColor>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;

namespace tansy::mainwindow {

using RowLabels = std::array<ReleaseLabel *, RowCount>;

struct WindowControls {
    // Builds every control on `window`, except the action buttons (buildActionButtons).
    void build(QWidget *window);
    // The action buttons stand over the rows in pixels and are built after scaling.
    void buildActionButtons(QWidget *window);

    // The rows of a column code: the three group positions, the Clipboard column, the history.
    RowLabels &rows(int column);
    const RowLabels &rows(int column) const;

    // Holds the keyboard focus whenever no other control needs it; it never shows.
    QWidget *focusHolder = nullptr;

    // ---- the columns, indexed by column code ----
    std::array<QFrame *, 5> columnPanel{};
    std::array<ReleaseLabel *, 5> header{};        // group name, "Clipboard", history title
    std::array<RowLabels, 3> groupRows{};           // [position][slot]
    RowLabels clipboardRows{};                      // [slot]
    RowLabels historyRows{};                        // [panel row]
    std::array<QLabel *, RowCount> historyDates{};  // beside the history rows
    RowLabels keyLabels{};                          // " A" to " 4", moved to the column the keys act on

    // The control panel above the rows of each group position.
    std::array<CommandButton *, 3> renameGroupButton{}, orderButton{}, selectGroupButton{}, nextGroupButton{},
        recentGroupsButton{}, nextEmptyGroupButton{}, showClipboardButton{}, renameLibraryButton{}, moveArrow{};
    std::array<ReleaseLabel *, 3> libraryLabel{};
    // Library choice: [0..2] of each position, [3] for all three, [4] next or previous for all three.
    std::array<CommandButton *, 5> libraryButton{};

    // The Clipboard column's own panel.
    CommandButton *hideClipboardButton = nullptr, *compactDisplayButton = nullptr;
    // The history panel's own controls.
    CommandButton *hideHistoryButton = nullptr;
    QScrollBar *historyScroll = nullptr;
    // "On Top" in the single-column display: [0] in the window, [1] kept aside.
    std::array<QCheckBox *, 2> KeepOnTopCheck{};

    // ---- right of the columns ----
    QFrame *setPanel = nullptr;   // favourite sets, Back and Forward, libraries of the set
    CommandButton *favouriteSetButton = nullptr, *favouritesButton = nullptr;
    CommandButton *backButton = nullptr, *forwardButton = nullptr;
    QFrame *warnings = nullptr;
    std::array<QLabel *, 2> captureOffWarning{};   // [0] on the Clipboard panel, [1] on the set panel
    // Shown beside them while Paste Mode is Indirect; a click goes back to Direct.
    std::array<ReleaseLabel *, 2> indirectPasteWarning{};

    // The viewer: the hovered clip's text or picture, and the main button panel behind them.
    QFrame *viewerFrame = nullptr;
    QPlainTextEdit *viewerText = nullptr;
    QLabel *viewerPicture = nullptr;
    QFrame *mainButtonPanel = nullptr;
    CommandButton *optionsButton = nullptr, *helpButton = nullptr, *aboutButton = nullptr;
    CommandButton *findGroupsButton = nullptr, *findClipsButton = nullptr, *findTextButton = nullptr;
    CommandButton *captureButton = nullptr, *historyButton = nullptr, *clearClipboardButton = nullptr;
    std::array<CommandButton *, 4> programButtons{};   // the user's favourite programs
    QCheckBox *sessionStartCheck = nullptr;   // "Start with the desktop session" (SessionStartOption)
    // Over the hovered row, in the order of paste::ActionButton.
    std::array<CommandButton *, 7> actionButtons{};

    // The option strip.
    QFrame *optionStrip = nullptr;
    QCheckBox *TxtCheck = nullptr, *FFCheck = nullptr, *DialCheck = nullptr, *NetCheck = nullptr,
              *EmailCheck = nullptr, *RunOpenCheck = nullptr, *LatestFirstCheck = nullptr, *ConfirmCheck = nullptr;

    // The help and find area, with the find panel and the delete area kept aside in it.
    QFrame *helpAndFindArea = nullptr, *helpPanel = nullptr, *findPanel = nullptr;
    QLabel *helpTitle = nullptr, *helpText = nullptr;
    // The find panel: the find text, what it is looked for in, Cancel and Hide.
    QLineEdit *findTextBox = nullptr;
    QRadioButton *GroupNamesOption = nullptr, *ClipNamesOption = nullptr, *TextOption = nullptr;
    CommandButton *findCancelButton = nullptr, *findHideButton = nullptr;
    QFrame *Trash = nullptr;

    // Areas in use only while dragging, kept aside until then.
    QFrame *dropArea = nullptr, *bulkArea = nullptr, *singleColumnBulkArea = nullptr;
    // "Move or copy all clips here" over the rows of each group position and the Clipboard column.
    std::array<QFrame *, 4> copyArea{};
    // "Drop here to edit in": the user's favourite programs, in the drop area.
    std::array<CommandButton *, 4> dropButtons{};
    std::array<QFrame *, 2> singleColumnTrash{};   // in the single-column bulk area: top, bottom
    // Bulk paste drops: "Choosing Spacing", "Using Last Spacing" (in bulkArea, singleColumnBulkArea).
    std::array<QFrame *, 2> bulkDrop{}, singleColumnBulkDrop{};

private:
    void buildColumns(QWidget *window);
    void buildControlPanel(int position);
    void buildCopyArea(int column);
    void buildSide(QWidget *window);
};

// A colour stored as 0x00BBGGRR.
QColor fromWindowsColor(int32_t color);
// A filled background with black text.
void setBackground(QWidget *w, const QColor &color);

// Areas that appear only while in use wait this far below their place.
void placeKeptAside(QWidget *w, const QRect &twips);

}  // namespace tansy::mainwindow
