/*
 * The Options dialog for the data folder and the font size, with the helpers it and the main
 * window use. The dialog shows one folder, m_shown; Select Folder and Default Folder change it,
 * and the four folder buttons are enabled only when it differs from the folder in use. Move,
 * backup and restore go through copyWithProgress(), which checks for the same folder, for free
 * space and for existing data, then copies under a progress bar while setBusy() keeps the dialog
 * from closing. Move, Use and restore then repoint the program with startup::pointDataFolderTo()
 * and tell the host through dataFolderChanged(). The size buttons and the system-DPI box save the
 * setting and may close the dialog with a restart request, which run() returns.
 */
#include "mainwindow/DataFolderDialog.h"

#include "capture/ClipboardColumn.h"
#include "mainwindow/Edit.h"
#include "mainwindow/HelpPages.h"
#include "mainwindow/Navigation.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"
#include "storage/DataFolderTransfer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <climits>
#include <unistd.h>

namespace tansy::mainwindow {

namespace {

const QString Quote = QStringLiteral("\"");
// Help and message texts break lines with CR LF.
const QString Break = QStringLiteral("\r\n");

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString withoutSlash(QString folder)
{
    // The size test keeps a lone "/" whole, so the root folder stays a path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The nearest folder of a path that exists (where the file system of a folder still to be made
// is asked about).
QString existingPart(QString path)
{
    path = QDir::cleanPath(path);
    // Walks up one level at a time: for /home/a/new/sub where only /home/a exists, the result is
    // /home/a; the walk stops at a one-character path such as "/".
    while (!QFileInfo(path).isDir() && path.size() > 1)
        path = QFileInfo(path).path();
    return path;
}

// Captions and point sizes of the five size buttons, by index; each button is drawn in its own
// size.
const char *const SizeNames[] = {"One", "Two", "Three", "Four", "Five"};
const double SizePoints[] = {8, 10, 12.75, 14.24, 16.5};

}  // namespace

// A chosen folder whose name is already one of these data-folder names, compared in upper case so
// "data" and "Data" match, is used as it is; any other gets a TansyClips_Data subfolder, e.g.
// /home/a/Docs gives /home/a/Docs/TansyClips_Data/.
QString dataFolderFor(const QString &chosen)
{
    const QString folder = withoutSlash(chosen);
    const QString name = QFileInfo(folder).fileName().toUpper();
    for (const char *own : {"DATA", "BRISKCLIPS_DATA", "TANSYCLIPS_DATA", "QUIBCLIPBOARD_DATA"})
        if (name == QLatin1String(own))
            return withSlash(folder);
    return withSlash(folder) + QStringLiteral("TansyClips_Data/");
}

bool folderWritable(const QString &folder)
{
    const QString path = withoutSlash(folder);
    // Each missing level private to the user.
    QStringList missing;
    // Missing levels are found from the deepest up and prepended, so the loop below makes each
    // parent before its child.
    for (QString p = path; !QFileInfo(p).exists() && p.size() > 1; p = QFileInfo(p).path())
        missing.prepend(p);
    for (const QString &level : missing)
        if (!storage::makePrivateFolder(level))
            return false;
    // A path that exists but is a file fails here.
    if (!QFileInfo(path).isDir())
        return false;
    // mkstemp fills in the XXXXXX and creates the file exclusively; only a file actually made
    // shows that the folder can be written, and it is removed at once.
    QByteArray probe = QFile::encodeName(path + QStringLiteral("/.write-test-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

std::array<bool, 5> disabledSizeButtons(const SizeButtonRule &rule)
{
    std::array<bool, 5> disabled{};
    for (size_t i = 0; i < SizeButtonDpi.size(); ++i) {
        const int dpi = SizeButtonDpi[i];
        // A size is disabled when it is the layout DPI already in use; when, for any size after
        // the first, the main window scaled from the layout DPI to it would be wider than the
        // screen (width 800 at 96 DPI scaled to 144 is 1200, past a 1024 screen); or, when
        // twipsPerPixel is not 15, when it is below the system DPI.
        disabled[i] = dpi == rule.layoutDpi ||
                      (i > 0 && rule.layoutDpi > 0 &&
                       double(rule.windowWidth) / rule.layoutDpi * dpi > rule.screenWidth) ||
                      (rule.twipsPerPixel != 15 && dpi < rule.systemDpi);
    }
    return disabled;
}

// The help text for the key watchForHelp() stored on a hovered widget; an unknown key gives an
// empty text, which blanks the help panel.
QString dataFolderHelp(const QString &key)
{
    const QString twoBreaks = Break + Break;
    if (key == QLatin1String("help"))
        return "Help Panel" + twoBreaks + "Shows help for the item the mouse is over." + twoBreaks +
               "If you use a screen magnifier, you can freeze the help display while you move the mouse here by "
               "holding down the Ctrl key.";
    if (key == QLatin1String("font"))
        return "To select a custom font size, uncheck " + Quote + "Use system DPI setting" + Quote + twoBreaks +
               "You will then be offered all sizes suitable for your screen resolution.";
    if (key == QLatin1String("move"))
        return "Use this button to move your current data files to a new empty folder. " + twoBreaks +
               "If the new folder already contains Tansy data, it will be overwritten once the copy is "
               "complete. " + twoBreaks;
    if (key == QLatin1String("use"))
        return "Use this button to read data already in another folder. " + twoBreaks;
    if (key == QLatin1String("backup"))
        return "Use this button to copy the current data to the selected folder. " + twoBreaks;
    if (key == QLatin1String("restore"))
        return "Use this button to restore data from the selected folder." + twoBreaks;
    if (key == QLatin1String("select"))
        return "Click to select a folder." + twoBreaks +
               "After doing so, the folder options buttons will become active." + twoBreaks;
    if (key == QLatin1String("default"))
        return "Click to select the default folder for your data." + twoBreaks;
    if (key == QLatin1String("display"))
        return QStringLiteral("Shows the folder in which your data files are stored.");
    return {};
}

// ---- the dialog ----

DataFolderDialog::DataFolderDialog(DataFolderHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setWindowTitle(QStringLiteral(" Options"));
    setObjectName(QStringLiteral("DataFolderDialog"));
    // The folder question is a member so it can be replaced; selectFolder() treats an unset one,
    // or an empty answer, as a cancel.
    askForFolder = [](QWidget *parent) {
        // The toolkit's own dialog: the same on every desktop, and a path can be typed into it.
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Please select a folder."), QDir::homePath(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    confirmReplace = [this](const QString &first, const QString &second) {
        QDialog ask(this);
        ask.setObjectName(QStringLiteral("WipeData"));
        ask.setWindowTitle(QStringLiteral("Tansy"));
        ask.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto *layout = new QVBoxLayout(&ask);
        auto *line = new QLabel(first, &ask);
        QFont bold = line->font();
        bold.setBold(true);
        line->setFont(bold);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
        auto *text = new QLabel(second, &ask);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *buttons = new QHBoxLayout;
        auto *go = new QPushButton(QStringLiteral("&Continue"), &ask);
        auto *stop = new QPushButton(QStringLiteral("Cancel"), &ask);
        go->setObjectName(QStringLiteral("Continue"));
        stop->setObjectName(QStringLiteral("Cancel"));
        // Cancel is the default button, so pressing Enter does not erase data.
        stop->setDefault(true);
        buttons->addWidget(go);
        buttons->addWidget(stop);
        layout->addLayout(buttons);
        connect(go, &QPushButton::clicked, &ask, &QDialog::accept);
        connect(stop, &QPushButton::clicked, &ask, &QDialog::reject);
        platform::current().sound->exclamation();
        // Only Continue gives true; any other way of closing the box rejects it.
        return ask.exec() == QDialog::Accepted;
    };
    build();
    showFolder(env().dataFolder);
    // The shown folder starts as the one in use, so there is nothing yet for the folder buttons to
    // act on.
    for (QPushButton *b : folderButtons)
        b->setEnabled(false);
    defaultButton->setEnabled(env().dataFolder != env().defaultDataFolder);
    // A saved UseSystemDpi of 1 locks the size buttons; otherwise enableSizeButtons() applies the
    // screen rules.
    const bool system = settings().UseSystemDpi == 1;
    systemFont->setChecked(system);
    if (system)
        for (QPushButton *b : sizeButtons)
            b->setEnabled(false);
    else
        enableSizeButtons();
    // Connected after the initial setChecked() so that opening the dialog neither saves the
    // setting nor asks for a restart.
    connect(systemFont, &QCheckBox::toggled, this, &DataFolderDialog::systemFontToggled);
}

bool DataFolderDialog::run(DataFolderHost &host, QWidget *parent)
{
    DataFolderDialog dialog(host, parent);
    dialog.adjustSize();
    // adjustSize() first makes the fixed size final, then the dialog is centred on the parent's
    // screen, or on the primary screen when there is no parent.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    dialog.exec();
    // requestRestart() is the only place in this dialog that sets the flag before closing.
    return env().restartRequested == 1;
}

void DataFolderDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    // The dialog takes the size of what it shows: the progress panel adds its height, then gives it back.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Data Folder"), this));
    dataDisplay = new QLabel(this);
    dataDisplay->setObjectName(QStringLiteral("DataDisplay"));
    dataDisplay->setFrameShape(QFrame::StyledPanel);
    dataDisplay->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dataDisplay->setMinimumWidth(420);
    folderRow->addWidget(dataDisplay, 1);
    outer->addLayout(folderRow);
    watchForHelp(dataDisplay, QStringLiteral("display"));

    auto *buttons = new QGridLayout;
    // Each button also answers Alt and its underlined letter.
    auto button = [this](const QString &caption, const QString &name, const QString &help) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        watchForHelp(b, help);
        return b;
    };
    selectButton = button(QStringLiteral("&Select Folder"), QStringLiteral("DataFolderBtn"), QStringLiteral("select"));
    defaultButton = button(QStringLiteral("&Default Folder"), QStringLiteral("DefaultFolderBtn"), QStringLiteral("default"));
    const QString captions[] = {QStringLiteral("&Move current data to this folder"),
                                QStringLiteral("&Use this folder without moving data"),
                                QStringLiteral("Make a &backup in this folder"),
                                QStringLiteral("&Restore data from this folder")};
    const QString helps[] = {QStringLiteral("move"), QStringLiteral("use"), QStringLiteral("backup"),
                             QStringLiteral("restore")};
    for (int i = 0; i < 4; ++i)
        folderButtons[size_t(i)] = button(captions[i], QStringLiteral("MoveBtn%1").arg(i), helps[i]);
    buttons->addWidget(selectButton, 0, 0);
    buttons->addWidget(defaultButton, 1, 0);
    for (int i = 0; i < 4; ++i)
        buttons->addWidget(folderButtons[size_t(i)], i % 2, 1 + i / 2);
    outer->addLayout(buttons);
    connect(selectButton, &QPushButton::clicked, this, &DataFolderDialog::selectFolder);
    connect(defaultButton, &QPushButton::clicked, this, &DataFolderDialog::chooseDefaultFolder);
    connect(folderButtons[0], &QPushButton::clicked, this, &DataFolderDialog::moveData);
    connect(folderButtons[1], &QPushButton::clicked, this, &DataFolderDialog::useFolder);
    connect(folderButtons[2], &QPushButton::clicked, this, &DataFolderDialog::backUp);
    connect(folderButtons[3], &QPushButton::clicked, this, &DataFolderDialog::restore);

    progressPanel = new QWidget(this);
    progressPanel->setObjectName(QStringLiteral("Progress"));
    auto *progressLayout = new QVBoxLayout(progressPanel);
    progressMessage = new QLabel(progressPanel);
    progressBar = new QProgressBar(progressPanel);
    progressBar->setTextVisible(false);
    progressLayout->addWidget(progressMessage);
    progressLayout->addWidget(progressBar);
    progressPanel->hide();
    outer->addWidget(progressPanel);

    auto *lower = new QHBoxLayout;
    auto *fontFrame = new QGroupBox(QStringLiteral(" Font Size "), this);
    auto *fontLayout = new QVBoxLayout(fontFrame);
    systemFont = new QCheckBox(QStringLiteral("Use system DPI setting."), fontFrame);
    systemFont->setObjectName(QStringLiteral("SystemFont"));
    fontLayout->addWidget(systemFont);
    auto *sizes = new QHBoxLayout;
    for (size_t i = 0; i < sizeButtons.size(); ++i) {
        auto *b = new QPushButton(QString::fromLatin1(SizeNames[i]), fontFrame);
        b->setObjectName(QStringLiteral("Fontshow%1").arg(i));
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setPointSizeF(SizePoints[i]);   // each button shows its own size
        b->setFont(f);
        sizes->addWidget(b);
        sizeButtons[i] = b;
        // The index is captured by value, so each button passes its own.
        connect(b, &QPushButton::clicked, this, [this, i] { chooseSize(int(i)); });
        watchForHelp(b, QStringLiteral("font"));
    }
    fontLayout->addLayout(sizes);
    watchForHelp(fontFrame, QStringLiteral("font"));
    watchForHelp(systemFont, QStringLiteral("font"));
    lower->addWidget(fontFrame);

    auto *helpFrame = new QGroupBox(this);
    helpFrame->setObjectName(QStringLiteral("Helpframe"));
    auto *helpLayout = new QVBoxLayout(helpFrame);
    helpLabel = new QLabel(helpFrame);
    helpLabel->setObjectName(QStringLiteral("Helplabel"));
    helpLabel->setWordWrap(true);
    helpLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    helpLabel->setMinimumSize(300, 110);
    helpLayout->addWidget(helpLabel);
    watchForHelp(helpFrame, QStringLiteral("help"));
    watchForHelp(helpLabel, QStringLiteral("help"));
    lower->addWidget(helpFrame, 1);
    outer->addLayout(lower);

    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &DataFolderDialog::reject);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(closeButton);
    outer->addLayout(closeRow);
}

void DataFolderDialog::watchForHelp(QWidget *w, const QString &key)
{
    // The key is kept on the widget itself and read back by eventFilter().
    w->setProperty("dataHelpKey", key);
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

bool DataFolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and move events of watched widgets change the help text; every event still goes on to
    // the base filter, so none is swallowed.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const QVariant key = watched->property("dataHelpKey");
        // Ctrl held keeps the help on show while the pointer moves on (for screen magnifiers).
        if (key.isValid() && !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) &&
            key.toString() != m_helpKey) {
            m_helpKey = key.toString();
            helpLabel->setText(dataFolderHelp(m_helpKey));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DataFolderDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 opens help page 1; every other key goes to QDialog, where Escape calls reject().
        openHelpPage(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void DataFolderDialog::reject()
{
    // An operation that runs cannot be left halfway.
    if (!m_busy)
        QDialog::reject();
}

void DataFolderDialog::message(const QString &text)
{
    platform::current().dialogs->message(text, platform::Dialogs::Exclamation);
}

void DataFolderDialog::showFolder(const QString &folder)
{
    // m_shown keeps a trailing slash while the label shows the path without it.
    m_shown = withSlash(folder);
    dataDisplay->setText(withoutSlash(m_shown));
}

void DataFolderDialog::enableSizeButtons()
{
    SizeButtonRule rule;
    rule.layoutDpi = env().layoutDpi;
    rule.systemDpi = env().systemDpi;
    rule.twipsPerPixel = env().twipsPerPixel;
    // The width rule needs the main window's present width, asked of the host.
    rule.windowWidth = m_host.mainWindowWidth();
    rule.screenWidth = platform::current().windows->screenSize().width();
    const auto disabled = disabledSizeButtons(rule);
    for (size_t i = 0; i < sizeButtons.size(); ++i)
        sizeButtons[i]->setEnabled(!disabled[i]);
}

void DataFolderDialog::selectFolder()
{
    // With no chooser set, or on a cancel that returns an empty path, nothing changes.
    const QString chosen = askForFolder ? askForFolder(this) : QString();
    if (chosen.isEmpty())
        return;
    showFolder(dataFolderFor(chosen));
    // The folder buttons can act only on a folder other than the one in use.
    const bool other = m_shown != env().dataFolder;
    for (QPushButton *b : folderButtons)
        b->setEnabled(other);
    defaultButton->setEnabled(m_shown != env().defaultDataFolder);
}

void DataFolderDialog::chooseDefaultFolder()
{
    showFolder(env().defaultDataFolder);
    // The default folder is now shown, so the buttons are live only when it is not the folder in
    // use; Default itself is disabled since it is already shown.
    const bool other = env().dataFolder != env().defaultDataFolder;
    for (QPushButton *b : folderButtons)
        b->setEnabled(other);
    defaultButton->setEnabled(false);
}

void DataFolderDialog::setBusy(bool on, const QString &text)
{
    // Busy disables every folder button and Close; leaving busy re-enables only Close, and
    // afterOperation() restores the rest. Each call that turns busy on needs one that turns it
    // off, since the override cursor is stacked.
    m_busy = on;
    if (on) {
        for (QPushButton *b : folderButtons)
            b->setEnabled(false);
        selectButton->setEnabled(false);
        defaultButton->setEnabled(false);
        closeButton->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        progressMessage->setText(text);
        // One bar of 0 to 1000 is shared by all phases of the operation.
        progressBar->setRange(0, 1000);
        progressBar->setValue(0);
        progressPanel->show();
    } else {
        QApplication::restoreOverrideCursor();
        progressPanel->hide();
        closeButton->setEnabled(true);
    }
}

void DataFolderDialog::showProgress(int done, int total)
{
    // The timer is static, so it is shared by every call and every dialog.
    static QElapsedTimer sinceEvents;
    if (total <= 0)
        return;
    // Each phase gets an equal share of 1000: a move has four shares of 250, so 30 of 60 done in
    // phase 2 shows 2 × 250 + 125 = 625.
    const int span = 1000 / std::max(m_phases, 1);
    if (done < 0) {   // the copies are flushed to disk: the bar waits, the window does not
        QCoreApplication::processEvents();
        return;
    }
    progressBar->setValue(std::min(1000, m_phase * span + int(qint64(span) * done / total)));
    // A finished count moves on to the next phase, so the next report starts in the next share.
    if (done == total)
        ++m_phase;
    // The window stays responsive: events run every few milliseconds, not after every small file.
    if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 15 || done == total) {
        QCoreApplication::processEvents();
        sinceEvents.restart();
    }
}

void DataFolderDialog::afterOperation()
{
    // Leaves busy, then re-enables the buttons from the folder now shown and the folder now in
    // use, which the operation may have changed.
    setBusy(false);
    selectButton->setEnabled(true);
    defaultButton->setEnabled(env().dataFolder != env().defaultDataFolder);
    const bool other = m_shown != env().dataFolder;
    for (QPushButton *b : folderButtons)
        b->setEnabled(other);
}

bool DataFolderDialog::enoughSpace(Copy kind, const QString &source, const QString &target)
{
    // Free space is asked of the nearest existing folder, since the target may not exist yet.
    const QString where = existingPart(target);
    const qint64 free = platform::current().shell->freeDiskSpace(where);
    // A negative answer means the space could not be found: the user decides, and only Yes goes
    // on.
    if (free < 0) {
        return platform::current().dialogs->message(
                   QStringLiteral("Unable to check for required disk space! If you know that there is enough, "
                                  "click Yes to continue."),
                   platform::Dialogs::Exclamation, platform::Dialogs::YesNo) == platform::Dialogs::AnswerYes;
    }
    // The copy is made whole before anything the target holds is replaced: it needs room for
    // all of it.
    const qint64 needed = storage::spaceNeeded(storage::listDataSet(source), QStorageInfo(where).blockSize());
    if (free >= needed)
        return true;
    message(kind == Copy::Move     ? QStringLiteral("Insufficient disk space for move.")
            : kind == Copy::Backup ? QStringLiteral("Insufficient disk space for backup.")
                                   : QStringLiteral("Insufficient disk space for restore."));
    return false;
}

bool DataFolderDialog::copyWithProgress(Copy kind, const QString &source, const QString &target)
{
    // The same-folder test comes first, before free space is asked for or anything is offered for
    // erasing.
    if (storage::sameFolder(source, target)) {
        message(QStringLiteral("The selected folder is the data folder in use."));
        return false;
    }
    if (!enoughSpace(kind, source, target))
        return false;
    // The user is asked only when the target already holds the program's own files; which text is
    // shown depends on the operation.
    if (storage::countOwnedFiles(target) > 0) {
        QString first = QStringLiteral("The new folder already contains data files !");
        QString second = QStringLiteral("If you continue, they will be erased and replaced by the files in the current "
                                        "data folder.");
        if (kind == Copy::Backup)
            first = QStringLiteral("The backup folder already contains data files !");
        if (kind == Copy::Restore) {
            first = QStringLiteral("The current folder already contains data files !");
            second = QStringLiteral("If you continue, they will be erased and replaced by the files in the backup "
                                    "folder.") + Quote;
        }
        // With no question set, existing data counts as a refusal.
        if (!confirmReplace || !confirmReplace(first, second))
            return false;
    }
    const QString doing = kind == Copy::Move     ? QStringLiteral("Please wait .... Moving files.")
                          : kind == Copy::Backup ? QStringLiteral("Please wait .... Backing up files.")
                                                 : QStringLiteral("Please wait .... Restoring files.");
    m_phase = 0;
    m_phases = kind == Copy::Move ? 4 : 3;   // copy, check, place (and for a move, erase the source)
    setBusy(true, doing);
    const storage::TransferResult r =
        storage::copyDataSet(source, target, [this](int done, int total) { showProgress(done, total); });
    // The copy was made and checked but could not be put in place; the message says where it
    // waits.
    if (!r.ok && r.unfinished) {
        afterOperation();
        message("The copied data could not be put in place: " + r.describe() + Break + Break +
                (kind == Copy::Restore
                     ? QStringLiteral("The checked copy is kept and put in place when the program next starts.")
                     : "The data in use is where it was. The checked copy in " + target +
                           " is put in place when that folder is next used."));
        return false;
    }
    // Any other failure leaves the data in use untouched.
    if (!r.ok) {
        afterOperation();
        message("The data could not be copied: " + r.describe() + Break + Break +
                "Nothing was changed: the data in use is where it was.");
        return false;
    }
    return true;
}

void DataFolderDialog::moveData()
{
    const QString source = env().dataFolder;
    const QString target = m_shown;
    // The writable test also creates the missing levels of the target.
    if (!folderWritable(target)) {
        message(QStringLiteral("You do not have write access to this folder."));
        return;
    }
    if (!copyWithProgress(Copy::Move, source, target))
        return;
    // The copy is whole and checked: the program uses it from now on, and only then is the
    // old folder emptied.
    if (!startup::pointDataFolderTo(target)) {
        // When repointing fails the source is left as it was and no erase is done.
        afterOperation();
        return;
    }
    m_host.dataFolderChanged();
    // eraseDataSet is also told whether the source differs from the default folder.
    storage::eraseDataSet(source, source != env().defaultDataFolder,
                          [this](int done, int total) { showProgress(done, total); });
    afterOperation();
    message(QStringLiteral("Move complete..."));
}

void DataFolderDialog::useFolder()
{
    if (!folderWritable(m_shown)) {
        message(QStringLiteral("You do not have write access to this folder."));
        return;
    }
    // Use copies nothing: the shown folder simply becomes the folder in use, and the host is told
    // only when repointing succeeds.
    for (QPushButton *b : folderButtons)
        b->setEnabled(false);
    if (startup::pointDataFolderTo(m_shown))
        m_host.dataFolderChanged();
    afterOperation();
}

void DataFolderDialog::backUp()
{
    const QString target = m_shown;
    if (!folderWritable(target)) {
        message(QStringLiteral("You do not have write access to this folder."));
        return;
    }
    if (!copyWithProgress(Copy::Backup, env().dataFolder, target))
        return;
    // After a backup the display returns to the folder in use, so afterOperation() leaves the
    // folder buttons disabled.
    showFolder(env().dataFolder);
    afterOperation();
    message(QStringLiteral("Backup complete"));
}

void DataFolderDialog::restore()
{
    const QString source = m_shown;
    // A backup a crash cut short while it was being placed is finished before it is looked at.
    storage::finishUnfinishedCopies(source);
    // Checked after finishing any unfinished copy, so a set that a crash cut short still counts as
    // present.
    if (storage::listDataSet(source).empty()) {
        message(QStringLiteral("The selected folder is empty."));
        return;
    }
    // Both reading and entering the folder are needed for the copy.
    if (::access(QFile::encodeName(source).constData(), R_OK | X_OK) != 0) {
        message(QStringLiteral("You do not have read access to this folder."));
        return;
    }
    // Restore copies into the folder in use, so the same-folder and existing-data checks apply to
    // it.
    if (!copyWithProgress(Copy::Restore, source, env().dataFolder))
        return;
    // The folder in use is pointed to again after its contents were replaced, then the window
    // reloads it.
    startup::pointDataFolderTo(env().dataFolder);
    showFolder(env().dataFolder);
    m_host.dataFolderChanged();
    afterOperation();
    message(QStringLiteral("Restore complete"));
}

void DataFolderDialog::requestRestart(int dpi)
{
    // The chosen DPI is saved before the restart flag is set and the dialog accepted, so run()
    // returns true.
    settings().ChosenDpi = dpi;
    writeSettings();
    env().restartRequested = 1;
    accept();
}

void DataFolderDialog::chooseSize(int index)
{
    const int dpi = SizeButtonDpi[size_t(index)];
    // Choosing the size already in use does nothing.
    if (dpi != env().layoutDpi)
        requestRestart(dpi);
}

void DataFolderDialog::systemFontToggled(bool ticked)
{
    // The setting is saved at once either way; unticking only opens the size buttons.
    settings().UseSystemDpi = ticked ? 1 : 0;
    writeSettings();
    if (!ticked) {
        enableSizeButtons();
        return;
    }
    for (QPushButton *b : sizeButtons)
        b->setEnabled(false);
    const int desktopDpi = platform::current().windows->logicalDpiX();
    // Ticking asks for a restart only when the desktop's DPI differs from the layout DPI.
    if (desktopDpi != env().layoutDpi)
        requestRestart(desktopDpi);
}

void showChangedDataFolder(Edit &window)
{
    // The folder is opened first so that the clipboard column, the redisplay and the history read
    // the new one.
    startup::openDataFolder();
    capture::clipboardColumn().refresh();
    window.Redisplay();
    window.historyChanged();
    // The spacing read when the window was made belongs to the old folder.
    window.bulkPaste().settings = storage::readBulkSettings(env().dataFolder);
}

bool openDataFolderDialog(Edit &window)
{
    // Adapts the main window to the dialog's host interface.
    struct WindowHost : DataFolderHost {
        Edit &edit;
        explicit WindowHost(Edit &e) : edit(e) {}
        void dataFolderChanged() override { showChangedDataFolder(edit); }
        int mainWindowWidth() override { return edit.width(); }
    } host(window);
    // No clip is captured into a folder while it is copied or switched; copies still being
    // stored go into the folder they were read for first.
    window.monitor().finishQueuedCaptures();
    // The pause object lives until run() returns, so it spans the whole dialog.
    MonitorPause pause(window.monitor());
    return DataFolderDialog::run(host, &window);
}

}  // namespace tansy::mainwindow
