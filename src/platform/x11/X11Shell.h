// The desktop's shell on Linux: XDG folders, the user, the environment, the desktop's
// default handlers (xdg-open), the programs registered for file types started through GIO as
// the desktop starts them, and program files started with argument lists.
#pragma once

#include "platform/Platform.h"

namespace tansy::platform::x11 {

class X11Shell : public Shell {
public:
    QString specialFolder(int csidl) override;
    QString userName() override;
    QString environment(const QString &name) override;
    bool openUrl(const QString &url) override;
    bool openPath(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &args, const QString &workingFolder) override;
    QString programForType(const QString &extension) override;
    bool launchProgram(const QString &desktopEntry, const QStringList &files) override;
    std::vector<DesktopProgram> installedPrograms() override;
    qint64 freeDiskSpace(const QString &folder) override;
};

}  // namespace tansy::platform::x11
