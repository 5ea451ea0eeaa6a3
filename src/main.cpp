// Tansy Clips: the program's entry point on the X11 desktop.
#include "platform/x11/X11Platform.h"
#include "startup/Program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tansy::platform::x11::installX11Platform();
    tansy::startup::Program program(QCoreApplication::applicationDirPath());
    program.Main();
    return app.exec();
}
