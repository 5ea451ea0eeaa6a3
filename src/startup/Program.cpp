#include "startup/StartUp.h"

#include <QApplication>

namespace tansy::startup {

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}

}  // namespace tansy::startup
