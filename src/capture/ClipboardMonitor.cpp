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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tansy::capture {

namespace {

constexpr int PictureWaitMs = 2000;   // how long a picture that cannot be read is retried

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

// The clipboard's picture, retried for a while with events running between tries.
QImage takePicture()
{
    auto *cb = platform::current().clipboard;
    QElapsedTimer waited;
    waited.start();
    for (int tries = 0;; ++tries) {
        QImage picture = cb->image();
        if (!picture.isNull() || (tries >= 2 && waited.elapsed() > PictureWaitMs))
            return picture;
        QCoreApplication::processEvents();
    }
}

// A registered format's data holds `value` as text (NULs and blanks around it ignored).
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

QImage loadPictureFile(const QString &paths)
{
    if (paths.isEmpty() || paths.contains(QLatin1Char('\n')) || paths.contains(QLatin1Char('\r')))
        return {};
    if (!QFileInfo(paths).isFile())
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
    for (QTimer *soon : {&m_changeSoon, &m_foregroundSoon}) {
        soon->setSingleShot(true);
        soon->setInterval(0);
    }
    connect(&m_changeSoon, &QTimer::timeout, this, &ClipboardMonitor::clipboardChanged);
    connect(&m_foregroundSoon, &QTimer::timeout, this, &ClipboardMonitor::foregroundChanged);
}

ClipboardMonitor::~ClipboardMonitor()
{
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
        m_changeEvents = platform::current().clipboard->notifyChanges([this] { m_changeSoon.start(); });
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
    if (!runsNow(m_changePending))
        return;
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
    const QString text = platform::current().clipboard->text();
    if (text == m_lastSeenText && !text.isEmpty())
        return;
    m_lastSeenText = text;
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

void ClipboardMonitor::noteTick()
{
    // Where the environment names a tick log (the end-to-end tests do), each tick adds a line to
    // it, so that a watcher knows the monitor has run without the window changing.
    if (!m_tickLog)
        m_tickLog = platform::current().shell->environment(QStringLiteral("TANSY_CLIPS_TICK_LOG"));
    if (m_tickLog->isEmpty())
        return;
    QFile log(*m_tickLog);
    if (log.open(QIODevice::Append | QIODevice::WriteOnly))
        log.write("tick\n");
}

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

void ClipboardMonitor::captureContent()
{
    Capture c;
    while (capturePass(c)) {
    }
}

QString ClipboardMonitor::textPath(const QString &thumbPath, const QByteArray &text)
{
    const storage::TextThumbnail thumb = storage::textThumbnail(previewSource(text));
    storage::deleteDataFile(thumbPath);
    storage::writeThumbnail(thumbPath, thumb.body, storage::encodeNameOnly(thumb.name));
    return thumb.name;
}

bool ClipboardMonitor::capturePass(Capture &c)
{
    auto *cb = platform::current().clipboard;
    const Environment &e = env();

    openClipboardWaiting();
    if (cb->isAvailable(e.ownFormat)) {
        cb->close();   // put there, or already seen, by the program
        return false;
    }
    // The content this pass reads: only it is marked as seen afterwards, never a newer copy
    // that another program made meanwhile (that one is captured next).
    const quint64 content = cb->sequenceNumber();
    const std::vector<platform::FormatId> formats = cb->formats();
    if (formats.empty()) {
        cb->close();
        return false;
    }
    if (isSecretContent(*cb, formats)) {
        // A password manager's secret stays its owner's: marking it would copy it and serve it
        // after the owner cleared it. Not marked, not copied; the change test remembers its text
        // as seen, so it is not examined again.
        cb->close();
        return false;
    }
    if (e.captureOff) {
        cb->close();
        markClipboard(0, content);
        return false;
    }
    // Every format is read before anything is stored: when the owner stops answering midway,
    // the column stays as it was and the content counts as seen (marking it leaves the
    // clipboard alone when it cannot be copied).
    bool anyData = false, pictureOffered = false;
    for (platform::FormatId id : formats)
        if (!skippedFormat(id, cb->formatName(id))) {
            const std::optional<QByteArray> data = cb->data(id);
            anyData = anyData || (data && !data->isEmpty());
            pictureOffered = pictureOffered || id == platform::CF_DIB;
        }
    if (cb->ownerStalled()) {
        cb->close();
        markClipboard(0, content);
        return false;
    }
    if (pictureOffered && !anyData) {
        // A picture that cannot be read (too large for a clip, or one no decoder reads; the
        // backend says so) and nothing else: no empty clip is stored, and the clipboard is left
        // as it is.
        cb->close();
        return false;
    }

    // The clip is written whole before any stored clip moves to make room (storeNewClip).
    m_column.beginNewClip();
    QString dataPath = m_column.newClipDataFile();
    QString thumbPath = m_column.newClipThumbnailFile();
    QString clipName;

    if (settings().CaptureSound == -1 && c.pass != PicturePass::Second) {
        const QString ping = startup::programFile(QStringLiteral("ping.wav"));
        if (QFileInfo::exists(ping))
            platform::current().sound->playFile(ping);
    }

    if (!cb->isAvailable(platform::CF_TEXT) && cb->isAvailable(platform::CF_DIB)) {
        cb->close();
        QImage picture = takePicture();
        m_host.showPicture(picture);
        storage::deleteDataFile(thumbPath);
        storage::MakeThumbnail(picture, thumbPath);
        m_host.fitPictureInViewer();
        openClipboardWaiting();
    }

    // The format walk, in the clipboard's own order.
    std::vector<storage::FormatEntry> entries;
    std::optional<storage::FormatEntry> html;
    bool textSeen = false;
    bool pictureSeen = false;
    const std::vector<platform::FormatId> walk = cb->formats();
    for (size_t k = 0; k < walk.size(); ++k) {
        const platform::FormatId id = walk[k];
        const QString name = cb->formatName(id).left(254);
        if (skippedFormat(id, name))
            continue;
        std::optional<QByteArray> data = cb->data(id);
        if (!data || data->isEmpty())
            continue;
        if (id == platform::CF_TEXT) {
            clipName = textPath(thumbPath, *data);
            textSeen = true;
        }
        if (name == QLatin1String("HTML Format")) {
            html = storage::FormatEntry{int32_t(id), name, *data};
            continue;
        }
        if (id == platform::CF_DIB)
            pictureSeen = true;
        entries.push_back({int32_t(id), name, std::move(*data)});
        if (id == platform::CF_HDROP)
            c.fileListText = stripFormat15(entries.back().data);
        if (name.toLower() == QLatin1String("filename") && !textSeen && !pictureSeen) {
            // A file manager's copy of files: the clip becomes a text clip of the paths, and
            // a single picture file is captured once more as a picture.
            c.pictureFile = loadPictureFile(c.fileListText);
            if (!c.pictureFile.isNull())
                c.pass = PicturePass::First;
            const QByteArray paths = storage::toAnsi(c.fileListText) + '\0';
            clipName = textPath(thumbPath, paths);
            textSeen = true;
            entries.push_back({int32_t(platform::CF_TEXT), QString(), paths});
            auto textAt = std::find(walk.begin(), walk.end(), platform::FormatId(platform::CF_TEXT));
            if (textAt == walk.end())
                break;
            k = size_t(textAt - walk.begin());
        }
    }

    QStringList names;
    for (const storage::FormatEntry &entry : entries)
        names.append(entry.name);
    if (!paste::objectPairWhole(names))
        std::erase_if(entries, [](const storage::FormatEntry &entry) {
            return paste::objectPairPart(entry.name) != paste::ObjectPairPart::None;
        });

    QByteArray htmlAsCaptured;
    bool htmlWritten = false;
    if (html) {
        if (pictureSeen && html->data.contains(QByteArrayLiteral("SourceURL:htt"))) {
            // a picture copied from a web page: the picture is the clip
        } else {
            htmlAsCaptured = html->data;
            if (!e.profileFolder.isEmpty())
                html->data.replace(e.profileFolder.toUtf8(), QByteArrayLiteral("%ROOTDIR%"));
            entries.push_back(std::move(*html));
            htmlWritten = true;
        }
    }
    storage::writeLayoutA(dataPath, entries);

    if (!textSeen) {
        QString name;
        if (pictureSeen) {
            name = c.pass == PicturePass::Second ? storage::ClipNameFromText(c.fileListText)
                                                 : QString::fromLatin1(storage::GraphicClipName);
            storage::appendNameToThumbnail(thumbPath, name);
        } else {
            name = QString::fromLatin1(storage::ProgramSpecificClipName);
            storage::writeThumbnail(thumbPath, QByteArray(storage::UnableToDisplayText),
                                    storage::encodeNameOnly(name));
        }
        clipName = name;
    }
    cb->close();
    const int slot = m_column.storeNewClip();
    if (slot < 0) {
        markClipboard(0, content);   // not stored (the user is told once): not tried again at every tick
        return false;
    }
    dataPath = m_column.dataFile(slot);
    thumbPath = m_column.thumbnailFile(slot);
    m_host.setRowCaption(slot, rightTrimmed(clipName));

    if (c.pass == PicturePass::First) {
        // The picture goes on the clipboard as a bitmap and is captured as another clip.
        const QString temp = e.clipboardFolder + QStringLiteral("temp.img");
        QImage bitmap = c.pictureFile;
        if (c.pictureFile.save(temp, "BMP")) {
            QImage reloaded(temp, "BMP");
            if (!reloaded.isNull())
                bitmap = reloaded;
        }
        c.pictureFile = QImage();
        openClipboardWaiting();
        cb->empty();
        cb->setImage(bitmap);
        cb->close();
        c.pass = PicturePass::Second;
        return true;
    }
    if (c.pass == PicturePass::Second) {
        // The file copy goes back on the clipboard so it can still be pasted as files.
        const int firstSlot = settings().LatestClipFirst == 1 ? 1 : slot - 1;
        m_host.restoreClip(m_column.dataFile(firstSlot));
    }
    markClipboard(0, c.pass == PicturePass::Second ? std::nullopt : std::optional<quint64>(content));
    if (htmlWritten) {
        Wordformat(dataPath, htmlAsCaptured, pictureSeen, entries, thumbPath, [this] { m_host.fitPictureInViewer(); });
    }
    entries.clear();
    addToHistory(m_column.folder(), e.historyFolder, env().historyLast, slot);
    m_host.historyChanged();
    return false;
}

}  // namespace tansy::capture
