/*
 * Turns the process arguments into a CommandLineRequest with QCommandLineParser. The program
 * declares its own -h/--help, -v/--version and --show, so the parser only records them and never
 * prints or exits. The action is picked in priority order: help, then version, then a parse error,
 * then a stray positional argument, and otherwise Run. show is filled in for every outcome.
 */
#include "startup/CommandLine.h"

#include <QCommandLineParser>

// Set by the build for this file alone.
#ifndef TANSY_VERSION
#define TANSY_VERSION "0.0.0"
#endif

namespace tansy::startup {

// TANSY_VERSION is a string literal, which QStringLiteral requires. Without the build's
// definition, the version is "0.0.0".
QString programVersion() { return QStringLiteral(TANSY_VERSION); }

CommandLineRequest readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tansy Clips keeps everything you copy and pastes any clip back into the application "
                       "you last used.\nOnly one copy runs: starting it again brings the running copy forward."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption show(QStringLiteral("show"),
                                  QStringLiteral("Bring the running copy forward, or start shown (even with "
                                                 "\"Start Minimized\") when none runs."));
    parser.addOptions({help, version, show});

    CommandLineRequest request;
    // The result is kept and not acted on at once, so help or version given next to an unknown
    // option still wins.
    const bool parsed = parser.parse(arguments);
    // Help and version win over anything else given with them.
    if (parser.isSet(help)) {
        request.action = CommandLineRequest::Help;
        // Without a running application the parser cannot know the program's name.
        request.text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tansyclips"));
    } else if (parser.isSet(version)) {
        request.action = CommandLineRequest::Version;
        request.text = QStringLiteral("tansyclips %1\n").arg(programVersion());
    } else if (!parsed) {
        // errorText names the option that failed, such as an unknown one.
        request.action = CommandLineRequest::Error;
        request.text = QStringLiteral("tansyclips: %1\nTry 'tansyclips --help' for more information.\n")
                           .arg(parser.errorText());
    } else if (!parser.positionalArguments().isEmpty()) {
        request.action = CommandLineRequest::Error;
        request.text = QStringLiteral("tansyclips: unexpected argument '%1'\nTry 'tansyclips --help' for more "
                                      "information.\n")
                           .arg(parser.positionalArguments().first());
    }
    // This is set whatever the action, so --show is seen even next to help or an error.
    request.show = parser.isSet(show);
    return request;
}

}  // namespace tansy::startup
