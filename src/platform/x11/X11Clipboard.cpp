#include "platform/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QVariant>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace tansy::platform::x11 {

using mapping::Entry;
using mapping::MappedFormat;

struct X11Clipboard::Snapshot {
    Current source = Current::Nothing;
    unsigned long owner = 0;
    bool silent = false;                 // the owner did not answer: nothing readable
    std::vector<MappedFormat> formats;   // mapped from the owner's targets (not OwnExact)
    std::vector<FormatId> ids;
    std::map<FormatId, std::optional<QByteArray>> cache;
};

namespace {

QClipboard *qtClipboard() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

bool isTextId(FormatId id) { return id == CF_TEXT || id == CF_UNICODETEXT || id == CF_OEMTEXT; }

}  // namespace

X11Clipboard::X11Clipboard(Display *display) : m_display(display)
{
    if (!m_display)
        return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
    m_atomClipboard = XInternAtom(m_display, "CLIPBOARD", False);
    m_atomTargets = XInternAtom(m_display, "TARGETS", False);
    m_atomProperty = XInternAtom(m_display, "TANSY_TARGETS", False);
    XFlush(m_display);
}

X11Clipboard::~X11Clipboard()
{
    if (m_display && m_window)
        XDestroyWindow(m_display, m_window);
}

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

// ---- the owner and its targets ----

QString X11Clipboard::atomName(unsigned long atom)
{
    auto it = m_atomNames.find(atom);
    if (it != m_atomNames.end())
        return it->second;
    char *name = XGetAtomName(m_display, atom);
    QString s = name ? QString::fromLatin1(name) : QString();
    if (name)
        XFree(name);
    m_atomNames[atom] = s;
    return s;
}

void X11Clipboard::sendTargetsRequest()
{
    XDeleteProperty(m_display, m_window, m_atomProperty);
    XConvertSelection(m_display, m_atomClipboard, m_atomTargets, m_atomProperty, m_window, CurrentTime);
    XFlush(m_display);
    m_lastRequest.start();
    m_requestPending = true;
}

// Waits for the answer to our targets request; timeoutMs 0 only looks at what has arrived.
bool X11Clipboard::waitForTargets(unsigned long owner, int timeoutMs, QStringList *out)
{
    (void)owner;
    QElapsedTimer t;
    t.start();
    for (;;) {
        while (XPending(m_display)) {
            XEvent ev;
            XNextEvent(m_display, &ev);
            if (ev.type == MappingNotify) {
                XRefreshKeyboardMapping(&ev.xmapping);
                continue;
            }
            if (ev.type != SelectionNotify || ev.xselection.requestor != m_window
                || ev.xselection.selection != m_atomClipboard)
                continue;
            m_requestPending = false;
            out->clear();
            if (ev.xselection.property == 0)   // refused
                return true;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *prop = nullptr;
            if (XGetWindowProperty(m_display, m_window, m_atomProperty, 0, 0x4000, True, AnyPropertyType,
                                   &type, &format, &count, &after, &prop)
                    == Success
                && prop && format == 32) {
                const auto *atoms = reinterpret_cast<const unsigned long *>(prop);
                for (unsigned long i = 0; i < count; ++i)
                    if (atoms[i])
                        out->append(atomName(atoms[i]));
            }
            if (prop)
                XFree(prop);
            return true;
        }
        const qint64 left = timeoutMs - t.elapsed();
        if (left <= 0)
            return false;
        pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
        poll(&pfd, 1, int(left));
    }
}

std::optional<QStringList> X11Clipboard::ownerTargets()
{
    if (!m_display)
        return std::nullopt;
    const unsigned long owner = XGetSelectionOwner(m_display, m_atomClipboard);
    if (owner == 0)
        return QStringList();
    QStringList targets;
    if (owner == m_silentOwner) {
        // Look for the answer to the background request without waiting; ask again now and then.
        if (m_requestPending && waitForTargets(owner, 0, &targets)) {
            m_silentOwner = 0;
            return targets;
        }
        if (!m_requestPending || m_lastRequest.elapsed() > 2000)
            sendTargetsRequest();
        return std::nullopt;
    }
    // Answers to earlier requests are stale.
    while (waitForTargets(owner, 0, &targets)) {
    }
    sendTargetsRequest();
    if (waitForTargets(owner, OwnerAnswerMs, &targets)) {
        m_silentOwner = 0;
        return targets;
    }
    m_silentOwner = owner;
    return std::nullopt;
}

bool X11Clipboard::ownerSilent()
{
    if (current() != Current::Desktop)
        return false;
    return !ownerTargets().has_value();
}

X11Clipboard::Current X11Clipboard::current()
{
    QClipboard *cb = qtClipboard();
    if (!cb)
        return Current::Nothing;
    if (m_ownMime && cb->ownsClipboard() && cb->mimeData() == m_ownMime)
        return m_ownExact ? Current::OwnExact : Current::OwnMime;
    if (!m_display || XGetSelectionOwner(m_display, m_atomClipboard) == 0)
        return Current::Nothing;
    return Current::Desktop;
}

// ---- reading ----

std::unique_ptr<X11Clipboard::Snapshot> X11Clipboard::takeSnapshot()
{
    auto s = std::make_unique<Snapshot>();
    s->source = current();
    switch (s->source) {
    case Current::Nothing:
        return s;
    case Current::OwnExact:
        s->ids = ownIds();
        return s;
    case Current::OwnMime:
    case Current::Desktop:
        break;
    }
    QStringList targets;
    const QMimeData *mime = qtClipboard()->mimeData();
    if (s->source == Current::OwnMime) {
        targets = mime ? mime->formats() : QStringList();
    } else {
        s->owner = XGetSelectionOwner(m_display, m_atomClipboard);
        auto t = ownerTargets();
        if (!t) {
            s->silent = true;
            return s;
        }
        targets = *t;
    }
    bool localFiles = false;
    for (const QString &t : targets)
        if (mime && mapping::classifyTarget(t) == mapping::TargetKind::UriList)
            localFiles = !mapping::localPathsFromUriList(mime->data(t)).isEmpty();
    s->formats = mapping::formatsForTargets(targets, localFiles);
    for (MappedFormat &f : s->formats) {
        if (f.id == 0)
            f.id = registerFormat(f.name);
        s->ids.push_back(f.id);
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
    if (s.source == Current::OwnExact)
        return ownData(id);
    if (s.silent || id == CF_BITMAP)
        return std::nullopt;
    auto cached = s.cache.find(id);
    if (cached != s.cache.end())
        return cached->second;
    const MappedFormat *f = nullptr;
    for (const MappedFormat &m : s.formats)
        if (m.id == id)
            f = &m;
    QClipboard *cb = qtClipboard();
    const QMimeData *mime = cb ? cb->mimeData() : nullptr;
    if (!f || !mime)
        return std::nullopt;
    QElapsedTimer t;
    t.start();
    QByteArray bytes = mapping::formatData(*f, *mime);
    std::optional<QByteArray> result;
    if (!bytes.isEmpty())
        result = bytes;
    else if (s.source == Current::Desktop && t.elapsed() >= SlowRequestMs) {
        s.silent = true;   // the owner stopped answering: do not wait for it again
        m_silentOwner = s.owner;
        m_requestPending = false;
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
    if (std::find(s.ids.begin(), s.ids.end(), id) == s.ids.end())
        return std::nullopt;
    return fetch(s, id);
}

QString X11Clipboard::text()
{
    QClipboard *cb = qtClipboard();
    switch (current()) {
    case Current::Nothing:
        return {};
    case Current::OwnExact:
        return ownText();
    case Current::OwnMime:
        return cb->text();
    case Current::Desktop:
        break;
    }
    if (ownerSilent())
        return {};
    return cb->text();
}

QImage X11Clipboard::image()
{
    QClipboard *cb = qtClipboard();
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
        return cb->image();
    case Current::Desktop:
        break;
    }
    if (ownerSilent())
        return {};
    return cb->image();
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
            } else {
                const QMimeData *base = nullptr;
                if (!(m_session && m_session->silent) && qtClipboard())
                    base = qtClipboard()->mimeData();
                publish(m_pending, m_pendingPicture, base);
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

void X11Clipboard::copyRaw(const QMimeData &from, QMimeData &to)
{
    QElapsedTimer t;
    t.start();
    for (const QString &f : from.formats()) {
        switch (mapping::classifyTarget(f)) {
        case mapping::TargetKind::Meta:
        case mapping::TargetKind::Text:
        case mapping::TargetKind::Image:
            continue;
        default:
            break;
        }
        t.restart();
        QByteArray bytes = from.data(f);
        if (bytes.isEmpty() && t.elapsed() >= SlowRequestMs)
            return;   // the owner stopped answering
        to.setData(f, bytes);
    }
    if (from.hasText())
        to.setText(from.text());
    if (from.hasImage())
        to.setImageData(from.imageData());
}

void X11Clipboard::publish(std::vector<Entry> entries, const QImage &picture, const QMimeData *base)
{
    QClipboard *cb = qtClipboard();
    if (!cb)
        return;
    auto *mime = new QMimeData;
    if (base)
        copyRaw(*base, *mime);
    mapping::fillMimeData(*mime, entries, picture);
    cb->setMimeData(mime);   // Qt owns it now and deletes the one before
    m_ownMime = mime;
    m_ownExact = base == nullptr;
    m_ownEntries = std::move(entries);
    m_ownPicture = picture;
}

}  // namespace tansy::platform::x11
