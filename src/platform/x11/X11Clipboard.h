// The desktop clipboard with Windows semantics: numbered formats over Qt's X11 clipboard.
// Reading maps the owner's targets to numbered formats (ClipboardMapping); writing collects
// the formats set between empty() and close() and publishes them at close(), reversing the
// mapping. An owner that does not answer costs at most OwnerAnswerMs once, then counts as
// silent (no formats, no text) until it answers again or another owner takes over.
#pragma once

#include "platform/ClipboardMapping.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <map>
#include <memory>

typedef struct _XDisplay Display;

namespace tansy::platform::x11 {

class X11Clipboard : public Clipboard {
public:
    // How long the clipboard's owner may take to list its targets. Qt itself waits up to
    // 5 s for every request to an owner, with the window frozen, so its requests are only made
    // to an owner that has just answered within this bound.
    static constexpr int OwnerAnswerMs = 500;
    // A single data request slower than this marks the owner silent for the rest of the content.
    static constexpr int SlowRequestMs = 2000;

    explicit X11Clipboard(Display *display);
    ~X11Clipboard() override;

    bool open() override;
    void close() override;
    bool empty() override;
    std::vector<FormatId> formats() override;
    bool isAvailable(FormatId id) override;
    QString formatName(FormatId id) override;
    std::optional<QByteArray> data(FormatId id) override;
    bool setData(FormatId id, const QByteArray &bytes) override;
    FormatId registerFormat(const QString &name) override;
    QString text() override;
    QImage image() override;
    void setImage(const QImage &image) override;

    // The owner's targets in its order; none when the owner did not answer in time (empty when
    // there is no owner). Exposed for the end-to-end probe.
    std::optional<QStringList> ownerTargets();

private:
    struct Snapshot;
    enum class Current { Nothing, OwnExact, OwnMime, Desktop };

    Current current();
    std::unique_ptr<Snapshot> takeSnapshot();
    Snapshot &snapshot();   // the open session's, else a fresh one
    std::vector<FormatId> ownIds() const;
    std::optional<QByteArray> ownData(FormatId id) const;
    QString ownText() const;
    std::optional<QByteArray> fetch(Snapshot &s, FormatId id);
    bool ownerSilent();
    void publish(std::vector<mapping::Entry> entries, const QImage &picture, const QMimeData *base);
    void copyRaw(const QMimeData &from, QMimeData &to);
    bool waitForTargets(unsigned long owner, int timeoutMs, QStringList *out);
    void sendTargetsRequest();
    QString atomName(unsigned long atom);

    Display *m_display;
    unsigned long m_window = 0;   // requestor window for our own target requests
    unsigned long m_atomClipboard = 0, m_atomTargets = 0, m_atomProperty = 0;
    std::map<unsigned long, QString> m_atomNames;

    // Owner that did not answer: left alone until it answers a background request again.
    unsigned long m_silentOwner = 0;
    QElapsedTimer m_lastRequest;
    bool m_requestPending = false;

    // Registered names: ids from 0xC000, case-insensitive names as on Windows.
    std::map<QString, FormatId> m_ids;   // lower-cased name -> id
    std::map<FormatId, QString> m_names;
    FormatId m_nextId = FirstRegisteredFormat;

    // What we published last (exact formats unless built over another owner's content).
    const QMimeData *m_ownMime = nullptr;
    bool m_ownExact = false;
    std::vector<mapping::Entry> m_ownEntries;
    QImage m_ownPicture;

    // The open session.
    bool m_open = false;
    bool m_writing = false;
    bool m_emptied = false;
    std::vector<mapping::Entry> m_pending;
    QImage m_pendingPicture;
    std::unique_ptr<Snapshot> m_session;
    std::unique_ptr<Snapshot> m_scratch;
};

}  // namespace tansy::platform::x11
