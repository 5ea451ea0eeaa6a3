// Tansy Clips: the program's entry point on the X11 desktop.
#include "capture/ClipboardMonitor.h"
#include "platform/x11/X11Platform.h"
#include "startup/CommandLine.h"
#include "startup/Program.h"

#include <QApplication>
#include <cstdio>

using tansy::startup::CommandLineRequest;

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("tansyclips"));
    QCoreApplication::setApplicationVersion(tansy::startup::programVersion());

    // Help and version answer on a terminal before a display is needed.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    CommandLineRequest request = tansy::startup::readCommandLine(rawArguments);
    if (request.action == CommandLineRequest::Help || request.action == CommandLineRequest::Version) {
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);   // takes the toolkit's own options out
    request = tansy::startup::readCommandLine(QCoreApplication::arguments());
    if (request.action == CommandLineRequest::Error) {
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return 1;
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("tansyclips"));
    tansy::platform::x11::installX11Platform();
    tansy::startup::Program program(QCoreApplication::applicationDirPath());
    // A copy that is already running comes forward and this one ends (the single-copy check
    // of Main), with or without --show.
    program.showAtStart = request.show;
    program.Main();
    // Programs that exit hand their clipboard to us; a password manager's secret stays theirs.
    tansy::platform::x11::becomeClipboardManager(tansy::capture::clipboardHoldsSecret);
    return app.exec();
}
