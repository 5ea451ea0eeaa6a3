// The main window. It builds its controls (WindowControls), lays them out, shows the displayed
// set and the Clipboard column, and hands events on to the units that own each capability of
// the window:
//   PastingKeys         the pasting-key labels and the keys A to Z, 1 to 4, Left and Right
//   PasteRoute          a release on a row or a pasting key into the paste engine
//   RowHover            hover, viewer, Ctrl and Alt selection, action buttons, button panel
//   ClipboardPlacement  where the Clipboard column stands, or that it is hidden
//   HistoryPanel        the Windows Clipboard History panel
//   SingleColumn        one column alone in a narrow window
//   ColumnMenus         the column headers and their menus
//   Navigation          the control panels, the set panel and their commands (with ListDialog,
//                       RecentGroups and HighlightsDialog)
//   PositionMover       the move arrows that swap the groups of two positions
//   ClipEditing         a right release on a row opens the clip editor ("Choose Clip Type")
//   DragDrop            filing by dragging rows, selections, headers and library labels
//   Find                the find panel: group names, clip names and text, Enter for the next hit
//   HelpPanel           the help panel, the popup tips and F1 (texts in HelpTexts)
//   Welcome             the welcome window
//   OptionStrip
//   OptionEffects       the Options button, its dialog and what each option shows on the window
//   Activation          the activation key and toggle, Escape, minimising into the tray
//   TrayIcon, EdgeButton
//   Dialer, LogonWindow the "Dial" button (dialling, its drag onto another clip) and the logon
//                       window that "Net" opens on a logon clip
// It hosts the clipboard monitor and the paste engine. What it shows is read by SetDisplay; the
// rules it follows live in DisplayState and Layout.
#pragma once

#include "capture/ClipboardMonitor.h"
#include "mainwindow/Activation.h"
#include "mainwindow/ClipEditing.h"
#include "mainwindow/ClipboardPlacement.h"
#include "mainwindow/ColumnMenus.h"
#include "mainwindow/CompactDisplay.h"
#include "mainwindow/DisplayState.h"
#include "mainwindow/BulkPaste.h"
#include "mainwindow/Dialer.h"
#include "mainwindow/DragDrop.h"
#include "mainwindow/Find.h"
#include "mainwindow/EdgeButton.h"
#include "mainwindow/HelpPanel.h"
#include "mainwindow/HistoryPanel.h"
#include "mainwindow/Layout.h"
#include "mainwindow/LogonWindow.h"
#include "mainwindow/Navigation.h"
#include "mainwindow/OptionEffects.h"
#include "mainwindow/OptionStrip.h"
#include "mainwindow/PasteRoute.h"
#include "mainwindow/PositionMover.h"
#include "mainwindow/PastingKeys.h"
#include "mainwindow/RowClips.h"
#include "mainwindow/RowHover.h"
#include "mainwindow/SetDisplay.h"
#include "mainwindow/SingleColumn.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/WelcomeWindow.h"
#include "mainwindow/WindowDisplay.h"
#include "paste/PasteEngine.h"
#include "platform/Platform.h"

#include <QWidget>
#include <memory>

namespace tansy::mainwindow {

class Edit : public QWidget,
             public capture::MonitorHost,
             public paste::PasteHost,
             public WindowDisplay,
             public ActivationHost,
             public HelpHost {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);
    ~Edit() override;

    platform::WindowId windowId() const;
    capture::ClipboardMonitor &monitor() { return *m_monitor; }
    paste::PasteEngine &pasteEngine() { return *m_paste; }
    // The application the user last worked in, where pastes go.
    platform::WindowId PasteTarget = 0;

    // Start-up: the capture button, tooltips, the pasting keys and the Clipboard column, the
    // option boxes, fonts and program buttons, then the first Redisplay and Layout.
    void prepareAtStart();

    // WindowDisplay
    void Redisplay(bool record = true) override;
    void Layout() override;
    // Refills the Clipboard column's rows from their preview files.
    void redisplayClipboardColumn();

    WindowControls controls;
    DisplayState state;
    const SetContent &content() const { return m_content; }

    // The units of the window.
    PastingKeys &pastingKeys() { return *m_keys; }
    PasteRoute &pasteRoute() { return *m_route; }
    RowHover &rowHover() { return *m_hover; }
    ClipboardPlacement &clipboardPlacement() { return *m_clipboard; }
    HistoryPanel &historyPanel() { return *m_history; }
    SingleColumn &singleColumn() { return *m_single; }
    ColumnMenus &columnMenus() { return *m_menus; }
    Navigation &navigation() { return *m_navigation; }
    HelpPanel &help() { return *m_help; }
    Welcome &welcome() { return *m_welcome; }
    ClipEditing &clipEditing() { return *m_editing; }
    DragDrop &dragDrop() { return *m_dragDrop; }
    BulkPaste &bulkPaste() { return *m_bulkPaste; }
    Find &find() { return *m_find; }
    OptionEffects &optionEffects() { return *m_optionEffects; }
    Activation &activation() { return *m_activation; }
    TrayIcon &trayIcon() { return *m_tray; }
    EdgeButton &edgeButton() { return *m_edge; }
    Dialer &dialer() { return *m_dialer; }
    LogonWindow &logonWindow() { return *m_logon; }
    CompactDisplay &compactDisplay() { return *m_compact; }

    // MonitorHost
    bool closeRequested() override { return m_tray->closeChosen(); }
    void endProgram() override;
    platform::WindowId trayClickWindow() override { return m_activation->trayClickWindow(); }
    void foregroundSeen(platform::WindowId window) override { m_activation->foregroundSeen(window); }
    void setEdgeTimer(bool on) override { m_edge->setWatch(on); }
    bool isOwnWindow(platform::WindowId window) override;
    bool isMinimised() override;
    bool singleColumnDisplay() override { return m_single->active(); }
    QPoint windowTopLeftTwips() override;
    void keepPositionsInMemory() override { m_single->keepPosition(); }
    QString caption() override;
    void setCaption(const QString &caption) override;
    void recomputeLayout() override { Layout(); }
    void setPasteTarget(platform::WindowId window) override { PasteTarget = window; }
    void setRowCaption(int slot, const QString &name) override;
    void historyChanged() override { m_history->historyChanged(); }
    void closeFindPanel() override { m_find->hide(); }

    // PasteHost
    platform::WindowId pasteTarget() override { return PasteTarget; }
    void setBusyPointer(bool on) override;
    void stopMonitor() override { m_monitor->stop(); }
    void startMonitor() override { m_monitor->start(); }
    void minimiseWindow() override { m_activation->minimise(); }

    // ActivationHost
    bool keepsOnTop() override { return m_single->active() || m_compact->active(); }
    bool trayIconShown() override { return m_tray->shown(); }

    // HelpHost (minimiseWindow above)
    bool graphicEditorWaits() override { return m_hover->graphicEditorWaits; }

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createUnits();
    void wireControls();
    void watchEveryControl();
    bool handleKey(QKeyEvent *event);
    // The rows of a column in its current order, narrowed beside the pasting-key labels.
    void placeRows(int column);
    void setRow(ReleaseLabel *row, const RowContent &content);
    void showCaptureState();

    std::unique_ptr<capture::ClipboardMonitor> m_monitor;
    std::unique_ptr<paste::PasteEngine> m_paste;
    SetContent m_content;
    RowGeometry m_rows;
    int m_aside = 0;   // the kept-aside distance in pixels
    bool m_layingOut = false;

    std::unique_ptr<RowClips> m_rowClips;
    std::unique_ptr<RowHover> m_hover;
    std::unique_ptr<PastingKeys> m_keys;
    std::unique_ptr<ClipboardPlacement> m_clipboard;
    std::unique_ptr<HistoryPanel> m_history;
    std::unique_ptr<SingleColumn> m_single;
    std::unique_ptr<HelpPanel> m_help;
    std::unique_ptr<Welcome> m_welcome;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<PositionMover> m_mover;
    std::unique_ptr<ColumnMenus> m_menus;
    std::unique_ptr<PasteRoute> m_route;
    std::unique_ptr<OptionStrip> m_options;
    std::unique_ptr<ClipEditing> m_editing;
    std::unique_ptr<DragDrop> m_dragDrop;
    std::unique_ptr<BulkPaste> m_bulkPaste;
    std::unique_ptr<Find> m_find;
    std::unique_ptr<OptionEffects> m_optionEffects;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<Activation> m_activation;
    std::unique_ptr<EdgeButton> m_edge;
    std::unique_ptr<Dialer> m_dialer;
    std::unique_ptr<LogonWindow> m_logon;
    std::unique_ptr<CompactDisplay> m_compact;
};

}  // namespace tansy::mainwindow
