// Writes the program's settings record before a start, through the program's own encoder:
//   settings_record FILE [NAME=VALUE]...
// FILE is read when it exists (else the defaults are used; its folders are made, 0700), the
// named 16-bit fields are set, and the whole record is written back.
#include "startup/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <utility>

using tansy::Settings;

namespace {

const std::pair<const char *, int16_t Settings::*> kFields[] = {
    {"WelcomeOff", &Settings::WelcomeOff},         {"FirstRunDone", &Settings::FirstRunDone},
    {"StartMinimized", &Settings::StartMinimized}, {"CompactDisplay", &Settings::CompactDisplay},
    {"PopupHelp", &Settings::PopupHelp},           {"FunctionKey", &Settings::FunctionKey},
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_record FILE [NAME=VALUE]...\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    Settings s;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        s = tansy::decodeSettings(file.readAll());
        file.close();
    }
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf('=');
        bool known = false;
        for (const auto &[name, field] : kFields)
            if (eq > 0 && arg.left(eq) == QLatin1String(name)) {
                s.*field = int16_t(arg.mid(eq + 1).toInt());
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "settings_record: unknown field in %s\n", argv[i]);
            return 2;
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return 1;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QByteArray bytes = tansy::encodeSettings(s);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return 1;
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ? 0 : 1;
}
