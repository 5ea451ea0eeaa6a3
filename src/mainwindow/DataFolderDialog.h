// The dialog " Options" behind the options dialog's "Data Location, Backup and Font Size"
// button: where the clip data lives (choose a folder, move the data there, use the data already
// there, back up into it, restore from it, go back to the default folder) and the font size the
// windows are laid out for, which takes effect through a restart of the program.
//
// Every copy goes through storage/DataFolderTransfer: the data in use stays as it is until its
// copy is whole and checked, and a failure names the file and changes nothing. The window's
// clipboard monitor is paused while the dialog is open, so no clip is captured into a folder
// that is being copied.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tansy::mainwindow {

// ---- plain rules ----

// The data folder for a folder the user chose (no trailing "/"): the folder itself when its name
// says it holds the program's data ("Data", "TansyClips_Data" and the names of earlier versions,
// in any case), else its subfolder "TansyClips_Data". Ends in "/".
QString dataFolderFor(const QString &chosen);

// Whether the user may write in a folder: its missing levels are created (private to the user),
// then a file is created in it and deleted again. Nothing the folder holds is opened.
bool folderWritable(const QString &folder);

// The DPI of the size buttons "One" to "Five".
inline constexpr std::array<int, 5> SizeButtonDpi{96, 120, 144, 168, 192};

struct SizeButtonRule {
    int layoutDpi = 96;            // the DPI the windows are laid out for now
    int systemDpi = 96;            // the desktop's DPI at start
    double twipsPerPixel = 15;
    int windowWidth = 0;           // the main window's width, pixels
    int screenWidth = 0;           // pixels
};
// Which size buttons are disabled when the user chooses a size: the current size; every size
// larger than "One" at which the main window would be wider than the screen; and where a pixel
// is not 15 twips, every size below the desktop's DPI.
std::array<bool, 5> disabledSizeButtons(const SizeButtonRule &rule);

// The help panel's text for a control's key ("help", "font", "move", "use", "backup", "restore",
// "select", "default", "display"); empty for an unknown key.
QString dataFolderHelp(const QString &key);

// ---- the dialog ----

// The window as the dialog needs it.
class DataFolderHost {
public:
    virtual ~DataFolderHost() = default;
    // The data folder changed (env().dataFolder and Data.dir are set): the folders are opened
    // again and the window shows the new data.
    virtual void dataFolderChanged() = 0;
    // The main window's width in pixels (the size buttons that would not fit are disabled).
    virtual int mainWindowWidth() = 0;
};

class DataFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataFolderDialog(DataFolderHost &host, QWidget *parent = nullptr);

    // Opens the dialog modally; true when the program is to restart (a new font size).
    static bool run(DataFolderHost &host, QWidget *parent);

    // The folder shown (and worked on), ending in "/".
    QString shownFolder() const { return m_shown; }

    // Asks for a folder (nothing when cancelled); the toolkit's own folder dialog by default,
    // replaced by tests.
    std::function<QString(QWidget *parent)> askForFolder;
    // Asks before the program's files in a folder are replaced: the two lines of the question;
    // true to continue. Replaced by tests.
    std::function<bool(const QString &first, const QString &second)> confirmReplace;

    QLabel *dataDisplay = nullptr;
    QPushButton *selectButton = nullptr, *defaultButton = nullptr, *closeButton = nullptr;
    std::array<QPushButton *, 4> folderButtons{};   // move, use, backup, restore
    QCheckBox *systemFont = nullptr;
    std::array<QPushButton *, 5> sizeButtons{};
    QWidget *progressPanel = nullptr;
    QLabel *progressMessage = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *helpLabel = nullptr;

    // The operations of the buttons, as a release on them runs them.
    void selectFolder();
    void chooseDefaultFolder();
    void moveData();
    void useFolder();
    void backUp();
    void restore();
    void chooseSize(int index);
    void systemFontToggled(bool ticked);

    bool busy() const { return m_busy; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Copy { Move, Backup, Restore };
    void build();
    void showFolder(const QString &folder);
    void enableSizeButtons();
    // Free space, the question about data already there, then the copy with its progress.
    // True when the data now stands in `target`.
    bool copyWithProgress(Copy kind, const QString &source, const QString &target);
    bool enoughSpace(Copy kind, const QString &source, const QString &target);
    void setBusy(bool on, const QString &message = QString());
    void showProgress(int done, int total);
    void afterOperation();
    void requestRestart(int dpi);
    void watchForHelp(QWidget *w, const QString &key);
    void message(const QString &text);

    DataFolderHost &m_host;
    QString m_shown;
    QString m_helpKey;
    bool m_busy = false;
    int m_phase = 0, m_phases = 1;   // the step of the operation the bar shows
};

class Edit;
// What the window does once its data folder changed (a move, "Use this folder", a restore):
// the folders are opened again, the Clipboard column, the rows and the history panel show the
// new data, and bulk paste takes its spacing from the new "Bulk.dat".
void showChangedDataFolder(Edit &window);
// The dialog over the main window, its clipboard monitor paused while it is open; true when
// the program is to restart.
bool openDataFolderDialog(Edit &window);

}  // namespace tansy::mainwindow
