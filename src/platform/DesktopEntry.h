// The desktop's installed applications, read from their desktop entries (freedesktop Desktop
// Entry files in the "applications" folders of the XDG data folders): the name, the icon and
// the command as an argument list, ready to start without a shell and without documents.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tansy::platform {

struct DesktopProgram {
    QString id;        // the desktop file id: "org.gnome.TextEditor.desktop", "kde-kate.desktop"
    QString name;      // Name=
    QString icon;      // Icon= (a theme name or an absolute path), may be empty
    QStringList command;   // Exec= as arguments, field codes expanded for a start without files
    bool operator==(const DesktopProgram &) const = default;
};

// A string value with the escapes of the format (\s \n \t \r \\) turned into their characters.
QString unescapeDesktopValue(const QString &value);

// The Exec value (as stored in the file, escapes of the format still in it) as the argument list
// of a start without documents: quoted arguments unquoted, the file and address codes (%f %F
// %u %U) and the deprecated ones (%d %D %n %N %v %m) dropped, %i given as "--icon" and the icon,
// %c as the name, %k as the entry's own path, %% as "%". Nothing when the line breaks the
// format's rules (an open quote, an unknown field code, a code inside a quoted argument, a shell
// character outside quotes) or holds no program.
std::optional<QStringList> execArguments(const QString &exec, const QString &name, const QString &icon,
                                         const QString &entryPath);

// One desktop entry file. Nothing for an entry that is not an application the user may start
// from a menu: another type, NoDisplay or Hidden set, no name, or an Exec line that breaks the
// rules. (Hidden=true also hides the entries of the same id in later folders: the scan sees to
// that.)
std::optional<DesktopProgram> parseDesktopEntry(const QByteArray &content, const QString &id, const QString &path);

// The applications of the "applications" folders below `dataFolders`, in the order of
// precedence (the user's own folder first): an id found in an earlier folder hides the same id
// in later ones. Sorted by name, without regard to case.
std::vector<DesktopProgram> scanApplicationFolders(const QStringList &dataFolders);

// The XDG data folders in the order of precedence: $XDG_DATA_HOME (default ~/.local/share), then
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
QStringList xdgDataFolders(const QString &dataHome, const QString &dataDirs, const QString &home);

}  // namespace tansy::platform
