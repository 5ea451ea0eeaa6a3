// The desktop clipboard with Windows semantics: numbered formats over the X11 clipboard.
// Reading another program's content goes through the backend's own X connection with
// deadlines (SelectionReader), never through a blocking toolkit call; what was read is kept
// for the rest of that clipboard change, so each target is transferred once per change.
// Writing collects the formats set between empty() and close() and publishes them at close()
// through Qt, reversing the mapping (ClipboardMapping).
//
// An owner that does not answer in time costs one bounded wait for its change: from then on
// its content offers nothing until the clipboard changes. An owner that ends after its content
// was read (a program that serves one request) leaves that content behind: it is still
// offered, and marking it puts the copy back on the clipboard. Marking such a content (formats
// added without empty()) leaves the clipboard alone and remembers the marks for that change
// instead of publishing the marks alone.
#pragma once

#include "platform/ClipboardMapping.h"
#include "platform/Platform.h"
#include "platform/x11/X11SelectionReader.h"

#include <QMimeData>
#include <map>
#include <memory>

namespace tansy::platform {
class SpooledMimeData;
}

namespace tansy::platform::x11 {

class X11Clipboard : public Clipboard {
public:
    explicit X11Clipboard(X11EventHub &hub);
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
    std::function<DecodedPicture()> pictureLater() override;
    bool ownerStalled() override;
    std::optional<QString> primaryText() override;
    void setPrimaryText(const std::optional<QString> &text) override;
    std::optional<unsigned> contentRequests() override;
    quint64 sequenceNumber() override;
    bool notifyChanges(std::function<void()> listener) override;

    // The clipboard manager's hand-over: copies another program's content whole and serves it
    // as ours, unmarked, so that the monitor still captures it. Done also when the content is
    // ours already; NotNow while the clipboard is open; Refused (nothing copied) when
    // `keepOut` says the content must stay its owner's (a password manager's secret).
    enum class TakeOver { Done, NotNow, Failed, Refused };
    TakeOver takeOver(const std::function<bool()> &keepOut);

    // The owner's targets in its order; none when it did not answer in time (empty when there
    // is no other owner). Exposed for the end-to-end probe.
    std::optional<QStringList> ownerTargets();
    SelectionReader &reader() { return m_reader; }

private:
    struct Content;
    struct Snapshot;
    enum class Current { Nothing, OwnExact, OwnMime, Desktop };

    Current current();
    std::shared_ptr<Content> desktopContent();
    // The content read last when its owner has gone since (its program served it and ended)
    // and nobody owns the clipboard: what was read of it is still offered.
    std::shared_ptr<Content> leftBehind();
    bool listTargets(Content &c);
    std::optional<QByteArray> targetBytes(Content &c, const QString &target);
    QImage contentPicture(Content &c);
    mapping::ContentReader readerOf(Content &c);
    std::optional<QByteArray> desktopData(Content &c, FormatId id);
    bool copyContent(Content &c, SpooledMimeData &to);
    // Whether the content is still on the clipboard (no program has taken it over since; its
    // owner may have left it behind).
    bool stillCurrent(const Content &c);
    std::vector<FormatId> contentIds(const Content &c) const;

    std::unique_ptr<Snapshot> takeSnapshot();
    Snapshot &snapshot();   // the open session's, else a fresh one
    std::vector<FormatId> ownIds() const;
    std::optional<QByteArray> ownData(FormatId id) const;
    QString ownText() const;
    std::optional<QByteArray> fetch(Snapshot &s, FormatId id);
    // Puts our content on the clipboard. `replacing`: the change it is meant to replace (by
    // default the current one); a claim the server refuses is tried again only while no other
    // program has taken the clipboard since.
    void publish(std::vector<mapping::Entry> entries, const QImage &picture, QMimeData *base,
                 std::optional<quint64> replacing = std::nullopt);

    X11EventHub &m_hub;
    SelectionReader m_reader;
    std::shared_ptr<Content> m_content;   // the other owner's content of the current change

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
