#include "platform/x11/X11Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include <pwd.h>
#include <unistd.h>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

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
    // The user's and the system's choices (mimeapps.list, as xdg-mime writes them), read by
    // GIO without starting anything.
    GAppInfo *app = g_app_info_get_default_for_type(type.name().toUtf8().constData(), FALSE);
    if (!app)
        return {};
    const char *id = g_app_info_get_id(app);
    const QString entry = id ? QString::fromUtf8(id) : QString();
    g_object_unref(app);
    return entry;
}

bool X11Shell::launchProgram(const QString &desktopEntry, const QStringList &files)
{
    GDesktopAppInfo *app = g_desktop_app_info_new(desktopEntry.toUtf8().constData());
    if (!app) {
        qWarning("Cannot start %s: the desktop knows no such program", qUtf8Printable(desktopEntry));
        return false;
    }
    // GIO builds the command from the whole Exec line and its field codes (%f, %F, %u, %U),
    // as the desktop does; the files go to the program as arguments, never through a shell.
    GList *documents = nullptr;
    for (const QString &f : files)
        documents = g_list_append(documents, g_file_new_for_path(QFile::encodeName(f).constData()));
    GError *error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(app), documents, nullptr, &error);
    if (!started) {
        qWarning("Cannot start %s: %s", qUtf8Printable(desktopEntry), error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    g_list_free_full(documents, g_object_unref);
    g_object_unref(app);
    return started;
}

std::vector<DesktopProgram> X11Shell::installedPrograms()
{
    return scanApplicationFolders(
        xdgDataFolders(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_DATA_DIRS"), home()));
}

qint64 X11Shell::freeDiskSpace(const QString &folder)
{
    QStorageInfo info(folder);
    if (!info.isValid())
        return -1;
    return info.bytesAvailable();
}

}  // namespace tansy::platform::x11
