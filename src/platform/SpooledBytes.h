// Large bytes the program serves on the clipboard (another program's picture it captured and
// republishes) without holding them in memory: they are written once to a private file of the
// program and read back from there piece by piece, or whole when a paste asks for them.
//
// The file has no name from the moment it exists (O_TMPFILE; where the file system lacks it, a
// name made 0600 and removed at once), so no other user can open it, and it goes with its last
// holder: when the clipboard moves on, when the program quits, and when it crashes. A name left
// by a crash between making and removing it is removed at the next start
// (removeSpoolLeftovers). Every read is bounded by the length the bytes had: a file that no
// longer holds them all serves nothing, and says so.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMimeData>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tansy::platform {

class SpooledBytes {
public:
    // `what` names the bytes in messages ("the picture (image/png)").
    SpooledBytes(QByteArray bytes, QString what);
    ~SpooledBytes();
    SpooledBytes(const SpooledBytes &) = delete;
    SpooledBytes &operator=(const SpooledBytes &) = delete;

    qint64 size() const { return m_size; }
    // Writes the bytes to a private file in `folder` (made 0700 when missing) and lets go of
    // them in memory. False, the bytes staying in memory, when the file cannot be made or
    // written whole (named on standard error). Any thread.
    bool moveToFile(const QString &folder);
    bool inFile() const;

    // Up to `length` bytes from `offset`, never past the end: exactly min(length, size() -
    // offset) bytes, or none (said once) when the file does not give them.
    std::optional<QByteArray> read(qint64 offset, qint64 length) const;
    std::optional<QByteArray> readAll() const { return read(0, m_size); }
    // Whether the bytes are all still there (a file of the full length); said once when not.
    bool intact() const;

private:
    struct Held {
        QByteArray bytes;
        int fd = -1;
    };
    Held held() const;
    void sayUnreadable(const char *why) const;

    const qint64 m_size;
    const QString m_what;
    mutable std::mutex m_mutex;
    QByteArray m_bytes;   // until written to the file
    int m_fd = -1;        // the file, once the bytes are all in it
    mutable bool m_said = false;
};

// The program's folder for spooled bytes ($XDG_CACHE_HOME/tansyclips by default).
QString spoolFolder();
// Removes names a crash left in `folder` between making a spool file and removing its name.
void removeSpoolLeftovers(const QString &folder);

// A random-access reading device over spooled bytes (the picture decoders read from it).
class SpooledBytesDevice : public QIODevice {
public:
    explicit SpooledBytesDevice(std::shared_ptr<const SpooledBytes> bytes);
    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<const SpooledBytes> m_bytes;
};

// MIME data of ours in which some formats are served from spooled bytes: they keep their place
// among the formats, and a paste reads them back when it asks for them. A format whose bytes
// are no longer all there is not offered (a paste asking for it is refused).
class SpooledMimeData : public QMimeData {
public:
    void setSpooled(const QString &format, std::shared_ptr<const SpooledBytes> bytes);
    std::shared_ptr<const SpooledBytes> spooled(const QString &format) const;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::map<QString, std::shared_ptr<const SpooledBytes>> m_spooled;
};

}  // namespace tansy::platform
