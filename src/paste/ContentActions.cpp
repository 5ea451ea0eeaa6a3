/*
 * Turns the text of a hovered row into a command, a path or an address and hands it to the
 * platform's Shell. Text for "Run" and "Open" passes through commandText, then ExpandEnvironment;
 * for "Run", splitCommandLine then cuts it, and runnableCommand keeps the result only when its
 * program is an existing executable file. namesProgram and RunCommandLine both go through
 * runnableCommand, so what the button tests and what it starts are judged alike. Addresses get
 * their scheme from netAddress or mailAddress before LaunchAddress. The paste actions only forward
 * to PasteEngine with fixed flags.
 */
#include "paste/ContentActions.h"

#include "paste/PasteEngine.h"
#include "platform/Platform.h"
#include "startup/FavoritePrograms.h"
#include "startup/Settings.h"

#include <QFileInfo>
#include <QProcess>

namespace tansy::paste {

namespace {

// Every desktop call below goes through this, so the platform's shell must be set before any of
// them runs.
platform::Shell &shell()
{
    return *platform::current().shell;
}

// The later of the last "/" and the last "\" wins, so "C:\Tools/bin\x.exe" gives "C:\Tools/bin"; a
// name with neither gives an empty folder.
QString folderOf(const QString &program)
{
    const qsizetype slash = std::max(program.lastIndexOf(u'/'), program.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : program.left(slash);
}

}  // namespace

QString ExpandEnvironment(const QString &text)
{
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = out.indexOf(u'%', from);
        if (open < 0)
            break;
        const qsizetype close = out.indexOf(u'%', open + 1);
        if (close < 0)
            break;
        const QString value = shell().environment(out.mid(open + 1, close - open - 1));
        if (value.isEmpty())
            break;
        out.replace(open, close - open + 1, value);
        // The scan resumes after the inserted value, so it is never rescanned: "%A%\x" with A =
        // "C:\p" becomes "C:\p\x" and the scan goes on from 4.
        from = open + value.size();
    }
    return out;
}

QString commandText(const QString &viewerText)
{
    // The whole text is trimmed before the cut, so blank lines in front go, but blanks before the
    // first break stay: "prog \nx" gives "prog ".
    const QString t = viewerText.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end] != u'\r' && t[end] != u'\n')
        ++end;
    return t.left(end);
}

CommandLine splitCommandLine(const QString &text,
                             const std::function<bool(const QString &)> &isExecutable)
{
    CommandLine c;
    QString rest;
    qsizetype at = -1;
    // ".exe " is looked for in the whole text first, then ".com ", then ".bat "; the first of
    // these found decides the cut.
    for (const char *ext : {".exe ", ".com ", ".bat "}) {
        at = text.indexOf(QLatin1String(ext), 0, Qt::CaseInsensitive);
        if (at >= 0)
            break;
    }
    if (at >= 0) {
        // at + 4 keeps the extension, at + 5 also skips its blank: "c:\t\a.exe -x" has at = 6,
        // program "c:\t\a.exe" and arguments from "-x".
        c.program = text.left(at + 4);
        rest = text.mid(at + 5);
    } else {
        c.program = text;
        // The longest part up to a blank that names a program; the rest are its arguments.
        if (isExecutable && !isExecutable(text)) {
            // Blanks are tried from the right, so the longest executable prefix wins; blank > 0
            // never tries an empty program.
            for (qsizetype blank = text.lastIndexOf(u' '); blank > 0;
                 blank = text.lastIndexOf(u' ', blank - 1)) {
                if (isExecutable(text.left(blank))) {
                    c.program = text.left(blank);
                    rest = text.mid(blank + 1);
                    break;
                }
            }
        }
    }
    c.args = QProcess::splitCommand(rest);
    c.workingFolder = folderOf(c.program);
    return c;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::optional<CommandLine> runnableCommand(const QString &viewerText)
{
    const QString text = ExpandEnvironment(commandText(viewerText));
    if (text.isEmpty())
        return std::nullopt;
    CommandLine c = splitCommandLine(text, isExecutableFile);
    // The extension cut never asked isExecutable, so the program is checked here in every case.
    if (!isExecutableFile(c.program))
        return std::nullopt;
    return c;
}

bool namesProgram(const QString &firstLine)
{
    return runnableCommand(firstLine).has_value();
}

QString netAddress(const QString &webAddress)
{
    const QString a = webAddress.trimmed();
    const QString lower = a.toLower();
    if (lower.startsWith(u"http://") || lower.startsWith(u"https://"))
        return a;
    return QStringLiteral("http://") + a;
}

QString mailAddress(const QString &address)
{
    // Unlike netAddress, the address is not trimmed.
    if (address.toLower().startsWith(u"mailto:"))
        return address;
    return QStringLiteral("mailto:") + address;
}

bool LaunchAddress(const QString &address)
{
    return shell().openUrl(address);
}

void Net(const QString &webAddress, bool rightButton)
{
    if (!rightButton)
        LaunchAddress(netAddress(webAddress));
}

void StartMail(const QString &address)
{
    LaunchAddress(mailAddress(address));
}

bool RunCommandLine(const QString &viewerText, const std::function<bool(const CommandLine &)> &confirm)
{
    const auto c = runnableCommand(viewerText);
    // A missing confirm callback counts as a "no", so nothing starts without one.
    if (!c || !confirm || !confirm(*c))
        return false;
    shell().startProgram(c->program, c->args, c->workingFolder);   // a failure is not reported
    return true;
}

void OpenPath(const QString &viewerText)
{
    QString path = ExpandEnvironment(commandText(viewerText));
    // Only one trailing separator is dropped, and a lone "/" or "\" is kept as it is.
    if (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A path that is not a folder but has a suffix goes to the program registered for that suffix
    // even when the file does not exist.
    if (!info.isDir() && !info.suffix().isEmpty()) {
        const QString program = shell().programForType(info.suffix());
        if (!program.isEmpty()) {
            shell().launchProgram(program, {info.absoluteFilePath()});
            return;
        }
    }
    shell().openPath(path);
}

bool StartFavouriteProgram(int button)
{
    if (button < 1 || button > 4)
        return false;
    // Buttons 1 to 4 index 0 to 3 both here and in ProgramTypes.
    const QString chosen = readFavoritePrograms()[size_t(button - 1)];
    if (!chosen.isEmpty())
        for (const platform::DesktopProgram &program : shell().installedPrograms())
            if (program.id == chosen)   // started in the home folder, as the desktop starts it
                return shell().startProgram(program.command.front(), program.command.mid(1), shell().specialFolder(40));
    QString type = settings().ProgramTypes[button - 1];
    // Only trailing spaces are cut, so a type of spaces alone starts nothing.
    while (type.endsWith(u' '))
        type.chop(1);
    if (type.isEmpty())
        return false;
    const QString program = shell().programForType(type);
    return !program.isEmpty() && shell().launchProgram(program, {});
}

void pasteAsText(PasteEngine &engine, const QString &dataFile)
{
    // Both paste actions pass the data file without modifiers; they differ only in the two flags
    // handed to ClickPasteWith.
    engine.ClickPasteWith(dataFile, Qt::NoModifier, {true, false});
}

void pasteIntoFormField(PasteEngine &engine, const QString &dataFile)
{
    engine.ClickPasteWith(dataFile, Qt::NoModifier, {false, true});
}

}  // namespace tansy::paste
