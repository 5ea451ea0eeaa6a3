// The files a word processor leaves in a temporary folder beside the HTML it copies (its
// pictures and their list), attached to a clip at capture and put back at paste.
//
// Attaching reads and restoring writes only inside a folder strictly below the system's
// temporary folder (QDir::tempPath(), not that folder itself), reached from it one folder at
// a time without following a symbolic link, and only folders the user owns. Restored files
// are created 0600 and never replace a file of another user, a link or anything but a
// regular file. So a clip's HTML can neither pull a file from elsewhere (a key, a whole system
// folder) into the data folder nor make a paste write outside the temporary folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tansy::storage {

// The most a clip attaches, all its files together.
inline constexpr qint64 WordFilesTotalLimit = qint64(64) << 20;

// The folder names from the temporary folder down to `folder` (an absolute path); nullopt when
// the folder is not strictly below the temporary folder or has a "." or ".." part.
std::optional<QStringList> foldersBelowTemp(const QString &folder);

struct WordFile {
    QString name;   // within its folder
    QByteArray data;
};

// The regular files directly in `folder`, in the order the file system lists them, each read
// whole while all of them together stay within `totalLimit` (a file that would go beyond it is
// left out). Links, fifos, devices and sockets are left out and never opened for reading.
// nullopt when the folder does not qualify (see above) or cannot be opened.
std::optional<std::vector<WordFile>> readWordFiles(const QString &folder,
                                                   qint64 totalLimit = WordFilesTotalLimit);

// Creates the file `path` holding `data`, mode 0600, in a folder that qualifies; missing
// folders below the temporary folder are made (0700). An existing regular file of the user
// is replaced; anything else at that place stays and nothing is written. False when refused
// or when a write fails.
bool writeWordFile(const QString &path, const QByteArray &data);

// Exactly SIZE bytes read from an open file, reads interrupted by signals retried; none when
// the file ends early or a read fails.
std::optional<QByteArray> readOpenFile(int fd, qint64 size);

}  // namespace tansy::storage
