#include "paste/Keysend.h"

#include "paste/Wait.h"
#include "platform/Platform.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tansy::paste {

namespace {

using platform::Keyboard;

constexpr uint8_t VkShift = 16;
constexpr uint8_t VkControl = 17;
constexpr uint8_t VkMenu = 18;
constexpr int VkCapital = 20;
constexpr int VkNumLock = 144;
constexpr int VkScroll = 145;
constexpr uint8_t NumLockScan = 69;

// Milliseconds the sender lets events run after a string when the caller asks to wait.
constexpr int AfterStringWait = 20;

Keyboard *keyboard() { return platform::current().keyboard; }

struct NamedKey {
    const char *name;
    int code;
};

const NamedKey KeyTable[] = {
    {"BACKSPACE", 8},   {"BS", 8},      {"BKSP", 8},     {"BREAK", 19},     {"CAPSLOCK", 20},
    {"DELETE", 46},     {"DEL", 46},    {"DOWN", 40},    {"END", 35},       {"ENTER", 13},
    {"ESC", 27},        {"HELP", 47},   {"HOME", 36},    {"INS", 45},       {"INSERT", 45},
    {"LEFT", 37},       {"NUMLOCK", 144}, {"PGDN", 34},  {"PGUP", 33},      {"PRTSC", 42},
    {"PRTSCR", 44},     {"RIGHT", 39},  {"SCROLLLOCK", 145}, {"TAB", 9},    {"UP", 38},
};

// The internal modifier names, upper case only.
uint8_t modifierCode(const QString &name)
{
    if (name == QLatin1String("SHIFT"))
        return VkShift;
    if (name == QLatin1String("CONTROL"))
        return VkControl;
    if (name == QLatin1String("ALT"))
        return VkMenu;
    return 0;
}

// The key code of a name: the key table, else the layout's key for its first character
// (low byte virtual key, high byte shift state). Nothing when the layout has no such key.
std::optional<unsigned> resolve(Keyboard &kb, const QString &name)
{
    if (int code = KeyCode(name))
        return unsigned(code);
    if (name.isEmpty())
        return std::nullopt;
    const char32_t ch = name.toStdU32String().front();
    const int16_t scan = kb.vkKeyScan(ch);
    if (scan == -1 || (scan & 0xFF) == 0xFF)
        return std::nullopt;
    return unsigned(uint16_t(scan));
}

// The extended-key flag goes with keys that produce no character; like the layout's own
// lookup, a code with shift bits maps to no character and no scan code.
void keyWithFlags(Keyboard &kb, unsigned code, uint32_t upFlag)
{
    const unsigned ch = kb.mapVirtualKey(code, 2);
    const uint8_t scan = uint8_t(kb.mapVirtualKey(code, 0));
    kb.keyEvent(uint8_t(code & 0xFF), scan, upFlag | (ch == 0 ? Keyboard::ExtendedKey : 0));
}

void pressAndRelease(const QString &name)
{
    PressKey(name);
    ReleaseKey(name);
}

// One character of the string. A desktop that types any character directly does so for
// those the layout has no key for; otherwise the character goes through its key, if any.
void typeCharacter(Keyboard &kb, char32_t ch)
{
    if (kb.typesAnyCharacter()) {
        const int16_t scan = kb.vkKeyScan(ch);
        if (scan == -1 || (scan & 0xFF) == 0xFF) {
            kb.typeCharacter(ch);
            return;
        }
    }
    pressAndRelease(QString::fromUcs4(&ch, 1));
}

// The repeat count of "{NAME count}": its value rounded to a whole number, cut to
// MaxKeyCount; nothing when it does not read as a finite number.
std::optional<int> readCount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (rounded > MaxKeyCount)
        return MaxKeyCount;
    if (rounded < 0)
        return -1;   // repeats nothing, but does not end the string
    return int(rounded);
}

struct LockKey {
    int vk;
    const char *name;
    bool before = false;    // on (or down) when the call began
    bool toggled = false;   // the string itself toggled it an odd number of times
};

void toggleLock(const LockKey &lock)
{
    if (lock.vk == VkNumLock)
        ToggleNumLock();
    else
        pressAndRelease(QLatin1String(lock.name));
}

}  // namespace

int KeyCode(const QString &name)
{
    for (const auto &k : KeyTable)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.code;
    if (name.size() >= 2 && name.size() <= 3 && name.front().toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16 && name.at(1) != QLatin1Char('0') && name.at(1).isDigit()
            && name.back().isDigit())
            return 111 + n;
    }
    if (name.size() == 7 && name.left(6).compare(QLatin1String("NUMPAD"), Qt::CaseInsensitive) == 0
        && name.at(6) >= QLatin1Char('0') && name.at(6) <= QLatin1Char('9'))
        return 96 + (name.at(6).unicode() - '0');
    return 0;
}

void PressKey(const QString &name)
{
    Keyboard *kb = keyboard();
    if (!kb)
        return;
    if (uint8_t m = modifierCode(name)) {
        kb->keyEvent(m, 0, 0);
        return;
    }
    const auto code = resolve(*kb, name);
    if (!code)
        return;
    const unsigned shifts = *code >> 8;
    if (shifts & 1)
        kb->keyEvent(VkShift, 0, 0);
    if (shifts & 2)
        kb->keyEvent(VkControl, 0, 0);
    if (shifts & 4)
        kb->keyEvent(VkMenu, 0, 0);
    keyWithFlags(*kb, *code, 0);
}

void ReleaseKey(const QString &name)
{
    Keyboard *kb = keyboard();
    if (!kb)
        return;
    if (uint8_t m = modifierCode(name)) {
        kb->keyEvent(m, 0, Keyboard::KeyUp);
        return;
    }
    const auto code = resolve(*kb, name);
    if (!code)
        return;
    keyWithFlags(*kb, *code, Keyboard::KeyUp);
    const unsigned shifts = *code >> 8;
    if (shifts & 1)
        kb->keyEvent(VkShift, 0, Keyboard::KeyUp);
    if (shifts & 2)
        kb->keyEvent(VkControl, 0, Keyboard::KeyUp);
    if (shifts & 4)
        kb->keyEvent(VkMenu, 0, Keyboard::KeyUp);
}

void ToggleNumLock()
{
    Keyboard *kb = keyboard();
    if (!kb)
        return;
    kb->keyEvent(VkNumLock, NumLockScan, Keyboard::ExtendedKey);
    kb->keyEvent(VkNumLock, NumLockScan, Keyboard::ExtendedKey | Keyboard::KeyUp);
}

QString AltNumpadText(const QString &keys)
{
    Keyboard *kb = keyboard();
    QString out;
    for (char32_t ch : keys.toStdU32String()) {
        if (ch < 128) {
            out += QString::fromUcs4(&ch, 1);
            continue;
        }
        const QByteArray oem = kb ? kb->charToOem(QString::fromUcs4(&ch, 1)) : QByteArray();
        const int code = oem.isEmpty() ? '?' : uint8_t(oem.at(0));
        out += QLatin1String("{NUMLOCK}%(");
        for (QChar digit : QString::number(code))
            out += QLatin1String("{NUMPAD") + digit + QLatin1Char('}');
        out += QLatin1String("){NUMLOCK}");
    }
    return out;
}

void SendKeyString(const QString &keys, int16_t wait)
{
    Keyboard *kb = keyboard();
    if (!kb)
        return;

    // Lock keys off first, so that the layout's shift state types what the string says.
    LockKey locks[] = {{VkCapital, "CAPSLOCK"}, {VkScroll, "SCROLLLOCK"}, {VkNumLock, "NUMLOCK"}};
    for (auto &lock : locks) {
        lock.before = kb->keyState(lock.vk) != 0;
        if (lock.before)
            toggleLock(lock);
    }

    const std::u32string s = (kb->typesAnyCharacter() ? keys : AltNumpadText(keys)).toStdU32String();
    std::vector<QString> held;
    bool group = false;
    auto releaseHeld = [&] {
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            ReleaseKey(*it);
        held.clear();
    };

    size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == U'+' || c == U'^' || c == U'%') {
            const QString name = c == U'+' ? QStringLiteral("SHIFT")
                               : c == U'^' ? QStringLiteral("CONTROL")
                                           : QStringLiteral("ALT");
            PressKey(name);
            held.push_back(name);
            ++i;
            continue;
        }
        if (c == U'(') {
            group = true;
            ++i;
            continue;
        }
        if (c == U')') {
            group = false;
            releaseHeld();
            ++i;
            continue;
        }
        if (c == U'~') {
            pressAndRelease(QStringLiteral("ENTER"));
            ++i;
        } else if (c == U'{') {
            // The name ends before the last "}" that precedes the first "{" after a "}":
            // "{}}" names "}", "{{}" names "{", and "{ENTER}x{TAB}" starts with ENTER.
            const size_t close = s.find(U'}', i + 1);
            if (close == std::u32string::npos)
                break;
            const size_t nextOpen = s.find(U'{', close + 1);
            const size_t end = nextOpen == std::u32string::npos ? s.rfind(U'}') : s.rfind(U'}', nextOpen - 1);
            QString name = QString::fromStdU32String(s.substr(i + 1, end - i - 1));
            int count = 1;
            const qsizetype blank = name.indexOf(QLatin1Char(' '));
            if (blank >= 0) {
                const auto n = readCount(name.mid(blank + 1));
                if (!n || *n == 0)
                    break;
                count = *n;
                name.truncate(blank);
            }
            if (const int code = KeyCode(name)) {
                for (int n = 0; n < count; ++n) {
                    if (code == VkNumLock)
                        ToggleNumLock();
                    else
                        pressAndRelease(name);
                    for (auto &lock : locks)
                        if (lock.vk == code)
                            lock.toggled = !lock.toggled;
                }
            } else {
                const std::u32string chars = name.toStdU32String();
                for (int n = 0; n < count; ++n)
                    for (char32_t ch : chars)
                        typeCharacter(*kb, ch);
            }
            i = end + 1;
        } else {
            typeCharacter(*kb, c);
            ++i;
        }
        if (!group)
            releaseHeld();
    }
    releaseHeld();

    // Every lock key ends as it was before the call, whatever the string did to it.
    for (const auto &lock : locks)
        if (lock.before != lock.toggled)
            toggleLock(lock);

    if (wait != 0)
        Wait(AfterStringWait);
}

}  // namespace tansy::paste
