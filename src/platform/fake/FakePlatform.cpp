/*
 * Implements the test doubles: each fake records the calls the program makes into public vectors
 * and counters, and answers from fields a test sets beforehand. The clipboard keeps a list of
 * format entries and a change counter that serves as its sequence number; setContent, and setText
 * through it, stand for another application and are the only changes that call the change
 * listener. The keyboard tracks per-key down, toggled and pressed-since-read flags, fed by
 * keyEvent and tap. install() gathers every fake into one Platform.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/ClipboardMapping.h"

namespace tansy::platform::fake {

// ---- clipboard ----

bool FakeClipboard::open()
{
    // Counted before any check, so failed opens show in openCount too.
    ++openCount;
    // Scripted failures are used up first; after that, an open while already open also fails until
    // close().
    if (openFailures > 0) {
        --openFailures;
        return false;
    }
    if (isOpen)
        return false;
    isOpen = true;
    return true;
}

void FakeClipboard::close() { isOpen = false; }

bool FakeClipboard::empty()
{
    // Clearing the hanging formats and the stall lets reads succeed again after emptying.
    entries.clear();
    hangingFormats.clear();
    stalled = false;
    picture = QImage();
    // Each change raises changeCount, the value that sequenceNumber() reports.
    ++changeCount;
    return true;
}

std::vector<FormatId> FakeClipboard::formats()
{
    std::vector<FormatId> ids;
    for (const auto &e : entries)
        ids.push_back(e.id);
    return ids;
}

bool FakeClipboard::isAvailable(FormatId id)
{
    for (const auto &e : entries)
        if (e.id == id)
            return true;
    return false;
}

QString FakeClipboard::formatName(FormatId id)
{
    auto it = names.find(id);
    return it == names.end() ? QString() : it->second;
}

std::optional<QByteArray> FakeClipboard::data(FormatId id)
{
    if (id == CF_BITMAP)
        return std::nullopt;   // a bitmap handle is never lockable
    // Reading a hanging format stalls the whole content: that read and every later one, text()
    // included, give nothing until empty() or setContent().
    if (std::find(hangingFormats.begin(), hangingFormats.end(), id) != hangingFormats.end())
        stalled = true;
    if (stalled)
        return std::nullopt;
    for (const auto &e : entries)
        if (e.id == id)
            return e.bytes;
    return std::nullopt;
}

bool FakeClipboard::setData(FormatId id, const QByteArray &bytes)
{
    // Replacing the bytes of an existing format does not count as a change; only a new format
    // raises changeCount.
    for (auto &e : entries)
        if (e.id == id) {
            e.bytes = bytes;
            return true;
        }
    entries.push_back({id, bytes});
    ++changeCount;
    return true;
}

FormatId FakeClipboard::registerFormat(const QString &name)
{
    // An empty name gets 0, and names match regardless of case, so "Foo" and "foo" share one id.
    if (name.isEmpty())
        return 0;
    for (const auto &[id, n] : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return id;
    // New ids count up from FirstRegisteredFormat.
    FormatId id = nextId++;
    names[id] = name;
    return id;
}

QString FakeClipboard::text()
{
    if (stalled)
        return {};
    for (const auto &e : entries)
        if (e.id == CF_UNICODETEXT) {
            QByteArray b = e.bytes;
            QString s = QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2);
            int nul = s.indexOf(QChar(0));
            return nul >= 0 ? s.left(nul) : s;
        }
    for (const auto &e : entries)
        if (e.id == CF_TEXT) {
            QByteArray b = e.bytes;
            int nul = b.indexOf('\0');
            return QString::fromUtf8(nul >= 0 ? b.left(nul) : b);
        }
    return {};
}

QImage FakeClipboard::image() { return picture; }

void FakeClipboard::setImage(const QImage &image)
{
    // Like the desktop, a picture put on the clipboard reads back as a device-independent bitmap.
    picture = image;
    // The DIB entry is replaced in place when present and appended otherwise; changeCount rises
    // either way, unlike with setData.
    const QByteArray dib = mapping::imageToDib(image);
    bool found = false;
    for (auto &e : entries)
        if (e.id == CF_DIB) {
            e.bytes = dib;
            found = true;
        }
    if (!found)
        entries.push_back({CF_DIB, dib});
    ++changeCount;
}

void FakeClipboard::setContent(const std::vector<Entry> &e, const QImage &image)
{
    entries = e;
    picture = image;
    hangingFormats.clear();
    stalled = false;
    ++changeCount;
    if (announcesChanges && changeListener)
        changeListener();
}

void FakeClipboard::setText(const QString &text)
{
    // Both encodings end in NUL (one byte for UTF-8, two for UTF-16), which text() strips again.
    QByteArray utf8 = text.toUtf8() + QByteArray(1, '\0');
    QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    utf16.append(2, '\0');
    QByteArray locale("\x09\x04\x00\x00", 4);
    setContent({{CF_TEXT, utf8}, {CF_UNICODETEXT, utf16}, {CF_LOCALE, locale}, {CF_OEMTEXT, utf8}});
}

// ---- keyboard ----

void FakeKeyboard::keyEvent(uint8_t vk, uint8_t scan, uint32_t flags)
{
    events.push_back({vk, scan, flags});
    // A release only clears down; the toggle flips only on a press from up, so a repeated press
    // while down leaves it alone.
    if (flags & KeyUp) {
        down[vk] = false;
    } else {
        if (!down[vk])
            toggled[vk] = !toggled[vk];
        down[vk] = true;
        pressedSinceRead[vk] = true;
        // Records the down state of keys 0x11, 0x12 and 0x10 at this press, for modifiersAtPress.
        heldAtPress[vk] = {down[0x11], down[0x12], down[0x10]};
    }
}

int16_t FakeKeyboard::keyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    // Bit 0x8000 means down and bit 1 means toggled; e.g. a key pressed once and still held gives
    // 0x8001.
    return int16_t((down[vk] ? 0x8000 : 0) | (toggled[vk] ? 1 : 0));
}

int16_t FakeKeyboard::asyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    // Bit 1 here means pressed since the last read and is cleared by the read, so a tap shows
    // once: the first call gives 1, the second 0.
    const bool pressed = pressedSinceRead[vk];
    pressedSinceRead[vk] = false;
    return int16_t((down[vk] ? 0x8000 : 0) | (pressed ? 1 : 0));
}

Keyboard::Modifiers FakeKeyboard::modifiersAtPress(int vk)
{
    auto it = heldAtPress.find(vk);
    if (it != heldAtPress.end())
        return it->second;
    // For a key never pressed, it gives the current state of those three keys.
    return {down[0x11], down[0x12], down[0x10]};
}

void FakeKeyboard::tap(int vk, Modifiers held)
{
    if (vk < 0 || vk > 255)
        return;
    // A tap leaves down untouched, so only asyncKeyState's bit 1 and modifiersAtPress see it.
    pressedSinceRead[vk] = true;
    heldAtPress[vk] = held;
}

int16_t FakeKeyboard::vkKeyScan(char32_t ch)
{
    // The low byte is the key code and the bits above it are shift bits: 'a' gives 0x41, 'A' 0x141
    // and '!' 0x131; characters not listed give -1.
    if (ch >= 'a' && ch <= 'z')
        return int16_t(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z')
        return int16_t(0x100 | ch);
    if (ch >= '0' && ch <= '9')
        return int16_t(ch);
    static const struct {
        char32_t ch;
        int16_t code;
    } table[] = {
        {' ', 0x20},   {'\t', 0x09},  {'\r', 0x0D},  {'\n', 0x20D}, {'\b', 0x08},  {0x1B, 0x1B},
        {'!', 0x131},  {'@', 0x132},  {'#', 0x133},  {'$', 0x134},  {'%', 0x135},  {'^', 0x136},
        {'&', 0x137},  {'*', 0x138},  {'(', 0x139},  {')', 0x130},  {';', 0xBA},   {':', 0x1BA},
        {'=', 0xBB},   {'+', 0x1BB},  {',', 0xBC},   {'<', 0x1BC},  {'-', 0xBD},   {'_', 0x1BD},
        {'.', 0xBE},   {'>', 0x1BE},  {'/', 0xBF},   {'?', 0x1BF},  {'`', 0xC0},   {'~', 0x1C0},
        {'[', 0xDB},   {'{', 0x1DB},  {'\\', 0xDC},  {'|', 0x1DC},  {']', 0xDD},   {'}', 0x1DD},
        {'\'', 0xDE},  {'"', 0x1DE},
    };
    for (const auto &t : table)
        if (t.ch == ch)
            return t.code;
    return -1;
}

unsigned FakeKeyboard::mapVirtualKey(unsigned code, unsigned mapType)
{
    // Like Windows, a code with shift bits above the low byte maps to nothing.
    if (code == 0 || code > 0xFF)
        return 0;
    // Map type 0: virtual key to scan code. A stable made-up scan code is enough for tests.
    if (mapType == 0)
        return (code * 7) % 0x80 + 1;
    // Map type 2: virtual key to its unshifted character (letters in upper case), 0 for keys
    // without one, on a US layout.
    if (mapType == 2) {
        // Key codes for digits and letters equal their characters.
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
            return code;
        // Codes 96 to 105 give '0' to '9'; e.g. 100 gives '4'.
        if (code >= 96 && code <= 105)
            return '0' + (code - 96);
        static const struct {
            unsigned vk;
            char ch;
        } table[] = {
            {0x08, 0x08}, {0x09, 0x09}, {0x0D, 0x0D}, {0x1B, 0x1B}, {0x20, ' '},  {0x6A, '*'},
            {0x6B, '+'},  {0x6D, '-'},  {0x6E, '.'},  {0x6F, '/'},  {0xBA, ';'},  {0xBB, '='},
            {0xBC, ','},  {0xBD, '-'},  {0xBE, '.'},  {0xBF, '/'},  {0xC0, '`'},  {0xDB, '['},
            {0xDC, '\\'}, {0xDD, ']'},  {0xDE, '\''},
        };
        for (const auto &t : table)
            if (t.vk == code)
                return unsigned(t.ch);
    }
    // Keys outside the table, and any map type other than 0 and 2, give 0.
    return 0;
}

QByteArray FakeKeyboard::charToOem(const QString &text) { return text.toLatin1(); }

bool FakeKeyboard::typeCharacter(char32_t ch)
{
    // Refused unless the test sets anyCharacter; a typed character is recorded as an event whose
    // vk, scan and flags are 0 and whose ch is set.
    if (!anyCharacter)
        return false;
    events.push_back({0, 0, 0, ch});
    return true;
}

// ---- windows ----

bool FakeWindows::bringToForeground(WindowId w)
{
    // Every attempt is recorded, refused ones included.
    activated.push_back(w);
    if (refuseActivations > 0) {
        --refuseActivations;
        return false;
    }
    foregroundWindow = w;
    return true;
}

WindowId FakeWindows::findByCaption(const QString &caption)
{
    for (const auto &[id, c] : captions)
        if (c == caption)
            return id;
    // 0 when no caption matches exactly.
    return 0;
}

// ---- shell ----

QString FakeShell::specialFolder(int csidl)
{
    auto it = folders.find(csidl);
    // A missing folder gives the marker "<bad>" rather than an empty string.
    return it == folders.end() ? QStringLiteral("<bad>") : it->second;
}

QString FakeShell::environment(const QString &name)
{
    auto it = env.find(name);
    return it == env.end() ? QString() : it->second;
}

bool FakeShell::openUrl(const QString &url)
{
    // Recorded whatever openUrlSucceeds says, whereas openPath records nothing when it fails.
    openedUrls << url;
    return openUrlSucceeds;
}

bool FakeShell::openPath(const QString &path)
{
    if (openFails)
        return false;
    openedPaths << path;
    return true;
}

bool FakeShell::startProgram(const QString &program, const QStringList &args, const QString &workingFolder)
{
    started.push_back({program, args, workingFolder});
    return true;
}

QString FakeShell::programForType(const QString &extension)
{
    // The extension is lowercased, so the keys in typePrograms must be in lower case.
    auto it = typePrograms.find(extension.toLower());
    return it == typePrograms.end() ? QString() : it->second;
}

bool FakeShell::launchProgram(const QString &desktopEntry, const QStringList &files)
{
    launched.push_back({desktopEntry, files});
    return true;
}

// ---- dialogs ----

Dialogs::Answer FakeDialogs::message(const QString &text, Icon icon, Buttons buttons)
{
    shown.push_back({text, icon, buttons});
    // Answers are used up from the front; after that, every message answers AnswerOk.
    if (answers.empty())
        return AnswerOk;
    Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
}

void FakePlatform::install()
{
    Platform p;
    p.clipboard = &clipboard;
    p.keyboard = &keyboard;
    p.windows = &windows;
    p.shell = &shell;
    p.sound = &sound;
    p.dialogs = &dialogs;
    p.process = &process;
    p.serial = &serial;
    // The Platform holds pointers to these members, so this FakePlatform must outlive any use of
    // the installed platform.
    platform::install(p);
}

}  // namespace tansy::platform::fake
