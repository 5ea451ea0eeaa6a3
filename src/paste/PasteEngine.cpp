#include "paste/PasteEngine.h"

#include "capture/MarkClipboard.h"
#include "paste/Graphix.h"
#include "paste/Keysend.h"
#include "paste/PasteKeystroke.h"
#include "paste/Wait.h"
#include "platform/ClipboardMapping.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"
#include "storage/WordFiles.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tansy::paste {

PlaceOptions placeOptionsFromSettings(bool textOnly)
{
    const Settings &s = settings();
    return {textOnly, s.FileFolderClips == 0 || s.CompactDisplay != 0};
}

ObjectPairPart objectPairPart(const QString &formatName)
{
    if (formatName.startsWith(QLatin1String("application/x-openoffice-objectdescriptor-xml"), Qt::CaseInsensitive))
        return ObjectPairPart::Descriptor;
    if (formatName.startsWith(QLatin1String("application/x-openoffice-embed-source-xml"), Qt::CaseInsensitive))
        return ObjectPairPart::EmbedSource;
    return ObjectPairPart::None;
}

bool objectPairWhole(const QStringList &formatNames)
{
    bool descriptor = false, source = false;
    for (const QString &name : formatNames) {
        descriptor = descriptor || objectPairPart(name) == ObjectPairPart::Descriptor;
        source = source || objectPairPart(name) == ObjectPairPart::EmbedSource;
    }
    return descriptor && source;
}

bool htmlIsOnePictureAlone(const QByteArray &htmlFormat)
{
    const platform::mapping::HtmlFormat block = platform::mapping::parseHtmlFormat(htmlFormat);
    QString fragment = QString::fromUtf8(block.valid ? block.fragment : htmlFormat);
    static const QRegularExpression around(QStringLiteral("<!--.*?-->|<meta\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression onePicture(QStringLiteral("^<img\\b[^>]*>$"),
                                               QRegularExpression::CaseInsensitiveOption);
    fragment.remove(around);
    return onePicture.match(fragment.trimmed()).hasMatch();
}

bool embeddingFormat(const QString &name)
{
    if (objectPairPart(name) != ObjectPairPart::None)
        return false;   // kept or left out as a pair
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

// Places the entries one at a time as they are read, so a large clip is held once: by the
// clipboard.
Placed placeEntries(storage::DataFileReader &clip, const PlaceOptions &options)
{
    auto *cb = platform::current().clipboard;
    Placed placed;
    placed.read = true;
    bool fileListSeen = false;
    QImage picture;   // the last picture copy, as written

    const bool objectPairPlaced = objectPairWhole(clip.entryNames());

    capture::openClipboardWaiting();
    cb->empty();
    while (const std::optional<storage::FormatEntry> entry = clip.readEntry()) {
        const storage::FormatEntry &e = *entry;
        if (!objectPairPlaced && objectPairPart(e.name) != ObjectPairPart::None)
            continue;
        if (options.textOnly && e.id != platform::CF_TEXT && e.id != platform::CF_OEMTEXT)
            continue;
        if (e.name == QLatin1String("HTML Format")) {
            // A picture copied from a web page (the clip stores its HTML after the picture):
            // served as the picture, with the fragment of its own copy added below.
            if (placed.pictureSeen && htmlIsOnePictureAlone(e.data))
                continue;
            placed.htmlSeen = true;
        }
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

}  // namespace

Placed placeClip(const QString &dataFile, const PlaceOptions &options)
{
    if (!storage::fileExists(dataFile))
        return {};
    // Read in pieces: a large clip is never held twice, and a damaged one places nothing.
    storage::DataFileReader reader(dataFile);
    switch (reader.layout()) {
    case storage::DataLayout::B:
        if (auto text = reader.layoutBText()) {
            placeText(*text);
            Placed placed;
            placed.read = true;
            return placed;
        }
        return {};
    case storage::DataLayout::A:
        if (reader.checkEntries()) {
            Placed placed = placeEntries(reader, options);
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
    const QString profile = profileFolder();
    int written = 0;
    QString folder;   // the folder of the first file: the others must lie in it
    bool first = true;
    // One file at a time, as it is read: the block is never held whole.
    storage::DataFileReader reader(dataFile);
    reader.readAttachments([&](storage::Attachment &&a) {
        const QString target = storage::attachmentTarget(a.path, profile, folder);
        if (first && target.isEmpty())
            return false;   // the others cannot be placed without the first's folder
        if (first)
            folder = target.left(target.lastIndexOf(QLatin1Char('/')) + 1);
        first = false;
        // Only below the temporary folder, never through a link or over another's file.
        if (!target.isEmpty() && storage::writeWordFile(target, a.data))
            ++written;
        return true;
    });
    return written;
}

// ---- the engine ----

PasteEngine::PasteEngine(PasteHost &host)
    : sendKeys([](const QString &keys, int16_t w) { SendKeyString(keys, w); }),
      wait([this](int ms) {
          if (!Wait(ms))
              abandonAltWaits();   // the application quits: Alt's release will never come
      }),
      processEvents(pumpEvents),
      m_host(host)
{
}

PasteEngine::Outcome PasteEngine::PasteClip(const QString &dataFile)
{
    if (PasteBusy)
        return Outcome::NotPlaced;
    PasteBusy = true;
    struct Busy {
        PasteEngine &e;
        ~Busy() { e.PasteBusy = false; }
    } busy{*this};

    m_host.setBusyPointer(true);
    const Placed placed = placeClip(dataFile, placeOptionsFromSettings(TextOnlyPaste));
    if (!placed.read) {
        m_host.setBusyPointer(false);
        return Outcome::NotPlaced;   // nothing was placed: nothing to mark or type
    }
    capture::markClipboard(1);
    m_host.setBusyPointer(false);

    const platform::WindowId target = m_host.pasteTarget();
    if (target == 0 || !platform::current().windows->bringToForeground(target))
        return Outcome::NoTarget;   // the clip stays on the clipboard, nothing is typed
    wait(200);

    if (FormFillPaste) {
        sendKeys(QStringLiteral("{HOME}"), -1);
        sendKeys(QStringLiteral("+{END}"), -1);
        sendKeys(QStringLiteral("{BACKSPACE}"), -1);
    }
    if (PasteDirect || PasteForced || FormFillPaste) {
        PasteForced = false;
        typePasteKeystroke(target);
    }
    processEvents();
    if (FormFillPaste) {
        sendKeys(QStringLiteral("{TAB}"), 0);
        processEvents();
    }
    return Outcome::Pasted;
}

void PasteEngine::typePasteKeystroke(platform::WindowId target)
{
    const platform::Platform &desktop = platform::current();
    const PasteKeystroke keystroke = pasteKeystrokeFor(desktop.windows->windowClass(target), settings().PasteMethod);
    if (!keystroke.viaPrimary) {
        sendKeys(keystroke.keys, -1);
        return;
    }
    // The terminal pastes PRIMARY: the clip's text stands there until the terminal has read
    // it, then PRIMARY gets back what it held.
    const std::optional<QString> held = desktop.clipboard->primaryText();
    desktop.clipboard->setPrimaryText(desktop.clipboard->text());
    sendKeys(keystroke.keys, -1);
    wait(PrimaryReadMs);
    desktop.clipboard->setPrimaryText(held);
}

namespace {
Qt::KeyboardModifiers shiftState(Qt::KeyboardModifiers shift)
{
    return shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
}  // namespace

void PasteEngine::ClickPasteWith(const QString &dataFile, Qt::KeyboardModifiers shift, OnePaste flags)
{
    if (PasteBusy)
        return;
    TextOnlyPaste = flags.textOnly;
    FormFillPaste = flags.formFill;
    ClickPaste(dataFile, shift);
    TextOnlyPaste = false;
    FormFillPaste = false;
}

void PasteEngine::PastingKey(const QString &dataFile, Qt::KeyboardModifiers shift)
{
    ClickPasteWith(dataFile, shift, {shiftState(shift) == Qt::ControlModifier, false});
}

void PasteEngine::abandonAltWaits()
{
    ++m_altWaitsAbandoned;
    AltWaitPending = false;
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
        const unsigned abandoned = m_altWaitsAbandoned;
        int waited = 0;
        while (AltWaitPending && m_altWaitsAbandoned == abandoned && waited < AltWaitLimitMs) {
            wait(AltWaitStepMs);
            waited += AltWaitStepMs;
        }
        const bool overtaken = AltWaitLatest != mine;
        const bool givenUp = m_altWaitsAbandoned != abandoned || AltWaitPending;
        if (AltWaitCount-- == 1) {
            AltWaitLatest = 0;
            AltWaitPending = false;
        }
        if (overtaken || givenUp)
            return;   // a later Alt-click has taken over, or Alt's release never came
        PasteDirect = true;
    }

    m_host.stopMonitor();
    PasteClip(dataFile);
    m_host.startMonitor();

    if (settings().MinimizeAfterPasting == 1 && !m_host.singleColumnDisplay() && !FormFillPaste)
        m_host.minimiseWindow();
}

}  // namespace tansy::paste
