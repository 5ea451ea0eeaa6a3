#pragma once

namespace tansy::startup {
int runProgram(int argc, char **argv);
}
