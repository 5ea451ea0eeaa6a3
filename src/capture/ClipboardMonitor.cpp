#include "capture/ClipboardMonitor.h"

#include "capture/HistoryStore.h"
#include "capture/MarkClipboard.h"
#include "capture/Wordformat.h"
#include "paste/PasteEngine.h"
#include "platform/ClipboardMapping.h"
#include "startup/Environment.h"
#include "startup/ProgramFiles.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTime>
#include <cerrno>

namespace tansy::capture {

namespace {

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The text of a format-1 block up to its first NUL, cut to what the preview can use
// (1000 characters take at most 4000 bytes) at a whole character.
QString previewSource(const QByteArray &data)
{
    qsizetype n = data.indexOf('\0');
    if (n < 0)
        n = data.size();
    constexpr qsizetype maxBytes = storage::PreviewMaxChars * 4 + 4;
    if (n > maxBytes) {
        n = maxBytes;
        while (n > 0 && (uchar(data[n]) & 0xC0) == 0x80)
            --n;
    }
    return storage::fromAnsi(data.left(n));
}

// A registered format's data holds `value` as text (NULs and blanks around it ignored).
// The monitor log named by TANSY_CLIPS_TICK_LOG, looked up once into `log` (empty: none). The
// end-to-end tests name one: each tick and each step of a capture adds a line to it, so a
// watcher knows the monitor has run without the window changing, and a failed run shows which
// copies were seen, skipped or placed, and when.
bool monitorLogging(std::optional<QString> &log)
{
    if (!log)
        log = platform::current().shell->environment(QStringLiteral("TANSY_CLIPS_TICK_LOG"));
    return !log->isEmpty();
}

void noteInMonitorLog(std::optional<QString> &log, const QString &what)
{
    if (!monitorLogging(log))
        return;
    QFile file(*log);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write((QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + what + u'\n').toUtf8());
}

// A digest of the clipboard's text (its format-1 bytes, which the capture reads anyway and which
// are the same whoever offers that text); empty when it holds no text. The text itself is never
// converted or kept for the change test: a copy of hundreds of megabytes is compared by 32 bytes.
QByteArray clipboardTextDigest()
{
    const std::optional<QByteArray> text = platform::current().clipboard->data(platform::CF_TEXT);
    if (!text || text->isEmpty() || text->at(0) == '\0')
        return {};
    return QCryptographicHash::hash(*text, QCryptographicHash::Blake2b_256);
}

// The start of a text as the monitor log shows it: on one line, in quotes.
QString logExcerpt(const std::optional<QByteArray> &text)
{
    if (!text)
        return QStringLiteral("(no text)");
    QString s = previewSource(*text).left(40);
    s.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return u'\'' + s + u'\'';
}

bool holdsText(const QByteArray &data, const char *value)
{
    QByteArray d = data;
    while (!d.isEmpty() && d.endsWith('\0'))
        d.chop(1);
    return d.trimmed() == value;
}

}  // namespace

// ---- free helpers ----

QString stripFormat15(const QByteArray &data)
{
    return platform::mapping::parseDropFiles(data).join(QStringLiteral("\r\n"));
}

bool isSecretContent(platform::Clipboard &clipboard, const std::vector<platform::FormatId> &formats)
{
    for (platform::FormatId id : formats) {
        const QString name = clipboard.formatName(id);
        if (name.isEmpty())
            continue;
        if (name.compare(QLatin1String("ExcludeClipboardContentFromMonitorProcessing"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Clipboard Viewer Ignore"), Qt::CaseInsensitive) == 0)
            return true;
        if (name.compare(QLatin1String("x-kde-passwordManagerHint"), Qt::CaseInsensitive) == 0) {
            auto d = clipboard.data(id);
            if (d && holdsText(*d, "secret"))
                return true;
        }
        if (name.compare(QLatin1String("CanIncludeInClipboardHistory"), Qt::CaseInsensitive) == 0) {
            auto d = clipboard.data(id);
            if (d && ((d->size() >= 4 && storage::getLong(*d, 0) == 0) || holdsText(*d, "0")))
                return true;
        }
    }
    return false;
}

bool clipboardHoldsSecret()
{
    auto *cb = platform::current().clipboard;
    openClipboardWaiting();
    const bool secret = isSecretContent(*cb, cb->formats());
    cb->close();
    return secret;
}

bool skippedFormat(platform::FormatId id, const QString &name)
{
    // What a paste would leave off is not stored either (an office object's descriptor and
    // source are kept when both come: see the format walk).
    return id == platform::CF_ENHMETAFILE || id == platform::CF_METAFILEPICT ||
           name.compare(QLatin1String("Star Embed Source (XML)"), Qt::CaseInsensitive) == 0 ||
           paste::embeddingFormat(name);
}

void restoreClipToClipboard(const QString &dataFile)
{
    // The paste engine's placing, without marking, activating or typing.
    paste::placeClip(dataFile, paste::placeOptionsFromSettings(false));
}

namespace {
// Whether `paths` (a file manager's copied paths, one a line) names exactly one regular file.
bool isSingleFile(const QString &paths)
{
    return !paths.isEmpty() && !paths.contains(QLatin1Char('\n')) && !paths.contains(QLatin1Char('\r')) &&
           QFileInfo(paths).isFile();
}
}  // namespace

QImage loadPictureFile(const QString &paths)
{
    if (!isSingleFile(paths))
        return {};
    auto bytes = readRegularFile(paths, AttachmentFileLimit);
    if (!bytes)
        return {};
    return QImage::fromData(*bytes);
}

void MonitorHost::restoreClip(const QString &dataFile) { restoreClipToClipboard(dataFile); }

// ---- the monitor ----

// The monitor is busy for the whole of a tick or a capture step: its timer is off and a
// nested call returns at once. Changes that come meanwhile are taken up afterwards.
struct ClipboardMonitor::BusyScope {
    ClipboardMonitor &m;
    explicit BusyScope(ClipboardMonitor &monitor) : m(monitor)
    {
        m.m_inTick = true;
        m.tickTimer.stop();
    }
    ~BusyScope()
    {
        m.m_inTick = false;
        if (!m.m_enabled)
            return;
        m.tickTimer.start();
        m.takeUpPending();
    }
};

void ClipboardMonitor::takeUpPending()
{
    if (m_storedPending)
        m_storedSoon.start();
    if (m_changePending)
        m_changeSoon.start();
    if (m_foregroundPending)
        m_foregroundSoon.start();
}

bool ClipboardMonitor::runsNow(bool &pending)
{
    pending = !m_enabled || m_inTick;
    return !pending;
}

ClipboardMonitor::ClipboardMonitor(MonitorHost &host, ClipboardColumn &column, QObject *parent)
    : QObject(parent), m_host(host), m_column(column)
{
    tickTimer.setInterval(1000);
    connect(&tickTimer, &QTimer::timeout, this, &ClipboardMonitor::tick);
    // Zero timers: they run from the event loop, and the clipboard's bounded waits run no
    // timers, so a capture never starts in the middle of another one's read.
    for (QTimer *soon : {&m_changeSoon, &m_foregroundSoon, &m_storedSoon}) {
        soon->setSingleShot(true);
        soon->setInterval(0);
    }
    connect(&m_changeSoon, &QTimer::timeout, this, &ClipboardMonitor::clipboardChanged);
    connect(&m_foregroundSoon, &QTimer::timeout, this, &ClipboardMonitor::foregroundChanged);
    connect(&m_storedSoon, &QTimer::timeout, this, &ClipboardMonitor::storedReady);
    // The capture thread tells of each clip it has written; this thread places it.
    m_worker = std::make_unique<OrderedWorker>([this] {
        QMetaObject::invokeMethod(this, [this] { m_storedSoon.start(); }, Qt::QueuedConnection);
    });
    // A copy still being stored when the program quits is finished first.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { finishQueuedCaptures(); });
}

ClipboardMonitor::~ClipboardMonitor()
{
    // The window is going: what is still being stored is placed without it (and without the
    // full-column reminder).
    stop();
    m_hostGone = true;
    const std::function<void()> remind = m_column.view.remind;
    m_column.view.remind = [] {};
    if (!finishQueuedCaptures())
        qWarning("Tansy Clips: %d copies were still being stored when the program ended: they are not kept.",
                 m_worker->unfinished());
    m_column.view.remind = remind;
    m_worker.reset();
    if (!m_eventsAsked)
        return;
    if (m_changeEvents)
        platform::current().clipboard->notifyChanges({});
    if (m_foregroundEvents)
        platform::current().windows->notifyForegroundChanges({});
}

void ClipboardMonitor::start()
{
    if (!m_eventsAsked) {
        m_eventsAsked = true;
        m_changeEvents = platform::current().clipboard->notifyChanges([this] {
            noteInMonitorLog(m_tickLog, QStringLiteral("change event"));
            m_changeSoon.start();
        });
        m_foregroundEvents = platform::current().windows->notifyForegroundChanges([this] { m_foregroundSoon.start(); });
    }
    m_enabled = true;
    if (m_inTick)
        return;
    tickTimer.start();
    takeUpPending();
}

void ClipboardMonitor::stop()
{
    m_enabled = false;
    tickTimer.stop();
}

void ClipboardMonitor::tick()
{
    if (m_inTick)
        return;
    BusyScope busy(*this);

    if (m_host.closeRequested()) {
        m_host.endProgram();
        return;
    }
    noteTick();
    windowPosition();
    captionClock();
    if (!m_foregroundEvents)
        focusTracking();
    if (!m_changeEvents)
        captureStep();
}

void ClipboardMonitor::clipboardChanged()
{
    if (!runsNow(m_changePending)) {
        noteInMonitorLog(m_tickLog, QLatin1String(m_enabled ? "change: later (busy)" : "change: later (stopped)"));
        return;
    }
    BusyScope busy(*this);
    captureStep();
}

void ClipboardMonitor::foregroundChanged()
{
    if (runsNow(m_foregroundPending))
        focusTracking();
}

void ClipboardMonitor::captureStep()
{
    // The change test: the same text as last seen is the same content.
    const QByteArray digest = clipboardTextDigest();
    if (!digest.isEmpty() && digest == m_lastSeenDigest) {
        noteInMonitorLog(m_tickLog, QStringLiteral("change: the text last seen"));
        return;
    }
    m_lastSeenDigest = digest;
    captureContent();
}

void ClipboardMonitor::windowPosition()
{
    m_host.keepPositionsInMemory();
    if (m_host.isMinimised() || m_host.singleColumnDisplay())
        return;
    const QPoint p = m_host.windowTopLeftTwips();
    Settings &s = settings();
    if (p.y() != s.WindowTop || p.x() != s.WindowLeft) {
        s.WindowTop = p.y();
        s.WindowLeft = p.x();
        writeSettings();
    }
}

void ClipboardMonitor::captionClock()
{
    if (++m_tickCounter <= 5)
        return;
    m_tickCounter = 0;
    const QString caption = startup::mainCaption(now());
    if (m_host.caption() != caption)
        m_host.setCaption(caption);
    m_host.recomputeLayout();
}

void ClipboardMonitor::noteTick() { noteInMonitorLog(m_tickLog, QStringLiteral("tick")); }

void ClipboardMonitor::focusTracking()
{
    const platform::WindowId foreground = platform::current().windows->foreground();
    const bool own = foreground != 0 && m_host.isOwnWindow(foreground);
    m_host.foregroundSeen(foreground);
    m_host.setEdgeTimer(false);
    if (!own || m_host.isMinimised())
        m_host.setEdgeTimer(true);
    if (!own && foreground != 0 && foreground != m_host.trayClickWindow()) {
        m_host.setPasteTarget(foreground);
        m_host.closeFindPanel();
    }
}

// ---- capture: read here, stored on the capture thread, placed here ----

// One content as read from the clipboard, and where its clip is written.
struct CaptureJob {
    enum class Pass { Only, FileCopy, FilePicture };
    Pass pass = Pass::Only;
    quint64 content = 0;       // the clipboard content it was read from
    bool markedAtRead = true;  // else marked (or left alone) once stored
    std::optional<quint64> contentAsMarked;   // the content's number once marked at read
    std::vector<storage::FormatEntry> entries;   // in the clipboard's order
    // The picture, decoded on the capture thread; its bitmap takes the place of entry
    // `pictureAt` (dropped when it cannot be read).
    std::function<platform::DecodedPicture()> picture;
    size_t pictureAt = 0;
    bool picturePreview = false;   // no text: the picture is the preview
    std::optional<storage::FormatEntry> html;
    std::optional<QByteArray> previewText;   // the text the preview and name are made of
    QString fileListText;
    QString pictureFile;   // FileCopy: the single picture file captured next as a picture
    QString profileFolder;
    double twipsPerPixel = 0;
    QString dataPath, thumbPath, historyData, historyPreview;
    std::function<void()> beforeStoring;
};

// What the capture thread hands back.
struct StoredClip {
    bool nothing = false;   // a picture alone that cannot be read: no clip
    std::optional<storage::FileError> failure;
    bool historyCopied = false;
    std::optional<storage::FileError> historyFailure;
    QString clipName;
    QImage shownPicture;   // the picture that made the preview
    QImage wordPicture;    // a word processor's picture that replaces the clipboard's
    qint64 decodeMs = -1;  // how long the picture took to decode (none: no picture)
    qint64 storeMs = 0;    // how long the capture thread took for the whole clip
};

namespace {

// The names the capture thread writes a clip under until it takes its place: temporary-write
// names, which the start-up repair removes (a clip not placed yet was not stored).
QString queuedName(const QString &folder, const char *extension)
{
    return folder + QStringLiteral(".ClipNew") + QLatin1String(extension) + QStringLiteral(".part-queued");
}

// Writes a text clip's preview and name; returns the name.
QString writeTextPreview(const QString &thumbPath, const QByteArray &text)
{
    const storage::TextThumbnail thumb = storage::textThumbnail(previewSource(text));
    storage::writeThumbnail(thumbPath, thumb.body, storage::encodeNameOnly(thumb.name));
    return thumb.name;
}

// Whether `paths` names exactly one regular file that the picture loader can read.
bool isPictureFile(const QString &paths) { return isSingleFile(paths) && QImageReader(paths).canRead(); }

}  // namespace

void ClipboardMonitor::captureContent()
{
    auto *cb = platform::current().clipboard;
    const Environment &e = env();

    QElapsedTimer took;
    took.start();
    openClipboardWaiting();
    if (cb->isAvailable(e.ownFormat)) {
        cb->close();   // put there, or already seen, by the program
        noteInMonitorLog(m_tickLog, QStringLiteral("change: marked content"));
        return;
    }
    // The content read now: only it is marked as seen afterwards, never a newer copy that
    // another program made meanwhile (that one is captured next).
    const quint64 content = cb->sequenceNumber();
    const std::vector<platform::FormatId> formats = cb->formats();
    if (formats.empty() || contentInHand(content)) {
        cb->close();
        noteInMonitorLog(m_tickLog, QStringLiteral("change #%1: %2")
                                        .arg(content)
                                        .arg(QLatin1String(formats.empty() ? "no formats" : "in hand")));
        return;
    }
    if (isSecretContent(*cb, formats)) {
        // A password manager's secret stays its owner's: marking it would copy it and serve it
        // after the owner cleared it. Not marked, not copied; the change test remembers its text
        // as seen, so it is not examined again.
        cb->close();
        noteInMonitorLog(m_tickLog, QStringLiteral("change #%1: secret").arg(content));
        return;
    }
    if (e.captureOff) {
        cb->close();
        markClipboard(0, content);
        noteInMonitorLog(m_tickLog, QStringLiteral("change #%1: capture off").arg(content));
        return;
    }
    // Every format is read before anything is handed on: when the owner stops answering
    // midway, the column stays as it was and the content counts as seen (marking it leaves the
    // clipboard alone when it cannot be copied). A picture is transferred now and decoded on
    // the capture thread.
    bool otherData = false;
    std::function<platform::DecodedPicture()> picture;
    for (platform::FormatId id : formats) {
        if (skippedFormat(id, cb->formatName(id)))
            continue;
        if (id == platform::CF_DIB) {
            picture = cb->pictureLater();
            continue;
        }
        const std::optional<QByteArray> data = cb->data(id);
        otherData = otherData || (data && !data->isEmpty());
    }
    if (cb->ownerStalled()) {
        cb->close();
        markClipboard(0, content);
        noteInMonitorLog(m_tickLog, QStringLiteral("change #%1: the owner stalled").arg(content));
        return;
    }

    auto job = std::make_shared<CaptureJob>();
    job->content = content;
    // A picture alone is marked once it has been read: one that cannot be read leaves the
    // clipboard as it is.
    job->markedAtRead = !(picture && !otherData);
    job->profileFolder = e.profileFolder;
    job->twipsPerPixel = e.twipsPerPixel;
    job->picturePreview = picture && !cb->isAvailable(platform::CF_TEXT);

    if (settings().CaptureSound == -1) {
        const QString ping = startup::programFile(QStringLiteral("ping.wav"));
        if (QFileInfo::exists(ping))
            platform::current().sound->playFile(ping);
    }

    // The format walk, in the clipboard's own order (the clipboard stayed open since `formats`).
    bool textSeen = false;
    for (size_t k = 0; k < formats.size(); ++k) {
        const platform::FormatId id = formats[k];
        const QString name = cb->formatName(id).left(254);
        if (skippedFormat(id, name))
            continue;
        if (id == platform::CF_DIB) {
            if (picture && !job->picture) {
                job->picture = picture;
                job->pictureAt = job->entries.size();
                job->entries.push_back({int32_t(id), name, {}});
            }
            continue;
        }
        std::optional<QByteArray> data = cb->data(id);
        if (!data || data->isEmpty())
            continue;
        if (id == platform::CF_TEXT) {
            job->previewText = *data;
            textSeen = true;
        }
        if (name == QLatin1String("HTML Format")) {
            job->html = storage::FormatEntry{int32_t(id), name, *data};
            continue;
        }
        job->entries.push_back({int32_t(id), name, std::move(*data)});
        if (id == platform::CF_HDROP)
            job->fileListText = stripFormat15(job->entries.back().data);
        if (name.toLower() == QLatin1String("filename") && !textSeen && !job->picture) {
            // A file manager's copy of files: the clip becomes a text clip of the paths, and
            // a single picture file is captured once more as a picture.
            if (isPictureFile(job->fileListText)) {
                job->pass = CaptureJob::Pass::FileCopy;
                job->pictureFile = job->fileListText;
                job->markedAtRead = false;   // marked once both clips are stored
            }
            const QByteArray paths = storage::toAnsi(job->fileListText) + '\0';
            job->previewText = paths;
            textSeen = true;
            job->entries.push_back({int32_t(platform::CF_TEXT), QString(), paths});
            auto textAt = std::find(formats.begin(), formats.end(), platform::FormatId(platform::CF_TEXT));
            if (textAt == formats.end())
                break;
            k = size_t(textAt - formats.begin());
        }
    }
    cb->close();
    const qint64 readMs = took.elapsed();
    if (job->markedAtRead) {
        // Only HTML can bring a word processor's picture, which needs the number (a round trip).
        if (markClipboard(0, content) && job->html)
            job->contentAsMarked = cb->sequenceNumber();
    } else {
        m_unmarkedInHand.push_back(content);
    }
    if (monitorLogging(m_tickLog))
        noteInMonitorLog(m_tickLog, QStringLiteral("read #%1 %2: %3 formats in %4 ms, marked in %5 ms")
                 .arg(content)
                 .arg(logExcerpt(job->previewText))
                 .arg(job->entries.size() + (job->html ? 1 : 0))
                 .arg(readMs)
                 .arg(took.elapsed() - readMs));
    hand(job);
}

bool ClipboardMonitor::contentInHand(quint64 content) const
{
    return std::find(m_unmarkedInHand.begin(), m_unmarkedInHand.end(), content) != m_unmarkedInHand.end();
}


namespace {

// A picture file as the bitmap a desktop clipboard would give of it.
platform::DecodedPicture pictureFileAsBitmap(const QString &path)
{
    QImage picture = loadPictureFile(path);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP")) {
        const QImage reloaded = QImage::fromData(bmp, "BMP");
        if (!reloaded.isNull())
            picture = reloaded;
    }
    if (picture.isNull())
        return {};
    return {picture, platform::mapping::imageToDib(picture)};
}

// The capture thread's part: decodes the picture, writes the clip's data file and preview and
// the history's copy of them. Touches neither the clipboard nor the window.
StoredClip storeClip(CaptureJob &job)
{
    StoredClip out;
    QElapsedTimer took;
    took.start();
    if (job.beforeStoring)
        job.beforeStoring();
    std::vector<storage::FormatEntry> entries = std::move(job.entries);
    bool pictureSeen = false;
    QImage picture;
    QByteArray pictureThumbnail;   // the preview of a picture alone
    if (job.picture) {
        platform::DecodedPicture decoded = job.picture();
        job.picture = {};   // the owner's bytes go with it
        out.decodeMs = took.elapsed();
        picture = std::move(decoded.picture);
        pictureSeen = decoded.bitmap && !decoded.bitmap->isEmpty();
        if (pictureSeen) {
            entries[job.pictureAt].data = std::move(*decoded.bitmap);
            // A picture alone makes the preview; one that came as its bitmap alone is looked at
            // in the bitmap (before the bitmap is shared below, so it is turned in place, and
            // before any entry moves).
            if (job.picturePreview) {
                auto preview = [&](const QImage &shown) {
                    pictureThumbnail = storage::thumbnailJpeg(shown, job.twipsPerPixel);
                };
                if (!picture.isNull())
                    preview(picture);
                else
                    platform::mapping::lookAtDibInPlace(entries[job.pictureAt].data, preview);
            }
            // An office program's own bitmap of the same pixels is the picture once more.
            const QByteArray bitmap = entries[job.pictureAt].data;
            std::erase_if(entries, [&](const storage::FormatEntry &entry) {
                return platform::mapping::repeatsPicture(entry.name, entry.data, bitmap);
            });
        } else
            entries.erase(entries.begin() + qsizetype(job.pictureAt));
        if (!pictureSeen && entries.empty() && !job.html) {
            // A picture that cannot be read (too large for a clip, or one no decoder reads)
            // and nothing else: no empty clip is stored.
            out.nothing = true;
            return out;
        }
    }

    {
        storage::WriteFailureCollector failures;
        QFile::remove(job.dataPath);
        QFile::remove(job.thumbPath);
        if (job.picturePreview) {
            out.shownPicture = picture;
            if (!pictureThumbnail.isEmpty())
                storage::writeFileAtomic(job.thumbPath, pictureThumbnail);
        }
        if (job.previewText)
            out.clipName = writeTextPreview(job.thumbPath, *job.previewText);

        QStringList names;
        for (const storage::FormatEntry &entry : entries)
            names.append(entry.name);
        if (!paste::objectPairWhole(names))
            std::erase_if(entries, [](const storage::FormatEntry &entry) {
                return paste::objectPairPart(entry.name) != paste::ObjectPairPart::None;
            });

        QByteArray htmlAsCaptured;
        bool htmlWritten = false;
        if (job.html) {
            if (pictureSeen && job.html->data.contains(QByteArrayLiteral("SourceURL:htt"))) {
                // a picture copied from a web page: the picture is the clip
            } else {
                htmlAsCaptured = job.html->data;
                if (!job.profileFolder.isEmpty())
                    job.html->data.replace(job.profileFolder.toUtf8(), QByteArrayLiteral("%ROOTDIR%"));
                entries.push_back(std::move(*job.html));
                htmlWritten = true;
            }
        }

        if (!job.previewText) {
            QString name;
            if (pictureSeen) {
                name = job.pass == CaptureJob::Pass::FilePicture ? storage::ClipNameFromText(job.fileListText)
                                                                 : QString::fromLatin1(storage::GraphicClipName);
                storage::appendNameToThumbnail(job.thumbPath, name);
            } else {
                name = QString::fromLatin1(storage::ProgramSpecificClipName);
                storage::writeThumbnail(job.thumbPath, QByteArray(storage::UnableToDisplayText),
                                        storage::encodeNameOnly(name));
            }
            out.clipName = name;
        }

        if (htmlWritten) {
            // HTML linking a word processor's files gets them attached.
            WordAttachments word = wordAttachments(htmlAsCaptured, pictureSeen, job.profileFolder);
            if (addWordPicture(word.picture, entries, job.thumbPath, job.twipsPerPixel))
                out.wordPicture = word.picture;
            storage::writeLayoutA(job.dataPath, entries, word.tail);
        } else {
            storage::writeLayoutA(job.dataPath, entries);
        }
        out.failure = failures.failure();
        if (!out.failure && !storage::fileExists(job.dataPath))
            out.failure = storage::FileError{job.dataPath, ENOENT};
    }
    if (!out.failure && job.pass != CaptureJob::Pass::FileCopy) {
        storage::WriteFailureCollector failures;
        out.historyCopied = copyIntoHistory(job.dataPath, job.thumbPath, job.historyData, job.historyPreview);
        out.historyFailure = failures.failure();
    }
    out.storeMs = took.elapsed();
    return out;
}

}  // namespace

void ClipboardMonitor::hand(std::shared_ptr<CaptureJob> job)
{
    job->dataPath = queuedName(m_column.folder(), ".img");
    job->thumbPath = queuedName(m_column.folder(), ".tmb");
    job->historyData = queuedName(env().historyFolder, ".img");
    job->historyPreview = queuedName(env().historyFolder, ".tmb");
    job->beforeStoring = beforeStoring;
    m_worker->hand([this, job]() -> OrderedWorker::Outcome {
        auto stored = std::make_shared<StoredClip>(storeClip(*job));
        return [this, job, stored] { placeStored(*job, *stored); };
    });
    if (job->pass != CaptureJob::Pass::FileCopy)
        return;
    // The single picture file is captured once more, as a picture, right after the file copy.
    auto pictureJob = std::make_shared<CaptureJob>();
    pictureJob->pass = CaptureJob::Pass::FilePicture;
    pictureJob->content = job->content;
    pictureJob->markedAtRead = false;
    pictureJob->picture = [path = job->pictureFile] { return pictureFileAsBitmap(path); };
    pictureJob->entries.push_back({int32_t(platform::CF_DIB), QString(), {}});
    pictureJob->picturePreview = true;
    pictureJob->fileListText = job->fileListText;
    pictureJob->profileFolder = job->profileFolder;
    pictureJob->twipsPerPixel = job->twipsPerPixel;
    hand(pictureJob);
}

void ClipboardMonitor::storedReady()
{
    if (!runsNow(m_storedPending))
        return;
    BusyScope busy(*this);
    while (m_worker->runNextOutcome()) {
    }
}

bool ClipboardMonitor::finishQueuedCaptures(int waitMs)
{
    std::optional<BusyScope> busy;
    if (!m_inTick)
        busy.emplace(*this);
    QDeadlineTimer deadline(waitMs);
    while (m_worker->unfinished() > 0)
        if (!m_worker->runNextOutcome(deadline))
            return false;
    return true;
}

void ClipboardMonitor::placeStored(CaptureJob &job, StoredClip &stored)
{
    QElapsedTimer took;
    took.start();
    auto *cb = platform::current().clipboard;
    const bool fileCopy = job.pass == CaptureJob::Pass::FileCopy;
    if (!fileCopy)
        std::erase(m_unmarkedInHand, job.content);
    // What was left unmarked at reading is marked now (only while it is still the clipboard's).
    auto markNow = [&] {
        if (!job.markedAtRead && !fileCopy)
            markClipboard(0, job.content);
    };
    if (stored.nothing || (job.pass == CaptureJob::Pass::FilePicture && !m_fileCopyStored)) {
        noteInMonitorLog(m_tickLog, QStringLiteral("no clip #%1").arg(job.content));
        // A picture alone that cannot be read leaves the clipboard as it is.
        if (job.pass == CaptureJob::Pass::FilePicture) {
            QFile::remove(job.dataPath);
            QFile::remove(job.thumbPath);
            QFile::remove(job.historyData);
            QFile::remove(job.historyPreview);
            markNow();
        }
        return;
    }
    if (job.picturePreview && !m_hostGone) {
        if (!stored.shownPicture.isNull())
            m_host.showPicture(stored.shownPicture);
        m_host.fitPictureInViewer();
    }
    const int slot = m_column.storeClipWrittenAs(job.dataPath, job.thumbPath, stored.failure);
    if (fileCopy)
        m_fileCopyStored = slot >= 0;
    if (slot < 0) {
        noteInMonitorLog(m_tickLog, QStringLiteral("not stored #%1").arg(job.content));
        QFile::remove(job.historyData);
        QFile::remove(job.historyPreview);
        markNow();   // not stored (the user is told once): not tried again at every tick
        return;
    }
    if (!m_hostGone)
        m_host.setRowCaption(slot, rightTrimmed(stored.clipName));
    if (fileCopy)
        return;   // the picture follows; the file copy is not in the history
    if (job.pass == CaptureJob::Pass::FilePicture) {
        // The file copy goes back on the clipboard so it can still be pasted as files (unless
        // another program copied since).
        if (cb->sequenceNumber() == job.content) {
            const int firstSlot = settings().LatestClipFirst == 1 ? 1 : slot - 1;
            const QString first = m_column.dataFile(firstSlot);
            if (m_hostGone)
                restoreClipToClipboard(first);
            else
                m_host.restoreClip(first);
            markClipboard(0);
        }
    } else {
        markNow();
    }
    // The word processor's picture takes the place of the content it came with, never of a
    // newer copy (another program's, or a paste's) made while the clip was being stored.
    if (!stored.wordPicture.isNull() && job.contentAsMarked && cb->sequenceNumber() == *job.contentAsMarked) {
        putWordPictureOnClipboard(stored.wordPicture);
        if (!m_hostGone)
            m_host.fitPictureInViewer();
    }
    if (stored.historyCopied)
        addCopyToHistory(env().historyFolder, env().historyLast, job.historyData, job.historyPreview);
    else if (stored.historyFailure)
        storage::reportWriteFailure(*stored.historyFailure);
    if (!m_hostGone)
        m_host.historyChanged();
    noteInMonitorLog(m_tickLog, QStringLiteral("placed #%1 '%2' in slot %3 in %4 ms (stored in %5 ms%6)")
             .arg(job.content)
             .arg(stored.clipName.trimmed())
             .arg(slot)
             .arg(took.elapsed())
             .arg(stored.storeMs)
             .arg(stored.decodeMs < 0 ? QString() : QStringLiteral(", the picture decoded in %1 ms").arg(stored.decodeMs)));
}

}  // namespace tansy::capture
