#include "paste/PasteEngine.h"

#include "capture/MarkClipboard.h"
#include "paste/Graphix.h"
#include "paste/Keysend.h"
#include "paste/Wait.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tansy::paste {

PlaceOptions placeOptionsFromSettings(bool textOnly)
{
    const Settings &s = settings();
    return {textOnly, s.FileFolderClips == 0 || s.CompactDisplay != 0};
}

bool embeddingFormat(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("EMBED SOURCE") || upper == QLatin1String("NATIVE") ||
           upper.contains(QLatin1String("LINK")) || upper.contains(QLatin1String("OBJECT")) ||
           upper.contains(QLatin1String("OLE "));
}

namespace {

void pumpEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The profile folder as "%ROOTDIR%" stands for it: no trailing "/" (the short form of a
// path is the path itself here).
QString profileFolder()
{
    QString profile = env().profileFolder;
    while (profile.size() > 1 && profile.endsWith(QLatin1Char('/')))
        profile.chop(1);
    return profile;
}

void placeText(const QByteArray &text)
{
    auto *cb = platform::current().clipboard;
    QByteArray data = text;
    if (!data.endsWith('\0'))
        data.append('\0');   // the text format ends in a NUL
    for (;;) {
        capture::openClipboardWaiting();
        if (cb->empty() && cb->setData(platform::CF_TEXT, data)) {
            cb->close();
            return;
        }
        cb->close();
        pumpEvents();
    }
}

Placed placeEntries(const storage::LayoutA &clip, const PlaceOptions &options)
{
    auto *cb = platform::current().clipboard;
    Placed placed;
    placed.read = true;
    bool fileListSeen = false;
    QImage picture;   // the last picture copy, as written

    capture::openClipboardWaiting();
    cb->empty();
    for (const storage::FormatEntry &e : clip.entries) {
        if (options.textOnly && e.id != platform::CF_TEXT && e.id != platform::CF_OEMTEXT)
            continue;
        if (e.name == QLatin1String("HTML Format"))
            placed.htmlSeen = true;
        if (options.fileListsAsText) {
            // The shell's file list marks where a file copy's own formats begin; on this
            // desktop the file list is format 15.
            if (e.name.toUpper() == QLatin1String("SHELL IDLIST ARRAY") ||
                (e.name.isEmpty() && e.id == platform::CF_HDROP)) {
                fileListSeen = true;
                continue;
            }
            if (fileListSeen && e.id != platform::CF_TEXT)
                continue;
        }
        if (embeddingFormat(e.name))
            continue;

        const platform::FormatId id = e.name.isEmpty() ? platform::FormatId(e.id) : cb->registerFormat(e.name);
        if (id == 0)
            continue;
        if (e.name == QLatin1String("HTML Format")) {
            QByteArray html = e.data;
            if (!profileFolder().isEmpty())
                html.replace(QByteArrayLiteral("%ROOTDIR%"), storage::toAnsi(profileFolder()));
            cb->setData(id, html);
        } else {
            cb->setData(id, e.data);
        }
        if (id == platform::CF_DIB) {
            PictureCopy copy = makePictureCopy(e.data);
            if (!copy.jpegPath.isEmpty()) {
                placed.pictureSeen = true;
                placed.jpegPath = copy.jpegPath;
                picture = std::move(copy.picture);
            }
        }
    }
    if (placed.pictureSeen && !placed.htmlSeen)
        AddHtmlImagePayload(placed.jpegPath, picture);
    cb->close();
    return placed;
}

bool isLinkOrOther(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || (info.exists() && !info.isDir());
}

// Creates (or truncates) a regular file without following a link at its place.
bool writeNewFile(const QString &path, const QByteArray &data)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char *p = data.constData();
    qsizetype left = data.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

Placed placeClip(const QString &dataFile, const PlaceOptions &options)
{
    if (!storage::fileExists(dataFile))
        return {};
    {
        // Opening clears what would keep the file from being read, or reports a locked file.
        auto file = storage::openDataFile(dataFile);
        if (!file)
            return {};
    }
    const QByteArray bytes = storage::readWholeFile(dataFile);
    switch (storage::dataLayoutOf(bytes)) {
    case storage::DataLayout::B:
        if (auto text = storage::decodeLayoutB(bytes)) {
            placeText(*text);
            Placed placed;
            placed.read = true;
            return placed;
        }
        return {};
    case storage::DataLayout::A:
        if (auto clip = storage::decodeLayoutA(bytes)) {
            Placed placed = placeEntries(*clip, options);
            if (placed.htmlSeen)
                RestoreWordFiles(dataFile);
            return placed;
        }
        return {};
    default:
        return {};
    }
}

int RestoreWordFiles(const QString &dataFile)
{
    const auto files = storage::decodeAttachmentBlock(storage::readWholeFile(dataFile));
    if (!files || files->empty())
        return 0;
    const QString profile = profileFolder();
    if (profile.isEmpty() || profile == QLatin1String("/"))
        return 0;
    const QString inside = profile + QLatin1Char('/');

    // A target is written only inside the profile folder, with no link on the way: every
    // part below the profile folder must be a real folder (or not exist yet).
    auto safeTarget = [&](const QString &target) {
        if (!target.startsWith(inside))
            return false;
        const QStringList parts = target.mid(inside.size()).split(QLatin1Char('/'));
        QString prefix = profile;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            prefix += QLatin1Char('/') + parts[i];
            const QFileInfo info(prefix);
            if (info.isSymLink())
                return false;
            if (i + 1 < parts.size() && isLinkOrOther(prefix))
                return false;   // a file where a folder should be
        }
        return true;
    };

    int written = 0;
    QString folder;   // the folder of the first file: the others must lie in it
    bool first = true;
    for (const storage::Attachment &a : *files) {
        const bool isFirst = first;
        first = false;
        const QString target = storage::attachmentTarget(a.path, profile, folder);
        if (target.isEmpty() || !safeTarget(target)) {
            if (isFirst)
                return written;   // the others cannot be placed without the first's folder
            continue;
        }
        if (isFirst) {
            folder = target.left(target.lastIndexOf(QLatin1Char('/')) + 1);
            // Every folder on the way, from left to right, failures ignored.
            for (qsizetype at = inside.size(); (at = target.indexOf(QLatin1Char('/'), at)) > 0; ++at)
                QDir().mkdir(target.left(at));
            if (!safeTarget(target))
                return written;
        }
        const QFileInfo existing(target);
        if (existing.exists() && !existing.isFile())
            continue;   // a folder of that name stays
        storage::deleteDataFile(target);
        if (writeNewFile(target, a.data))
            ++written;
    }
    return written;
}

// ---- the engine ----

PasteEngine::PasteEngine(PasteHost &host)
    : sendKeys([](const QString &keys, int16_t w) { SendKeyString(keys, w); }),
      wait([](int ms) { Wait(ms); }),
      processEvents(pumpEvents),
      m_host(host)
{
}

void PasteEngine::PasteClip(const QString &dataFile)
{
    if (PasteBusy)
        return;
    PasteBusy = true;
    struct Busy {
        PasteEngine &e;
        ~Busy() { e.PasteBusy = false; }
    } busy{*this};

    m_host.setBusyPointer(true);
    const Placed placed = placeClip(dataFile, placeOptionsFromSettings(TextOnlyPaste));
    if (!placed.read) {
        m_host.setBusyPointer(false);
        return;   // nothing was placed: nothing to mark or type
    }
    capture::markClipboard(1);
    m_host.setBusyPointer(false);

    const platform::WindowId target = m_host.pasteTarget();
    if (target == 0 || !platform::current().windows->bringToForeground(target))
        return;   // the clip stays on the clipboard, nothing is typed
    wait(200);

    if (FormFillPaste) {
        sendKeys(QStringLiteral("{HOME}"), -1);
        sendKeys(QStringLiteral("+{END}"), -1);
        sendKeys(QStringLiteral("{BACKSPACE}"), -1);
    }
    if (PasteDirect || PasteForced || FormFillPaste) {
        PasteForced = false;
        sendKeys(settings().PasteMethod == 1 ? QStringLiteral("+{INSERT}") : QStringLiteral("^(v)"), -1);
    }
    processEvents();
    if (FormFillPaste) {
        sendKeys(QStringLiteral("{TAB}"), 0);
        processEvents();
    }
}

namespace {
Qt::KeyboardModifiers shiftState(Qt::KeyboardModifiers shift)
{
    return shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
}  // namespace

void PasteEngine::PastingKey(const QString &dataFile, Qt::KeyboardModifiers shift)
{
    const bool ctrlAlone = shiftState(shift) == Qt::ControlModifier;
    if (ctrlAlone)
        TextOnlyPaste = true;
    ClickPaste(dataFile, shift);
    if (ctrlAlone)
        TextOnlyPaste = false;
}

void PasteEngine::ClickPaste(const QString &dataFile, Qt::KeyboardModifiers shift)
{
    const bool altAlone = shiftState(shift) == Qt::AltModifier;
    if (PasteBusy)
        return;   // a release while a paste runs does nothing
    const int mode = settings().PasteMode;
    PasteDirect = true;
    if (mode == 0 && altAlone)
        PasteDirect = false;
    if (mode == 1 && !altAlone)
        PasteDirect = false;

    if (mode == 1 && altAlone) {
        AltWaitPending = true;
        ++AltWaitCount;
        const int16_t mine = AltWaitCount;
        AltWaitLatest = mine;
        while (AltWaitPending)
            wait(10);
        const bool overtaken = AltWaitLatest != mine;
        if (AltWaitCount-- == 1)
            AltWaitLatest = 0;
        if (overtaken)
            return;   // a later Alt-click has taken over
        PasteDirect = true;
    }

    m_host.stopMonitor();
    PasteClip(dataFile);
    m_host.startMonitor();

    if (settings().MinimizeAfterPasting == 1 && !m_host.singleColumnDisplay() && !FormFillPaste)
        m_host.minimiseWindow();
}

}  // namespace tansy::paste
