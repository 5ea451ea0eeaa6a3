// Writes the clip art pictures into a folder as 0.gif to 22.gif (the build runs it for its copy
// of the program's own files).
#include "graphic/ClipArt.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipart_gen FOLDER\n");
        return 2;
    }
    const QString problem = tansy::graphic::writeClipArt(QString::fromLocal8Bit(argv[1]));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "clipart_gen: %s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}
