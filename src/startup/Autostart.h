// Starting with the desktop session: the user's XDG autostart entry for the program
// ($XDG_CONFIG_HOME/autostart/tansyclips.desktop, by default under ~/.config). The entry's
// presence is the setting; nothing about it is kept in the settings record.
#pragma once

#include <QByteArray>
#include <QString>

namespace tansy::startup {

// $XDG_CONFIG_HOME/autostart/ when that is an absolute path, else ~/.config/autostart/.
QString autostartFolder();
QString autostartEntryPath();

// Whether the desktop starts the program at login: the entry exists and is not switched off
// with Hidden=true (what desktop settings tools write to switch an entry off).
bool startsWithSession();

// The entry that starts `program` (an absolute path) with the session.
QByteArray autostartEntry(const QString &program);

// Writes (`on`) or removes the entry. Returns an empty text on success, else a message that
// names the file and what failed.
QString setStartWithSession(bool on, const QString &program);

// One argument of an Exec line, quoted and escaped as desktop entries require: quoted when
// it holds a reserved character, with '"', '`', '$' and '\' escaped inside the quotes, then
// every '\' doubled (the file's own escape rule) and '%' written as "%%".
QString desktopExecArgument(const QString &argument);

}  // namespace tansy::startup
