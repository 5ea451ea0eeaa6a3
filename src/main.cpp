#include "startup/StartUp.h"

int main(int argc, char **argv) { return tansy::startup::runProgram(argc, argv); }
