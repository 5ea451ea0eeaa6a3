// The desktop's shell on Linux: XDG folders, the user, the environment, the desktop's
// default handlers (xdg-open, xdg-mime) and programs started with argument lists.
#pragma once

#include "platform/Platform.h"

namespace tansy::platform::x11 {

class X11Shell : public Shell {
public:
    // How long the type lookup may wait for xdg-mime.
    static constexpr int LookupWaitMs = 3000;

    QString specialFolder(int csidl) override;
    QString userName() override;
    QString environment(const QString &name) override;
    bool openUrl(const QString &url) override;
    bool openPath(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &args, const QString &workingFolder) override;
    QString programForType(const QString &extension) override;
    qint64 freeDiskSpace(const QString &folder) override;
};

// The program a desktop entry starts: the first word of its Exec line, found on PATH when it
// is not a path. Empty when the entry has no usable Exec line.
QString programOfDesktopEntry(const QByteArray &desktopEntry);

}  // namespace tansy::platform::x11
