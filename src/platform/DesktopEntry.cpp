/*
 * Reads desktop entries under the XDG data folders into DesktopProgram values holding an id, a
 * name, an icon and a ready argument list. xdgDataFolders gives the folders in priority order, and
 * scanApplicationFolders walks the "applications" tree of each, letting the first entry with a
 * given id win. It hands each file to parseDesktopEntry, which keeps the keys of the main group
 * and drops entries that are hidden, not applications or not installed. It then builds the command
 * through execArguments, which unescapes the Exec value, splits it with splitCommandLine and fills
 * in the field codes.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace tansy::platform {

namespace {

// Characters that carry a meaning for a shell and so must stand inside quotes in a command line.
bool shellCharacter(QChar c)
{
    // Space and double quote are missing here because splitCommandLine handles them before this
    // check; an unquoted character from this set makes the whole command line rejected.
    static const QString reserved = QStringLiteral("\t\n'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Field codes that stand for documents or were given up by the format: a start without
// documents leaves them out.
bool droppedCode(QChar c)
{
    // The splitter keeps these as code pieces, but execArguments puts nothing in their place:
    // standing alone they give no argument, inside a longer argument they add nothing.
    static const QString dropped = QStringLiteral("fFuUdDnNvm");
    return dropped.contains(c);
}

// A token is the run of pieces making one argument, literal text and field codes in the order
// read.
struct Piece {
    QString text;
    bool code = false;   // an unquoted field code: text is its letter
};
using Token = std::vector<Piece>;

// Splits on single spaces, so repeated spaces give no empty argument. The whole line is refused
// for an unclosed quote, a lone trailing %, an unknown field code, a % other than %% inside
// quotes, or an unquoted shell character or carriage return. Example: `app --class=%c "a b"` gives
// [app], [--class=, code c], [a b].
std::optional<std::vector<Token>> splitCommandLine(const QString &line)
{
    std::vector<Token> tokens;
    Token token;
    bool inToken = false;
    auto literal = [&token](QChar c) {
        // Literal characters join the last piece unless it is a code, so `x%%y` becomes the single
        // piece "x%y".
        if (token.empty() || token.back().code)
            token.push_back({});
        token.back().text += c;
    };
    auto endToken = [&] {
        if (inToken)
            tokens.push_back(token);
        token.clear();
        inToken = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ') {
            endToken();
            continue;
        }
        inToken = true;
        if (c == u'"') {
            // A quoted argument: \" \` \$ \\ stand for the character; no field codes, only %%.
            token.push_back({});
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                const QChar q = line[i];
                if (q == u'"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays, so `\a` keeps both characters.
                if (q == u'\\' && i + 1 < line.size() && QStringLiteral("\"`$\\").contains(line[i + 1])) {
                    token.back().text += line[++i];
                } else if (q == u'%') {
                    if (i + 1 >= line.size() || line[i + 1] != u'%')
                        return std::nullopt;
                    token.back().text += line[++i];
                } else {
                    token.back().text += q;
                }
            }
            if (!closed)
                return std::nullopt;
        } else if (c == u'%') {
            if (i + 1 >= line.size())
                return std::nullopt;
            const QChar code = line[++i];
            if (code == u'%')
                literal(code);
            else if (droppedCode(code) || code == u'i' || code == u'c' || code == u'k')
                token.push_back({QString(code), true});
            else
                return std::nullopt;
        } else if (shellCharacter(c) || c == u'\r') {
            return std::nullopt;
        } else {
            literal(c);
        }
    }
    endToken();
    return tokens;
}

QString localisedValue(const std::map<QString, QString> &keys, const QString &key)
{
    // For "de_DE" it tries Name[de_DE], then Name[de], then the plain key; an empty or "C" locale
    // goes straight to the plain key.
    const QString locale = QLocale::system().name();   // "de_DE"
    for (const QString &variant : {locale, locale.section(u'_', 0, 0)}) {
        if (variant.isEmpty() || variant == QLatin1String("C"))
            continue;
        if (auto it = keys.find(key + u'[' + variant + u']'); it != keys.end())
            return it->second;
    }
    auto it = keys.find(key);
    return it == keys.end() ? QString() : it->second;
}

bool isTrue(const std::map<QString, QString> &keys, const QString &key)
{
    auto it = keys.find(key);
    // Only the exact word "true" (after trimming) counts; "True" or "1" read as false.
    return it != keys.end() && it->second.trimmed() == QLatin1String("true");
}

}  // namespace

QString unescapeDesktopValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[i + 1];
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default:
            // Left for the command line's own quoting rules (\" \` \$).
            out += c;
            out += next;
            break;
        }
        ++i;
    }
    return out;
}

// %i alone gives the two arguments "--icon" and the icon, or nothing for an empty icon. %c alone
// always gives the name, and %k alone gives the entry path when there is one. Inside a longer
// argument the codes are replaced in place. Example: `foo %U --class=%c` with name "Foo" gives
// ["foo", "--class=Foo"].
std::optional<QStringList> execArguments(const QString &exec, const QString &name, const QString &icon,
                                         const QString &entryPath)
{
    const auto tokens = splitCommandLine(unescapeDesktopValue(exec));
    if (!tokens)
        return std::nullopt;
    QStringList args;
    for (const Token &token : *tokens) {
        if (token.size() == 1 && token[0].code) {
            // A field code standing alone as an argument.
            const QChar code = token[0].text[0];
            if (code == u'i') {
                if (!icon.isEmpty())
                    args << QStringLiteral("--icon") << icon;
            } else if (code == u'c') {
                args << name;
            } else if (code == u'k') {
                if (!entryPath.isEmpty())
                    args << entryPath;
            }
            continue;
        }
        QString arg;
        for (const Piece &piece : token) {
            if (!piece.code)
                arg += piece.text;
            else if (piece.text.at(0) == u'i')
                arg += icon;
            else if (piece.text.at(0) == u'c')
                arg += name;
            else if (piece.text.at(0) == u'k')
                arg += entryPath;
        }
        args << arg;
    }
    // A command with no program to run, or an empty one, is no command.
    if (args.isEmpty() || args.front().isEmpty())
        return std::nullopt;
    return args;
}

// Keys are read only from the [Desktop Entry] group; lines before it are ignored and reading stops
// at the next group after it. The entry is refused when Type is not Application, Hidden or
// NoDisplay is true, the name is empty, TryExec is not found, or Exec is missing or cannot be
// split.
std::optional<DesktopProgram> parseDesktopEntry(const QByteArray &content, const QString &id, const QString &path)
{
    std::map<QString, QString> keys;
    bool inMainGroup = false;
    bool seenMainGroup = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        // Trimming also drops the carriage return of CRLF lines.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (seenMainGroup)
                break;   // the main group comes first; actions and other groups follow it
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            seenMainGroup = inMainGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' or with an empty key are skipped.
        if (!inMainGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!keys.count(key))   // the first of repeated keys counts
            keys[key] = line.mid(eq + 1).trimmed();
    }
    auto type = keys.find(QStringLiteral("Type"));
    if (type == keys.end() || type->second != QLatin1String("Application") || isTrue(keys, QStringLiteral("Hidden")) ||
        isTrue(keys, QStringLiteral("NoDisplay")))
        return std::nullopt;
    DesktopProgram program;
    program.id = id;
    program.name = unescapeDesktopValue(localisedValue(keys, QStringLiteral("Name")));
    program.icon = unescapeDesktopValue(localisedValue(keys, QStringLiteral("Icon")));
    if (program.name.isEmpty())
        return std::nullopt;
    if (auto tryExec = keys.find(QStringLiteral("TryExec")); tryExec != keys.end()) {
        const QString file = unescapeDesktopValue(tryExec->second);
        // A relative TryExec is looked up on the search path of executables; an absolute one must
        // be an executable file.
        const bool found = QDir::isAbsolutePath(file) ? QFileInfo(file).isExecutable()
                                                      : !QStandardPaths::findExecutable(file).isEmpty();
        if (!found)
            return std::nullopt;   // the program is not installed (any more)
    }
    auto exec = keys.find(QStringLiteral("Exec"));
    if (exec == keys.end())
        return std::nullopt;
    auto command = execArguments(exec->second, program.name, program.icon, path);
    if (!command)
        return std::nullopt;
    program.command = *command;
    return program;
}

std::vector<DesktopProgram> scanApplicationFolders(const QStringList &dataFolders)
{
    // Larger files are skipped unread.
    constexpr qint64 MaxEntrySize = 1 << 20;   // desktop entries are a few kilobytes
    std::vector<DesktopProgram> programs;
    QSet<QString> seen;
    for (const QString &folder : dataFolders) {
        const QString applications = QDir(folder).filePath(QStringLiteral("applications"));
        QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Sorting makes the choice among files of one folder independent of the order the iterator
        // lists them.
        files.sort();
        for (const QString &file : files) {
            // The id is the path below "applications" with "/" turned into "-".
            const QString id = QDir(applications).relativeFilePath(file).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            // The id is marked before parsing, so a hidden or broken entry in an earlier folder
            // still hides the same id in later ones.
            seen.insert(id);
            QFile f(file);
            if (f.size() > MaxEntrySize || !f.open(QIODevice::ReadOnly))
                continue;
            if (auto program = parseDesktopEntry(f.readAll(), id, file))
                programs.push_back(*program);
        }
    }
    // The stable sort keeps folder and file order among names equal apart from case.
    std::stable_sort(programs.begin(), programs.end(), [](const DesktopProgram &a, const DesktopProgram &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return programs;
}

// The data home comes first, falling back to home/.local/share when it is not absolute and home is
// given. Then come the absolute entries of the colon-separated data dirs, or /usr/local/share and
// /usr/share when there are none, each folder once. Example: "", "rel:/opt/share", "/home/u" gives
// ["/home/u/.local/share", "/opt/share"].
QStringList xdgDataFolders(const QString &dataHome, const QString &dataDirs, const QString &home)
{
    QStringList folders;
    // Relative paths are ignored, as the base directory rules ask.
    if (QDir::isAbsolutePath(dataHome))
        folders << QDir::cleanPath(dataHome);
    else if (!home.isEmpty())
        folders << QDir::cleanPath(home + QStringLiteral("/.local/share"));
    QStringList system;
    for (const QString &d : dataDirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            system << QDir::cleanPath(d);
    if (system.isEmpty())
        system << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    for (const QString &d : system)
        if (!folders.contains(d))
            folders << d;
    return folders;
}

}  // namespace tansy::platform
