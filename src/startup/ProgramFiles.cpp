/*
 * Builds the list of folders that may hold the program's own files and picks the first one that
 * exists. programFile joins a relative path to env().programFolder, and programIcon gathers
 * whichever sized PNGs are present into one icon.
 */
#include "startup/ProgramFiles.h"

#include "startup/Environment.h"

#include <QDir>
#include <QFileInfo>

// Set by the build for this file alone: the data folder relative to the binary's folder, and
// the configured data folder.
#ifndef TANSY_DATA_FROM_BINARY
#define TANSY_DATA_FROM_BINARY "../share/tansyclips"
#endif
#ifndef TANSY_INSTALLED_DATA
#define TANSY_INSTALLED_DATA "/usr/local/share/tansyclips"
#endif

namespace tansy::startup {

namespace {
QString asFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // cleanPath strips trailing slashes except on the root "/", and this test keeps the root from
    // becoming "//".
    return clean.endsWith('/') ? clean : clean + '/';
}
}  // namespace

QStringList programFolderCandidates(const QString &binaryFolder)
{
    const QString bin = QDir(binaryFolder).absolutePath();
    QStringList folders{asFolder(bin + "/" + QStringLiteral(TANSY_DATA_FROM_BINARY)), asFolder(bin + "/assets"),
                        asFolder(QStringLiteral(TANSY_INSTALLED_DATA))};
    // When the binary-relative data folder and the configured one resolve to the same path, only
    // the earlier entry stays, so the order is kept.
    folders.removeDuplicates();
    return folders;
}

QString findProgramFolder(const QString &binaryFolder, bool *found)
{
    const QStringList folders = programFolderCandidates(binaryFolder);
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir()) {
            if (found)
                *found = true;
            return folder;
        }
    }
    if (found)
        *found = false;
    return folders.first();
}

QString programFile(const QString &relative) { return env().programFolder + relative; }

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString png = programFile(QStringLiteral("icons/tansyclips-%1.png").arg(size));
        // Sizes without a file are skipped, so the icon can end up empty.
        if (QFileInfo(png).isFile())
            icon.addFile(png, QSize(size, size));
    }
    return icon;
}

}  // namespace tansy::startup
