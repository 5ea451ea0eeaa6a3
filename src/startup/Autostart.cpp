/*
 * Finds, reads, writes and removes the user's autostart entry. autostartFolder picks the config
 * base from XDG_CONFIG_HOME or the home folder, and autostartEntryPath adds the fixed file name.
 * startsWithSession scans that file's [Desktop Entry] group for Hidden=true. setStartWithSession
 * either deletes the file or builds it with autostartEntry, whose Exec line goes through
 * desktopExecArgument, and then writes it atomically.
 */
#include "startup/Autostart.h"

#include "platform/Platform.h"
#include "storage/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tansy::startup {

QString autostartFolder()
{
    auto *shell = platform::current().shell;
    QString config = shell->environment(QStringLiteral("XDG_CONFIG_HOME"));
    // A relative value is invalid by the base-directory rules and is ignored.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        QString home = shell->specialFolder(40);
        // When the shell answers "<bad>" for this folder, QDir::homePath is used in its place.
        if (home == QLatin1String("<bad>"))
            home = QDir::homePath();
        config = home + QStringLiteral("/.config");
    }
    // cleanPath drops a trailing or doubled "/", so "/x/cfg/" and "/x/cfg" both give
    // "/x/cfg/autostart/".
    return QDir::cleanPath(config) + QStringLiteral("/autostart/");
}

QString autostartEntryPath() { return autostartFolder() + QStringLiteral("tansyclips.desktop"); }

bool startsWithSession()
{
    QFile f(autostartEntryPath());
    // A missing or unreadable file means the program does not start with the session.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool inMain = false;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Each group header resets inMain, so only keys under [Desktop Entry] count;
            // Hidden=true in any other group is ignored.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // equals > 0 skips lines with no key, and trimming both sides lets "Hidden = true" match
        // as well.
        if (inMain && equals > 0 && line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true")
            return false;
    }
    // An existing file without Hidden=true counts as switched on, whatever else it holds.
    return true;
}

QString desktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted so that it stays an argument: it is written as "".
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    for (QChar c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
    }
    if (quote)
        out = '"' + out + '"';
    // This runs after quoting, so a backslash added above is doubled too: a\b becomes "a\\b" and
    // is then stored as "a\\\\b".
    out.replace('\\', QStringLiteral("\\\\"));
    // A single '%' would start a field code in Exec, so "%%" keeps it literal.
    out.replace('%', QStringLiteral("%%"));
    return out;
}

QByteArray autostartEntry(const QString &program)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Tansy Clips\n"
                             "GenericName=Clipboard Manager\n"
                             "Comment=Keeps everything you copy, started with the desktop session\n")
        + "Exec=" + desktopExecArgument(program).toUtf8() + "\n"
        + QByteArrayLiteral("Icon=tansyclips\n"
                            "Terminal=false\n"
                            "Categories=Utility;\n");
}

QString setStartWithSession(bool on, const QString &program)
{
    const QString path = autostartEntryPath();
    if (!on) {
        QFile entry(path);
        // Nothing to remove counts as success. A dangling symlink fails exists() but is still
        // removed.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return {};
        if (!entry.remove())
            return QStringLiteral("The autostart entry %1 could not be removed: %2").arg(path, entry.errorString());
        return {};
    }
    // A line break or other control character cannot stand in an Exec line.
    for (QChar c : program) {
        // For example, a path holding "\n" would split the Exec line and end the entry early.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("The program's path %1 cannot be written in an autostart entry.").arg(program);
    }
    if (!QDir().mkpath(autostartFolder()))
        return QStringLiteral("The folder %1 could not be created.").arg(autostartFolder());
    if (!storage::writeFileAtomic(path, autostartEntry(program)))
        return QStringLiteral("The autostart entry %1 could not be written.").arg(path);
    return {};
}

}  // namespace tansy::startup
