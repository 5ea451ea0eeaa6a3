// The program's command line: --help, --version and --show. Read before the window toolkit
// starts (help and version answer on a terminal without a display) and again after it has
// taken its own options (-display, -platform) out.
#pragma once

#include <QString>
#include <QStringList>

namespace tansy::startup {

struct CommandLineRequest {
    enum Action { Run, Help, Version, Error };
    Action action = Run;
    // --show: bring the running copy forward; a copy that starts instead starts shown.
    bool show = false;
    // What to print: the help or version text (standard output) or the error (standard error).
    QString text;
};

// The version the build gives the program ("0.9.0").
QString programVersion();

// `arguments` as a process receives them, the program's own name first.
CommandLineRequest readCommandLine(const QStringList &arguments);

}  // namespace tansy::startup
