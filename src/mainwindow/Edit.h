// The main window: three group positions and the Clipboard column with 30 rows each, the
// control panels, the viewer, the option strip, the set controls and the help area; the
// history panel, the single-column display and the pasting-key labels. It hosts the
// clipboard monitor. What it shows is read by SetDisplay; the rules it follows live in
// DisplayState and Layout; this class only applies them to the controls.
#pragma once

#include "capture/ClipboardMonitor.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/SetDisplay.h"
#include "mainwindow/Viewer.h"
#include "paste/ActionButtons.h"
#include "paste/PasteEngine.h"
#include "platform/Platform.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QTimer;

namespace tansy::mainwindow {

class Edit : public QWidget, public capture::MonitorHost, public paste::PasteHost {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);
    ~Edit() override;

    platform::WindowId windowId() const;
    capture::ClipboardMonitor &monitor() { return *m_monitor; }
    // The application the user last worked in, where pastes go.
    platform::WindowId PasteTarget = 0;

    // Start-up: the capture button, tooltips, the pasting keys and the Clipboard column, the
    // option boxes, fonts and program buttons, then the first Redisplay and Layout.
    void prepareAtStart();

    // Rebuilds everything that shows the displayed set and the Clipboard column. `record`
    // false after Back and Forward.
    void Redisplay(bool record = true);
    // Refills the Clipboard column's rows from their preview files.
    void redisplayClipboardColumn();
    // Sizes the window and stretches the panels around the rows.
    void Layout();

    // Display switches.
    void showClipboardColumn();
    void hideClipboardColumn();
    void moveKeys(int column);
    void drawKeys(int column);
    void removeKeys(int column);
    // Shows the hidden pasting-key labels again on KeyColumn (arrow keys, activation key).
    void showPastingKeysAgain();
    void toggleSingleColumn(int column);
    void openHistoryPanel();
    void closeHistoryPanel();
    void fillHistoryPanel();
    void toggleOrder(int position);
    // A release on a row: `row` is the row label's slot (group and Clipboard columns) or the
    // panel row (history).
    void rowReleased(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A pasting key: display position 0 to 29 on KeyColumn's column.
    void pastingKey(int position, bool textOnly);

    // The one entry to the paste engine for a row release or a pasting key: `row` is the
    // slot of a group or the Clipboard column, or the history entry.
    void pasteRow(int column, int row, bool textOnly);

    // The hover routine of every row kind: `row` is the slot of a group or the Clipboard
    // column, or the history panel's row. Runs on every mouse movement over a row.
    void hoverRow(int column, int row, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // Whether a row shows a clip that can be hovered, pasted or selected.
    bool rowHoldsClip(int column, int row) const;
    // The pointer came over the viewer: the main button panel comes in and the watch starts.
    void enterViewer();
    // The watch: when the pointer has left the viewer the clip comes back.
    void watchViewer();
    bool controlsShown() const;
    // The hover highlight and the selection go (display switches, Redisplay, drag areas).
    void clearHoverAndSelection();
    void hideActionButtons();
    HoverRow &hover() { return *m_hover; }
    Selection &selection() { return *m_selection; }
    const paste::ButtonPlacement &buttonPlacement() const { return m_placement; }
    // Left by a "Find Text" hit: selected in the viewer at the next hover, then cleared.
    QString FindTextPending;
    // The graphic editor waits for a clip to add: hovering neither selects nor offers buttons.
    bool GraphicEditorWaits = false;

    // Commands of the set and group navigation, run by the control panels and menus.
    void CPSelect_Click(int position);
    void CPRecent_Click(int position);
    void CPAdvance_Click(int position, bool forward);
    void CPNextEmpty_Click(int position);
    void CPRename_Click(int position);
    void ChangeLibBtn_Click(int index, bool forward = true);
    void NameLibBtn_Click(int position);
    void FavSetsButton_Click();
    void FavChangeButton_Click(bool forward);
    void HistoryBtn_Click(int index);

    // State for the other parts of the window and for tests.
    DisplayState state;
    const SetContent &content() const { return m_content; }
    QString helpTitle() const;
    QString helpText() const;

    // MonitorHost
    void endProgram() override;
    bool isOwnWindow(platform::WindowId window) override;
    bool isMinimised() override;
    bool singleColumnDisplay() override { return state.singleColumn >= 0; }
    QPoint windowTopLeftTwips() override;
    void keepPositionsInMemory() override;
    QString caption() override;
    void setCaption(const QString &caption) override;
    void recomputeLayout() override { Layout(); }
    void setPasteTarget(platform::WindowId window) override { PasteTarget = window; }

    // PasteHost
    platform::WindowId pasteTarget() override { return PasteTarget; }
    void setBusyPointer(bool on) override;
    void stopMonitor() override { m_monitor->stop(); }
    void startMonitor() override { m_monitor->start(); }
    void minimiseWindow() override { showMinimized(); }
    paste::PasteEngine &pasteEngine() { return *m_paste; }
    void setRowCaption(int slot, const QString &name) override;
    void historyChanged() override;

    // ---- controls, named as the window's design names them ----
    QWidget *Holdfocus = nullptr;
    std::array<QFrame *, 5> columnPanel{};   // Palette4Frame, PaletteFrame, LibraryFrame, ClipboardFrame, HistoryFrame
    std::array<ReleaseLabel *, 5> header{};  // AllP4s, Allpals, AllLibs, AllClips, AllHists
    std::array<ReleaseLabel *, 30> P4Frame{}, PalFrame{}, LibFrame{}, ClipFrame{}, HistFrame{};
    std::array<QLabel *, 30> Histdate{};
    std::array<ReleaseLabel *, 30> Mask{};   // the pasting-key labels
    std::array<CommandButton *, 3> CPRename{}, CPAtoZ{}, CPSelect{}, CPAdvance{}, CPRecent{}, CPNextEmpty{},
        ShowClipboardBtn{}, NameLibBtn{}, Mover{};
    std::array<CommandButton *, 5> ChangeLibBtn{};
    std::array<ReleaseLabel *, 3> ShowLib{};
    std::array<CommandButton *, 2> Sel{};
    CommandButton *HideClipHistBtn = nullptr;
    QScrollBar *HistScroll = nullptr;
    QFrame *TopFrame = nullptr;
    CommandButton *FavSetsButton = nullptr, *FavChangeButton = nullptr;
    std::array<CommandButton *, 2> HistoryBtn{};
    QFrame *DisplayFrame = nullptr;
    QPlainTextEdit *Label1 = nullptr;
    QLabel *Picture1 = nullptr;
    QFrame *ControlsFrame = nullptr;
    CommandButton *OptionsBtn = nullptr, *HelpBtn = nullptr, *AboutBtn = nullptr;
    CommandButton *FindGroupsBtn = nullptr, *FindClipsBtn = nullptr, *FindTextBtn = nullptr;
    CommandButton *Capturebtn = nullptr, *ClipHistoryBtn = nullptr, *ClearWinClipBtn = nullptr;
    std::array<CommandButton *, 4> MainMenu{};
    QTimer *TimerControlFrame = nullptr;
    // The action buttons, in the order of paste::ActionButton.
    std::array<CommandButton *, 7> ActionButtons{};
    QFrame *OptionFrame = nullptr;
    QCheckBox *TxtCheck = nullptr, *FFCheck = nullptr, *DialCheck = nullptr, *NetCheck = nullptr,
              *EmailCheck = nullptr, *RunOpenCheck = nullptr, *LatestFirstCheck = nullptr, *ConfirmCheck = nullptr;
    std::array<QCheckBox *, 2> KeepOnTopCheck{};
    QFrame *Warningsframe = nullptr;
    std::array<QLabel *, 2> RedFrown{};
    QFrame *HelpandFindFrame = nullptr, *HelpFrame = nullptr, *FindFrame = nullptr;
    std::array<QLabel *, 2> HelpLabel{};
    QCheckBox *GroupNamesOption = nullptr;
    CommandButton *FindCancelBtn = nullptr;
    QFrame *Trash = nullptr, *DropFrame = nullptr, *BulkMainFrame = nullptr, *BulkMainFrame2 = nullptr;
    std::array<QFrame *, 3> CopyFrame{};
    std::array<QFrame *, 2> Trash2{};
    QMenu *Mnu = nullptr, *MnuClips = nullptr;
    QAction *MnuShowColumn = nullptr, *MnuOrder = nullptr, *MnuClipsShowColumn = nullptr;

    std::array<ReleaseLabel *, 30> &rows(int column);
    // The rows of a column in its current order, before the pasting-key labels narrow them.
    QRect rowRect(int column, int row) const;
    bool keysDrawn() const { return m_keysDrawnOn >= 0; }
    int keysDrawnOn() const { return m_keysDrawnOn; }
    QPoint rememberedSingleColumnPosition() const { return m_singlePos; }

signals:
    void closing();
    // Raised by pasteRow until the paste engine takes it over.
    void pasteRequested(int column, int row, bool textOnly);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);   // pasting keys and arrows; true when used
    void buildColumns();
    void buildControlPanel(int p);
    void buildSide();
    void buildMenus();
    void keptAside(QWidget *w, const QRect &twips);
    void placeRows(int column);
    void setRow(ReleaseLabel *row, const RowContent &content);
    void placeWarnings();
    void setHelp(const QString &title, const QString &text);
    void backToFocusHolder();
    void headerReleased(int column, Qt::MouseButton button);
    void optionReleased(QCheckBox *box);
    void enterSingleColumn(int column);
    void leaveSingleColumn();
    int panelLeft(int column) const;
    void setDisabledForHistory(bool disabled);
    void showCaptureState();
    void buildViewer();
    void placeButtons(int column, int row, const QString &viewerText);
    void actionReleased(paste::ActionButton button, Qt::MouseButton mouse);
    QString dataFileOf(int column, int row) const;   // `row` as hoverRow takes it

    std::unique_ptr<capture::ClipboardMonitor> m_monitor;
    std::unique_ptr<paste::PasteEngine> m_paste;
    // How the current paste was asked for: the release's shift state, or a pasting key.
    Qt::KeyboardModifiers m_releaseModifiers;
    bool m_keyPaste = false;
    SetContent m_content;
    std::array<int, 30> m_rowTops{};
    int m_rowHeight = 0;
    int m_rowLeft = 0;
    int m_rowWidth = 0;
    int m_keyLabelWidth = 0;
    int m_keysDrawnOn = -1;
    int m_aside = 0;               // the kept-aside distance in pixels
    QRect m_savedGeometry;         // window top, left and width on entering single column
    QPoint m_singlePos{0, 1 << 20};   // remembered single-column position; starts below the screen
    bool m_layingOut = false;
    std::unique_ptr<HoverRow> m_hover;
    std::unique_ptr<Selection> m_selection;
    QHash<QObject *, QPoint> m_rowOf;   // row label -> (column, row)
    paste::ButtonPlacement m_placement;
};

}  // namespace tansy::mainwindow
