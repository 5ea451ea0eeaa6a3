#include "platform/x11/X11Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include <pwd.h>
#include <unistd.h>

namespace tansy::platform::x11 {

namespace {

QString home()
{
    QString h = qEnvironmentVariable("HOME");
    if (h.isEmpty())
        if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_dir)
            h = QString::fromLocal8Bit(pw->pw_dir);
    while (h.size() > 1 && h.endsWith('/'))
        h.chop(1);
    return h;
}

QString runForOutput(const QString &program, const QStringList &args, int waitMs)
{
    QProcess p;
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(waitMs))
        return {};
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

QString X11Shell::specialFolder(int csidl)
{
    switch (csidl) {
    case 26: {   // application data
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
            QString f = QDir::cleanPath(xdg);
            return f;
        }
        const QString h = home();
        return h.isEmpty() ? QStringLiteral("<bad>") : h + "/.local/share";
    }
    case 40: {   // profile
        const QString h = home();
        return h.isEmpty() ? QStringLiteral("<bad>") : h;
    }
    default:
        return QStringLiteral("<bad>");
    }
}

QString X11Shell::userName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString X11Shell::environment(const QString &name)
{
    if (name.isEmpty() || name.contains('='))
        return {};
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

bool X11Shell::openUrl(const QString &url)
{
    // One argument to the handler; a leading "-" would be read as one of its options.
    const QString u = url.trimmed();
    if (u.isEmpty() || u.startsWith('-'))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {u});
}

bool X11Shell::openPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();   // never starts with "-"
    return QProcess::startDetached(QStringLiteral("xdg-open"), {absolute});
}

bool X11Shell::startProgram(const QString &program, const QStringList &args, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    QString folder = workingFolder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder.clear();   // a missing folder is ignored, as a failed change of folder is
    return QProcess::startDetached(program, args, folder);
}

QString programOfDesktopEntry(const QByteArray &entry)
{
    bool inMain = false;
    for (QByteArray line : entry.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inMain = line == "[Desktop Entry]";
            continue;
        }
        if (!inMain || !line.startsWith("Exec="))
            continue;
        const QString exec = QString::fromUtf8(line.mid(5)).trimmed();
        // The first word; a quoted program name may hold blanks.
        QString program;
        if (exec.startsWith('"')) {
            qsizetype end = exec.indexOf('"', 1);
            program = end > 0 ? exec.mid(1, end - 1) : QString();
        } else {
            program = exec.section(' ', 0, 0);
        }
        if (program.isEmpty() || program.startsWith('%'))
            return {};
        if (program == "env")   // Exec=env VAR=value program ...
            for (const QString &w : exec.split(' ', Qt::SkipEmptyParts).mid(1))
                if (!w.contains('=')) {
                    program = w;
                    break;
                }
        if (QDir::isAbsolutePath(program))
            return QFileInfo(program).isExecutable() ? program : QString();
        return QStandardPaths::findExecutable(program);
    }
    return {};
}

QString X11Shell::programForType(const QString &extension)
{
    QString ext = extension.trimmed();
    while (ext.startsWith('.'))
        ext.remove(0, 1);
    if (ext.isEmpty() || ext.contains('/'))
        return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    const QString desktopId = runForOutput(QStringLiteral("xdg-mime"), {"query", "default", type.name()}, LookupWaitMs)
                                  .section('\n', 0, 0)
                                  .section(';', 0, 0)
                                  .trimmed();
    if (desktopId.isEmpty() || desktopId.contains('/'))
        return {};
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return programOfDesktopEntry(f.read(1 << 20));
}

qint64 X11Shell::freeDiskSpace(const QString &folder)
{
    QStorageInfo info(folder);
    if (!info.isValid())
        return -1;
    return info.bytesAvailable();
}

}  // namespace tansy::platform::x11
