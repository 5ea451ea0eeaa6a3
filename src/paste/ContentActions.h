// What the action buttons of a hovered row and the favourite-program buttons do: open a web
// or mail address with the desktop's default handler, run a program path, open a file or
// folder, start the program registered for a file type, and paste as text or into a form.
// Everything reaches the desktop through the platform's Shell; nothing here runs without the
// user's click on a button, and "Run" only after the user confirmed the exact command.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tansy::paste {

class PasteEngine;

// Replaces each "%NAME%" by the environment value of NAME, from the left. The first name
// without a value stops the expansion, leaving the rest as it is. An inserted value is not
// expanded again, so a value that names itself cannot loop.
QString ExpandEnvironment(const QString &text);

// The text "Run" and "Open" act on: the viewer's text trimmed, cut before its first line break.
QString commandText(const QString &viewerText);

// A command line cut into the program and its arguments, with the program's folder.
struct CommandLine {
    QString program;
    QStringList args;
    QString workingFolder;   // the text before the program's last "/" or "\"; empty when none
    bool operator==(const CommandLine &) const = default;
};

// Cuts an expanded command line: at ".exe ", ".com " or ".bat " (in any case), else after the
// longest leading part, ending at a blank, that is an executable file (`isExecutable`),
// else the whole text is the program. The arguments are split as a command line would be
// (quotes group words) but never go through a shell.
CommandLine splitCommandLine(const QString &text,
                             const std::function<bool(const QString &)> &isExecutable);

// Whether a path on disk is an executable file (not a folder).
bool isExecutableFile(const QString &path);

// What "Run" would start for the viewer's text: its first line, expanded, cut into program and
// arguments, and only when the program is an existing executable file (not a folder, not a
// missing or non-executable file); nullopt otherwise.
std::optional<CommandLine> runnableCommand(const QString &viewerText);

// For the "Run" button: the first line, expanded, names an executable program file.
bool namesProgram(const QString &firstLine);

// "Net": the address trimmed, "http://" put in front unless it begins with "http://" or
// "https://" (in any case).
QString netAddress(const QString &webAddress);
// "Eml": "mailto:" put in front unless already there (in any case).
QString mailAddress(const QString &address);

// Hands a web or mail address to the desktop's default handler. False when it could not.
bool LaunchAddress(const QString &address);
// "Net" on a release: unless the right button was released, opens the address.
void Net(const QString &webAddress, bool rightButton);
void StartMail(const QString &address);

// "Run": the runnable command of the viewer's text, shown to `confirm` exactly as it would run
// (program, arguments, folder); started in the program's folder only when `confirm` says yes.
// True when it was started.
bool RunCommandLine(const QString &viewerText, const std::function<bool(const CommandLine &)> &confirm);
// "Open": opens the path of the viewer's text with the program registered for its type (the
// desktop starts it with its whole command line, the file as its document), or with the
// desktop's own open (folders, unregistered types).
void OpenPath(const QString &viewerText);

// "Prog 1" to "Prog 4": starts the desktop application chosen for the button, with its command's
// argument list, never through a shell; without such a choice (or when that application is no
// longer installed), the program registered for the button's file type, without a document, as
// the desktop starts it. A blank type starts nothing. True when a program was started.
bool StartFavouriteProgram(int button);

// "Txt": the clip pasted as plain text, as a left release without modifiers.
void pasteAsText(PasteEngine &engine, const QString &dataFile);
// "FF": the clip pasted into the focused form field, which is emptied first; then the next
// field.
void pasteIntoFormField(PasteEngine &engine, const QString &dataFile);

}  // namespace tansy::paste
