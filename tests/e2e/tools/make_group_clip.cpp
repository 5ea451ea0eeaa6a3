// Files a text clip in a group slot of a data folder, as a captured text is stored (the text
// with its NUL, the preview and the name made from it), before the program starts:
//   make_group_clip DATAFOLDER LIBRARY GROUP SLOT TEXT     (numbers as stored: 0-based)
#include "storage/ClipFiles.h"
#include "storage/Libraries.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace tansy;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: make_group_clip DATAFOLDER LIBRARY GROUP SLOT TEXT\n");
        return 2;
    }
    const QString data = args[1] + QLatin1Char('/');
    const int library = args[2].toInt(), group = args[3].toInt(), slot = args[4].toInt();
    const QString text = args[5];
    if (!QDir().mkpath(data) || !storage::ensureLibraryFolder(data, library))
        return 1;
    const storage::ClipPaths paths = storage::groupClipPaths(data, library, group, slot);
    const storage::TextThumbnail t = storage::textThumbnail(text);
    const bool ok = storage::writeLayoutA(paths.data, {{1, QString(), text.toUtf8() + '\0'}}) &&
                    storage::writeThumbnail(paths.thumbnail, t.body, storage::encodeNameOnly(t.name));
    return ok ? 0 : 1;
}
