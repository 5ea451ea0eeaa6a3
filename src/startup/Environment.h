// Values worked out at start-up and read by the rest of the program for the whole run.
#pragma once

#include "platform/Platform.h"

#include <QString>

namespace tansy {

struct Environment {
    QString programFolder;       // the program's own files (sound, help pages), ending in "/"; see ProgramFiles
    QString title = QStringLiteral(" Tansy Clips");
    QString windowsFamily = QStringLiteral("VI");
    int systemDpi = 96;
    int layoutDpi = 96;
    double twipsPerPixel = 15;
    QString userName;
    QString profileFolder;       // $HOME, no trailing "/" (the "%ROOTDIR%" token)
    QString defaultDataFolder;   // ".../Tansy Software/TansyClips_Data/"
    QString dataFolder;          // every folder value ends in "/"
    QString clipboardFolder;     // dataFolder + "Clips/"
    QString historyFolder;       // dataFolder + "History/"
    platform::FormatId ownFormat = 0;      // "TansyV6"
    platform::FormatId secondFormat = 0;   // "Hopdrop"
    platform::FormatId htmlFormat = 0;     // "HTML Format"
    bool captureOff = false;
    int restartRequested = 0;
    int historyLast = -1;        // index of the newest history entry, -1 when empty
    QString mainCaption;         // caption of the main window (title + 10 blanks + clock)

    platform::FormatId registered(int index) const
    {
        return index == 0 ? ownFormat : index == 1 ? secondFormat : htmlFormat;
    }
};

// The one environment of the process.
Environment &env();

}  // namespace tansy
