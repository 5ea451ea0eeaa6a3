#include "startup/StartUp.h"

#include "capture/HistoryStore.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFolderRepair.h"
#include "storage/DataFolderTransfer.h"
#include "storage/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace tansy::startup {

namespace {
const char *const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString daySuffix(int day)
{
    switch (day) {
    case 1: case 21: case 31: return QStringLiteral("st");
    case 2: case 22: return QStringLiteral("nd");
    case 3: case 23: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}
}  // namespace

QString clockText(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    int h = tm.hour();
    QString hour = h == 0 ? QStringLiteral("00") : QString::number(h > 12 ? h - 12 : h);
    return QString::fromLatin1(kWeekdays[d.dayOfWeek() - 1]) + "  " + QString::number(d.day()) +
           daySuffix(d.day()) + " " + QString::fromLatin1(kMonths[d.month() - 1]) + " " +
           QString::number(d.year() % 100).rightJustified(2, '0') + "   " + hour + ":" +
           QString::number(tm.minute()).rightJustified(2, '0');
}

QString mainCaption(const QDateTime &t) { return env().title + QString(10, ' ') + clockText(t); }

void checkSingleInstance(const QDateTime &now, std::function<void()> comeForward)
{
    auto *process = platform::current().process;
    if (!process->claimSingleCopy(std::move(comeForward)))
        process->exitNow(0);
    env().mainCaption = mainCaption(now);
}

void makeFolder(const QString &path) { storage::makePrivateFolder(path); }

void resolveFolders(const QString &programFolder)
{
    Environment &e = env();
    e.programFolder = programFolder.endsWith('/') ? programFolder : programFolder + "/";
    auto *shell = platform::current().shell;
    e.userName = shell->userName().left(255);
    int nul = e.userName.indexOf(QChar(0));
    if (nul >= 0)
        e.userName.truncate(nul);

    QString appData = shell->specialFolder(26);
    if (appData == QLatin1String("<bad>")) {
        // No application-data folder from the desktop: build one under the home folder level by level.
        QString home = shell->specialFolder(40);
        if (home == QLatin1String("<bad>"))
            home = QDir::homePath();
        appData = home + "/.local/share";
    }
    // A fresh home has no ~/.local/share yet; the desktop's own folder is made whole.
    QDir().mkpath(appData);
    e.defaultDataFolder = appData + "/Tansy Software/";
    makeFolder(e.defaultDataFolder);
    e.defaultDataFolder += QStringLiteral("TansyClips_Data/");
    makeFolder(e.defaultDataFolder);
    e.profileFolder = shell->specialFolder(40);
}

namespace {
QString dataFolderPointerPath() { return env().defaultDataFolder + QStringLiteral("Data.dir"); }
}  // namespace

bool pointDataFolderTo(const QString &folder)
{
    const QString pointer = dataFolderPointerPath();
    if (folder == env().defaultDataFolder)
        return storage::deleteDataFile(pointer);
    return storage::writeFileAtomic(pointer, storage::toAnsi(folder));
}

void openDataFolder()
{
    Environment &e = env();
    e.dataFolder = e.defaultDataFolder;
    const QString pointer = dataFolderPointerPath();
    // Data.dir exists only while another folder is in use, so a missing one is not created.
    QString named = storage::fromAnsi(storage::readWholeFile(pointer));
    if (!named.isEmpty()) {
        if (!named.endsWith('/'))
            named += '/';
        if (QFileInfo(named).isDir()) {
            e.dataFolder = named;
        } else {
            platform::current().dialogs->message(
                "The data folder " + named + " is not accessible !\r\n\r\n"
                "Either it has been erased or your user permission has been rescinded.\r\n\r\n"
                "Tansy will now start, using the default data folder.",
                platform::Dialogs::Exclamation);
            storage::deleteDataFile(pointer);
        }
    } else if (storage::fileExists(pointer)) {
        storage::deleteDataFile(pointer);   // an empty pointer file names nothing
    }
    e.clipboardFolder = e.dataFolder + QStringLiteral("Clips/");
    e.historyFolder = e.dataFolder + QStringLiteral("History/");
    makeFolder(e.clipboardFolder);
    makeFolder(e.historyFolder);
    // Everything the user copied lives here: folders made by earlier versions (readable by
    // every user) are made private when they are ours.
    storage::tightenFolder(e.defaultDataFolder);
    if (e.dataFolder != e.defaultDataFolder)
        storage::tightenFolder(e.dataFolder);
    // A copy of the whole data folder that a crash cut short is removed, or finished when it was
    // already being placed, before anything reads the folder.
    if (const storage::TransferResult r = storage::finishUnfinishedCopies(e.dataFolder); !r.ok)
        platform::current().dialogs->message("The data copied into " + e.dataFolder +
                                                 " could not be put in place: " + r.describe(),
                                             platform::Dialogs::Exclamation);
    // Moves a crash cut short are finished before anything counts or shows the clips.
    storage::repairClipFolder(e.clipboardFolder, storage::clipboardFolderKind(settings().LatestClipFirst == 1));
    storage::repairClipFolder(e.historyFolder, storage::historyFolderKind());
    e.historyLast = capture::historyLastFromFolder(e.historyFolder);
}

}  // namespace tansy::startup
