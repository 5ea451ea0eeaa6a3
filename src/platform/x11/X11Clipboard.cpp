#include "platform/x11/X11Clipboard.h"

#include "platform/x11/ClipboardRequests.h"
#include "platform/x11/QtServerTime.h"
#include "platform/SpooledBytes.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QVariant>

namespace tansy::platform::x11 {

using mapping::Entry;
using mapping::MappedFormat;

// Another program's content of one clipboard change, as far as it was read.
struct X11Clipboard::Content {
    quint64 serial = 0;
    unsigned long owner = 0;
    bool listed = false;
    bool unreadable = false;   // the owner did not answer in time: nothing more is asked of it
    QStringList targets;
    std::vector<MappedFormat> formats;
    std::vector<FormatId> ids;
    std::map<QString, std::optional<QByteArray>> raw;   // target -> bytes (none: not given)
    // The picture's bytes once handed to the decoder: held here instead of in `raw`, in memory
    // until the decoder has written them to a private file, then read back from there.
    std::map<QString, std::shared_ptr<SpooledBytes>> spooled;
    std::map<FormatId, std::optional<QByteArray>> data;
    std::optional<QImage> picture;
    QStringList leftOut;             // targets over the size limit
    std::vector<Entry> remembered;   // marks for a content that could not be copied
};

// What one open session (or a single call outside one) reads.
struct X11Clipboard::Snapshot {
    Current source = Current::Nothing;
    quint64 serial = 0;                  // the clipboard change it was taken at
    std::shared_ptr<Content> desktop;    // Desktop
    std::vector<MappedFormat> formats;   // OwnMime
    std::vector<FormatId> ids;
    std::map<FormatId, std::optional<QByteArray>> cache;
};

namespace {

QClipboard *qtClipboard() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

bool isTextId(FormatId id) { return id == CF_TEXT || id == CF_UNICODETEXT || id == CF_OEMTEXT; }

// The first `whole.size() - 1` bytes of `whole` (which ends in a NUL), sharing its buffer: the
// byte after them stays that NUL, as every QByteArray needs.
QByteArray withoutClosingNul(QByteArray whole)
{
    QByteArray::DataPointer shared = whole.data_ptr();
    shared.size -= 1;
    return QByteArray(std::move(shared));
}

// A copy of our own published content (Qt's image target is made again from the picture;
// spooled formats stay spooled).
QMimeData *copyOf(const QMimeData &mime)
{
    auto *copy = new SpooledMimeData;
    const auto *spooling = dynamic_cast<const SpooledMimeData *>(&mime);
    for (const QString &f : mime.formats()) {
        if (f == QLatin1String("application/x-qt-image"))
            continue;
        if (auto bytes = spooling ? spooling->spooled(f) : nullptr)
            copy->setSpooled(f, std::move(bytes));
        else
            copy->setData(f, mime.data(f));
    }
    if (mime.hasImage())
        copy->setImageData(mime.imageData());
    return copy;
}

QString mib(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 0); }

// Names on standard error a picture in an owner's bytes that cannot be read (any thread:
// decoding may run away from the window's).
void sayNotCaptured(QIODevice &bytes, const QString &target, const QString &problem = QString())
{
    if (bytes.size() == 0)
        return;
    const QSize size = mapping::pictureSize(bytes, target);
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > mapping::FormatSizeLimit)
        qWarning("Tansy Clips: the bitmap of the %dx%d picture on the clipboard would be larger than %s "
                 "MiB: it is not captured.",
                 size.width(), size.height(), qPrintable(mib(mapping::FormatSizeLimit)));
    else
        qWarning("Tansy Clips: the picture on the clipboard (%s, %lld bytes) cannot be read%s: it is not "
                 "captured.",
                 qPrintable(target), static_cast<long long>(bytes.size()),
                 problem.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(problem)));
}

// The picture in an owner's bytes; one that cannot be read is named.
QImage decodeOrSay(const QByteArray &bytes, const QString &target)
{
    const QImage picture = mapping::decodePicture(bytes, target);
    if (picture.isNull()) {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        sayNotCaptured(device, target);
    }
    return picture;
}

// The bitmap block (format 8) of a picture; none when there is no picture or its bitmap is
// larger than a format may be (said once, here).
std::optional<QByteArray> bitmapOf(const QImage &picture)
{
    const qint64 bitmapBytes = qint64(picture.width()) * picture.height() * (picture.hasAlphaChannel() ? 4 : 3);
    if (bitmapBytes > mapping::FormatSizeLimit) {
        qWarning("Tansy Clips: the bitmap of a %dx%d picture is larger than %s MiB: it is left out of the clip.",
                 picture.width(), picture.height(), qPrintable(mib(mapping::FormatSizeLimit)));
        return std::nullopt;
    }
    QByteArray dib = mapping::imageToDib(picture);
    return dib.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(dib));
}

// How long a refused claim of the clipboard is tried again.
constexpr int ClaimRetryMs = 500;

}  // namespace

X11Clipboard::X11Clipboard(X11EventHub &hub) : m_hub(hub), m_reader(hub)
{
    removeSpoolLeftovers(spoolFolder());
}

X11Clipboard::~X11Clipboard() = default;

// ---- registered names ----

FormatId X11Clipboard::registerFormat(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const QString key = name.toLower();
    auto it = m_ids.find(key);
    if (it != m_ids.end())
        return it->second;
    if (m_nextId == 0xFFFF)
        return 0;
    FormatId id = m_nextId++;
    m_ids[key] = id;
    m_names[id] = name;
    return id;
}

QString X11Clipboard::formatName(FormatId id)
{
    auto it = m_names.find(id);
    return it == m_names.end() ? QString() : it->second;
}

// ---- another owner's content ----

X11Clipboard::Current X11Clipboard::current()
{
    QClipboard *cb = qtClipboard();
    if (cb && m_ownMime && cb->ownsClipboard() && cb->mimeData() == m_ownMime)
        return m_ownExact ? Current::OwnExact : Current::OwnMime;
    if (m_reader.owner() == 0)
        return leftBehind() ? Current::Desktop : Current::Nothing;
    return Current::Desktop;
}

std::shared_ptr<X11Clipboard::Content> X11Clipboard::leftBehind()
{
    if (m_content && m_content->listed && !m_content->unreadable && m_reader.onlyOwnerLeftSince(m_content->serial))
        return m_content;
    return nullptr;
}

std::shared_ptr<X11Clipboard::Content> X11Clipboard::desktopContent()
{
    const quint64 serial = m_reader.changeSerial();
    const unsigned long owner = m_reader.owner();
    if (owner == 0)
        if (auto content = leftBehind())
            return content;
    if (!m_content || m_content->serial != serial || m_content->owner != owner) {
        m_content = std::make_shared<Content>();
        m_content->serial = serial;
        m_content->owner = owner;
    }
    return m_content;
}

bool X11Clipboard::listTargets(Content &c)
{
    if (c.listed || c.unreadable)
        return !c.unreadable;
    quint64 answeredBy = 0;
    auto targets = m_reader.targets(&answeredBy);
    if (!targets || answeredBy != c.serial) {
        // No answer in time, or another program had copied before the request arrived: nothing
        // more is read of this content; the new one is the next change.
        c.unreadable = true;
        return false;
    }
    c.listed = true;
    c.targets = *targets;
    bool localFiles = false;
    for (const QString &t : c.targets)
        if (mapping::classifyTarget(t) == mapping::TargetKind::UriList)
            if (auto list = targetBytes(c, t))
                localFiles = !mapping::localPathsFromUriList(*list).isEmpty();
    if (c.unreadable)
        return false;
    c.formats = mapping::formatsForTargets(c.targets, localFiles);
    for (MappedFormat &f : c.formats) {
        if (f.id == 0)
            f.id = registerFormat(f.name);
        c.ids.push_back(f.id);
    }
    return true;
}

std::optional<QByteArray> X11Clipboard::targetBytes(Content &c, const QString &target)
{
    if (c.unreadable || !c.targets.contains(target))
        return std::nullopt;
    auto cached = c.raw.find(target);
    if (cached != c.raw.end())
        return cached->second;
    if (auto spooled = c.spooled.find(target); spooled != c.spooled.end())
        return spooled->second->readAll();
    const SelectionReader::Transfer t = m_reader.read(target, mapping::FormatSizeLimit);
    std::optional<QByteArray> result;
    if (t.change != c.serial) {
        // Another program had copied before the request arrived: the answer is its content.
        // Nothing more is read of this one; the new content is the next change. (What was
        // answered before that copy is this content's and is kept.)
        c.unreadable = true;
        return std::nullopt;
    }
    switch (t.status) {
    case SelectionReader::Transfer::Done:
        result = t.bytes;
        break;
    case SelectionReader::Transfer::TimedOut:
        c.unreadable = true;
        break;
    case SelectionReader::Transfer::TooLarge:
        c.leftOut.append(target);
        qWarning("Tansy Clips: the clipboard format \"%s\" (%s MiB or more) is larger than %s MiB: it is left "
                 "out of the clip.",
                 qPrintable(target), qPrintable(mib(t.size)), qPrintable(mib(mapping::FormatSizeLimit)));
        break;
    case SelectionReader::Transfer::Refused:
        break;
    }
    c.raw[target] = result;
    return result;
}

QImage X11Clipboard::contentPicture(Content &c)
{
    if (!c.picture) {
        const QString target = mapping::pictureTarget(c.targets);
        const std::optional<QByteArray> bytes = target.isEmpty() ? std::nullopt : targetBytes(c, target);
        // Said once for this content: what was decoded (or not) is kept for it.
        c.picture = bytes ? decodeOrSay(*bytes, target) : QImage();
    }
    return *c.picture;
}

std::function<DecodedPicture()> X11Clipboard::pictureLater()
{
    Snapshot &s = snapshot();
    const bool offered = std::find(s.ids.begin(), s.ids.end(), FormatId(CF_DIB)) != s.ids.end();
    if (s.source != Current::Desktop || !offered || s.desktop->picture || s.desktop->data.count(CF_DIB))
        return Clipboard::pictureLater();   // nothing to decode, or decoded already
    Content &c = *s.desktop;
    const QString target = mapping::pictureTarget(c.targets);
    // The transfer now (it talks to the owner); the decoding wherever the caller runs it.
    std::optional<QByteArray> bytes = target.isEmpty() ? std::nullopt : targetBytes(c, target);
    if (!bytes || c.unreadable)
        return [] { return DecodedPicture{}; };
    // From here the bytes are held once, by the spool: the content (and, once marked, the
    // clipboard we publish) serves them from it.
    auto spool = std::make_shared<SpooledBytes>(std::move(*bytes),
                                                QStringLiteral("the clipboard's picture (%1)").arg(target));
    c.raw.erase(target);
    c.spooled[target] = spool;
    // Where it runs, the bytes are first written to the program's private file and let go in
    // memory, then decoded from that file straight into their bitmap: the owner's bytes are no
    // longer in memory while the picture is. The picture comes as that bitmap alone (the
    // preview is drawn from it).
    return [spool, target] {
        spool->moveToFile(spoolFolder());   // when it cannot, decoded from memory
        SpooledBytesDevice device(spool);
        QString problem;
        std::optional<QByteArray> bitmap = mapping::decodePictureAsDib(device, target, &problem);
        if (!bitmap)
            sayNotCaptured(device, target, problem);
        return DecodedPicture{QImage(), std::move(bitmap)};
    };
}

mapping::ContentReader X11Clipboard::readerOf(Content &c)
{
    return {[this, &c](const QString &target) { return targetBytes(c, target); },
            [this, &c] { return contentPicture(c); }};
}

std::optional<QByteArray> X11Clipboard::desktopData(Content &c, FormatId id)
{
    for (const Entry &e : c.remembered)
        if (e.id == id)
            return e.bytes;
    if (c.unreadable || id == CF_BITMAP)
        return std::nullopt;
    auto cached = c.data.find(id);
    if (cached != c.data.end())
        return cached->second;
    const MappedFormat *f = nullptr;
    for (const MappedFormat &m : c.formats)
        if (m.id == id)
            f = &m;
    if (!f)
        return std::nullopt;
    if (id == CF_DIB) {
        const QImage picture = contentPicture(c);
        c.data[id] = c.unreadable ? std::nullopt : bitmapOf(picture);
        return c.data[id];
    }
    QByteArray bytes = mapping::formatData(*f, readerOf(c));
    std::optional<QByteArray> result;
    if (!bytes.isEmpty() && !c.unreadable)
        result = bytes;
    c.data[id] = result;
    if (id == CF_TEXT && result) {
        // A large text is kept once: its target's bytes become a view of format 1's.
        auto raw = c.raw.find(f->target);
        if (raw != c.raw.end() && raw->second && raw->second->size() > mapping::LargeTextBytes
            && raw->second->size() + 1 == result->size() && result->startsWith(*raw->second))
            raw->second = withoutClosingNul(*result);
    }
    return result;
}

std::vector<FormatId> X11Clipboard::contentIds(const Content &c) const
{
    std::vector<FormatId> ids = c.unreadable ? std::vector<FormatId>() : c.ids;
    for (const Entry &e : c.remembered)
        if (std::find(ids.begin(), ids.end(), e.id) == ids.end())
            ids.push_back(e.id);
    return ids;
}

// Copies every target of the content into MIME data of ours: the text once (as UTF-8, which
// Qt offers under every text target), the picture once under its own encoding, every other
// target as it came. False when some of it could not be read.
bool X11Clipboard::copyContent(Content &c, SpooledMimeData &to)
{
    if (!listTargets(c))
        return false;
    const QString textFrom = mapping::textTarget(c.targets);
    const QString pictureFrom = mapping::pictureTarget(c.targets);
    for (const MappedFormat &f : c.formats) {
        if (f.id == CF_BITMAP || f.id == CF_UNICODETEXT || f.id == CF_LOCALE || f.id == CF_OEMTEXT
            || f.name == QLatin1String("FileNameW"))
            continue;
        QString target = f.target;
        if (f.id == CF_DIB) {
            if (pictureFrom.isEmpty())
                continue;
            target = pictureFrom;
        }
        if (auto spooled = c.spooled.find(target); spooled != c.spooled.end()) {
            to.setSpooled(target, spooled->second);   // served from the spool, never read whole here
            continue;
        }
        const std::optional<QByteArray> bytes = targetBytes(c, target);
        if (c.unreadable || c.leftOut.contains(target))
            return false;
        if (!bytes)
            continue;   // the owner gives nothing for it
        if (f.id == CF_TEXT) {
            to.setData(QStringLiteral("text/plain"), mapping::isUtf8TextTarget(textFrom)
                                                         ? *bytes
                                                         : mapping::textFromTarget(textFrom, *bytes).toUtf8());
        } else {
            to.setData(target, *bytes);
        }
    }
    return true;
}

bool X11Clipboard::stillCurrent(const Content &c)
{
    return m_reader.changeSerial() == c.serial || m_reader.onlyOwnerLeftSince(c.serial);
}

bool X11Clipboard::notifyChanges(std::function<void()> listener)
{
    m_reader.setChangeListener(std::move(listener));
    m_hub.watchFromEventLoop();
    return m_reader.hasChangeEvents();
}

X11Clipboard::TakeOver X11Clipboard::takeOver(const std::function<bool()> &keepOut)
{
    if (m_open)
        return TakeOver::NotNow;
    switch (current()) {
    case Current::Nothing:
        return TakeOver::Failed;
    case Current::OwnExact:
    case Current::OwnMime:
        return TakeOver::Done;
    case Current::Desktop:
        break;
    }
    if (keepOut && keepOut())
        return TakeOver::Refused;
    std::shared_ptr<Content> c = desktopContent();
    auto mime = std::make_unique<SpooledMimeData>();
    if (!copyContent(*c, *mime) || !stillCurrent(*c))
        return TakeOver::Failed;
    publish({}, {}, mime.release(), c->serial);
    return TakeOver::Done;
}

std::optional<QStringList> X11Clipboard::ownerTargets()
{
    if (current() != Current::Desktop)
        return QStringList();
    auto c = desktopContent();
    if (!listTargets(*c))
        return std::nullopt;
    return c->targets;
}

quint64 X11Clipboard::sequenceNumber()
{
    return m_open && m_session ? m_session->serial : m_reader.changeSerial();
}

bool X11Clipboard::ownerStalled()
{
    if (m_open && m_session)
        return m_session->desktop && m_session->desktop->unreadable;
    return current() == Current::Desktop && desktopContent()->unreadable;
}

// ---- reading ----

std::unique_ptr<X11Clipboard::Snapshot> X11Clipboard::takeSnapshot()
{
    auto s = std::make_unique<Snapshot>();
    s->serial = m_reader.changeSerial();
    s->source = current();
    switch (s->source) {
    case Current::Nothing:
        break;
    case Current::OwnExact:
        s->ids = ownIds();
        break;
    case Current::OwnMime: {
        const QStringList targets = m_ownMime->formats();
        bool localFiles = false;
        for (const QString &t : targets)
            if (mapping::classifyTarget(t) == mapping::TargetKind::UriList)
                localFiles = !mapping::localPathsFromUriList(m_ownMime->data(t)).isEmpty();
        s->formats = mapping::formatsForTargets(targets, localFiles);
        for (MappedFormat &f : s->formats) {
            if (f.id == 0)
                f.id = registerFormat(f.name);
            s->ids.push_back(f.id);
        }
        break;
    }
    case Current::Desktop:
        s->desktop = desktopContent();
        s->serial = s->desktop->serial;
        listTargets(*s->desktop);
        s->ids = contentIds(*s->desktop);
        break;
    }
    return s;
}

X11Clipboard::Snapshot &X11Clipboard::snapshot()
{
    if (m_open && m_session)
        return *m_session;
    m_scratch = takeSnapshot();
    return *m_scratch;
}

std::vector<FormatId> X11Clipboard::ownIds() const
{
    std::vector<FormatId> ids;
    auto has = [&](FormatId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (const Entry &e : m_ownEntries)
        if (!has(e.id))
            ids.push_back(e.id);
    // What Windows offers beside what was set: every text form, and the bitmap beside the DIB.
    if (has(CF_TEXT) || has(CF_UNICODETEXT) || has(CF_OEMTEXT))
        for (FormatId id : {CF_TEXT, CF_UNICODETEXT, CF_LOCALE, CF_OEMTEXT})
            if (!has(id))
                ids.push_back(id);
    if (!m_ownPicture.isNull() && !has(CF_DIB))
        ids.push_back(CF_DIB);
    if (has(CF_DIB) && !has(CF_BITMAP))
        ids.push_back(CF_BITMAP);
    return ids;
}

QString X11Clipboard::ownText() const
{
    for (FormatId id : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        for (const Entry &e : m_ownEntries)
            if (e.id == id)
                return mapping::textFromFormat(id, e.bytes);
    return {};
}

std::optional<QByteArray> X11Clipboard::ownData(FormatId id) const
{
    if (id == CF_BITMAP)
        return std::nullopt;
    for (const Entry &e : m_ownEntries)
        if (e.id == id)
            return e.bytes;
    const auto ids = ownIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        return std::nullopt;
    if (id == CF_LOCALE)
        return mapping::localeId();
    if (isTextId(id)) {
        const QString t = ownText();
        return id == CF_UNICODETEXT ? mapping::unicodeText(t) : mapping::ansiText(t);
    }
    if (id == CF_DIB)
        return mapping::imageToDib(m_ownPicture);
    return std::nullopt;
}

std::optional<QByteArray> X11Clipboard::fetch(Snapshot &s, FormatId id)
{
    switch (s.source) {
    case Current::Nothing:
        return std::nullopt;
    case Current::OwnExact:
        return ownData(id);
    case Current::Desktop:
        return desktopData(*s.desktop, id);
    case Current::OwnMime:
        break;
    }
    if (id == CF_BITMAP)
        return std::nullopt;
    auto cached = s.cache.find(id);
    if (cached != s.cache.end())
        return cached->second;
    std::optional<QByteArray> result;
    for (const MappedFormat &f : s.formats)
        if (f.id == id) {
            QByteArray bytes = mapping::formatData(f, *m_ownMime);
            if (!bytes.isEmpty())
                result = bytes;
        }
    s.cache[id] = result;
    return result;
}

bool X11Clipboard::open()
{
    if (m_open)
        return false;
    m_open = true;
    m_writing = false;
    m_emptied = false;
    m_pending.clear();
    m_pendingPicture = QImage();
    m_session = takeSnapshot();
    return true;
}

std::vector<FormatId> X11Clipboard::formats() { return snapshot().ids; }

bool X11Clipboard::isAvailable(FormatId id)
{
    if (m_open && m_writing)
        for (const Entry &e : m_pending)
            if (e.id == id)
                return true;
    const auto ids = snapshot().ids;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::optional<QByteArray> X11Clipboard::data(FormatId id)
{
    if (m_open && m_writing) {
        for (const Entry &e : m_pending)
            if (e.id == id)
                return id == CF_BITMAP ? std::nullopt : std::optional<QByteArray>(e.bytes);
        if (m_emptied)
            return std::nullopt;
    }
    Snapshot &s = snapshot();
    std::optional<QByteArray> result;
    if (std::find(s.ids.begin(), s.ids.end(), id) != s.ids.end())
        result = fetch(s, id);
    // A read outside a session keeps nothing it built of our own content (format 1 of a huge
    // text of ours would stay until the next read).
    if (!m_open)
        m_scratch.reset();
    return result;
}

QString X11Clipboard::text()
{
    switch (current()) {
    case Current::Nothing:
        return {};
    case Current::OwnExact:
        return ownText();
    case Current::OwnMime:
        return m_ownMime->text();
    case Current::Desktop:
        break;
    }
    auto c = desktopContent();
    if (!listTargets(*c))
        return {};
    const QString target = mapping::textTarget(c->targets);
    const std::optional<QByteArray> bytes = target.isEmpty() ? std::nullopt : targetBytes(*c, target);
    return bytes ? mapping::textFromTarget(target, *bytes) : QString();
}

QImage X11Clipboard::image()
{
    switch (current()) {
    case Current::Nothing:
        return {};
    case Current::OwnExact:
        if (!m_ownPicture.isNull())
            return m_ownPicture;
        if (auto dib = ownData(CF_DIB))
            return mapping::dibToImage(*dib);
        return {};
    case Current::OwnMime:
        return mapping::mimeContentReader(*m_ownMime).picture();
    case Current::Desktop:
        break;
    }
    auto c = desktopContent();
    if (!listTargets(*c))
        return {};
    return contentPicture(*c);
}

// ---- writing ----

bool X11Clipboard::empty()
{
    if (!m_open) {
        // Outside a session the clipboard is cleared at once (the toolkit's Clear).
        publish({}, {}, nullptr);
        return true;
    }
    m_writing = true;
    m_emptied = true;
    m_pending.clear();
    m_pendingPicture = QImage();
    return true;
}

bool X11Clipboard::setData(FormatId id, const QByteArray &bytes)
{
    if (id == 0)
        return false;
    if (!m_open) {
        open();
        bool ok = setData(id, bytes);
        close();
        return ok;
    }
    m_writing = true;
    Entry entry{id, id >= FirstRegisteredFormat ? formatName(id) : QString(), bytes};
    if (id >= FirstRegisteredFormat && entry.name.isEmpty())
        return false;   // never registered
    for (Entry &e : m_pending)
        if (e.id == id) {
            e = entry;
            return true;
        }
    m_pending.push_back(entry);
    return true;
}

void X11Clipboard::setImage(const QImage &image)
{
    if (!m_open) {
        open();
        setImage(image);
        close();
        return;
    }
    m_writing = true;
    m_pendingPicture = image;
}

void X11Clipboard::close()
{
    if (!m_open)
        return;
    if (m_writing) {
        if (m_emptied) {
            publish(m_pending, m_pendingPicture, nullptr);
        } else {
            // Added to what is there, as SetClipboardData without EmptyClipboard does.
            const Current cur = m_session ? m_session->source : current();
            if (cur == Current::OwnExact || cur == Current::Nothing) {
                std::vector<Entry> merged = cur == Current::OwnExact ? m_ownEntries : std::vector<Entry>();
                for (const Entry &p : m_pending) {
                    auto it = std::find_if(merged.begin(), merged.end(), [&](const Entry &e) { return e.id == p.id; });
                    if (it != merged.end())
                        *it = p;
                    else
                        merged.push_back(p);
                }
                QImage picture = m_pendingPicture.isNull() && cur == Current::OwnExact ? m_ownPicture : m_pendingPicture;
                publish(merged, picture, nullptr);
            } else if (cur == Current::OwnMime) {
                publish(m_pending, m_pendingPicture, copyOf(*m_ownMime));
            } else {
                // Added to another program's content: published over a copy of all of it, or,
                // when it cannot be copied whole in time, the clipboard is left alone and the
                // formats are remembered for this content (it counts as seen).
                std::shared_ptr<Content> c = m_session && m_session->desktop ? m_session->desktop : desktopContent();
                auto base = std::make_unique<SpooledMimeData>();
                const bool copied = copyContent(*c, *base);
                if (!stillCurrent(*c)) {
                    // taken over by another program meanwhile: nothing of this one is left to mark
                } else if (copied) {
                    publish(m_pending, m_pendingPicture, base.release(), c->serial);
                } else {
                    for (const Entry &p : m_pending) {
                        auto it = std::find_if(c->remembered.begin(), c->remembered.end(),
                                               [&](const Entry &e) { return e.id == p.id; });
                        if (it != c->remembered.end())
                            *it = p;
                        else
                            c->remembered.push_back(p);
                    }
                }
            }
        }
    }
    m_open = false;
    m_writing = false;
    m_emptied = false;
    m_pending.clear();
    m_pendingPicture = QImage();
    m_session.reset();
}

void X11Clipboard::publish(std::vector<Entry> entries, const QImage &picture, QMimeData *base,
                           std::optional<quint64> replacing)
{
    QClipboard *cb = qtClipboard();
    if (!cb) {
        delete base;
        return;
    }
    QMimeData *mime = base ? base : new QMimeData;
    mapping::fillMimeData(*mime, entries, picture);
    const quint64 serial = replacing ? *replacing : m_reader.changeSerial();
    // Qt claims with the time of the last event it handled: it is brought up to the server's
    // time first, so that the claim is not refused for being older than the current owner's.
    bringQtServerTimeUpToDate();
    // Nobody has taken the clipboard since the content this replaces.
    auto untouched = [&] { return m_reader.changeSerial() == serial || m_reader.onlyOwnerLeftSince(serial); };
    if (replacing && !untouched()) {
        // another program copied while Qt caught up: its content stays
        delete mime;
        return;
    }
    cb->setMimeData(mime);   // Qt owns it now and deletes the one before
    // When Qt could not catch up in time (a loaded machine), the server may still refuse the
    // claim: Qt is given more time and claims again, as long as nobody else took the clipboard
    // after the content this replaces.
    QDeadlineTimer deadline(ClaimRetryMs);
    while (cb->mimeData() != mime && !deadline.hasExpired() && untouched()) {
        m_hub.waitForEvents(5);
        QMimeData *again = copyOf(*mime);
        cb->setMimeData(again);
        mime = again;
    }
    m_ownMime = mime;
    m_ownExact = base == nullptr;
    m_ownEntries = std::move(entries);
    m_ownPicture = picture;
    m_content.reset();   // what another program offered is no longer on the clipboard
}

std::optional<unsigned> X11Clipboard::contentRequests() { return clipboardContentRequests(); }

std::optional<QString> X11Clipboard::primaryText()
{
    QClipboard *cb = qtClipboard();
    // PRIMARY is read through Qt, whose request to its holder is bounded by Qt's own timeout.
    if (!cb)
        return std::nullopt;
    const QMimeData *mime = cb->mimeData(QClipboard::Selection);
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

void X11Clipboard::setPrimaryText(const std::optional<QString> &text)
{
    QClipboard *cb = qtClipboard();
    if (!cb)
        return;
    bringQtServerTimeUpToDate();
    if (text)
        cb->setText(*text, QClipboard::Selection);
    else if (cb->ownsSelection())
        cb->clear(QClipboard::Selection);
}

}  // namespace tansy::platform::x11
