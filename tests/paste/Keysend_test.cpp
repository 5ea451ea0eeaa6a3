#include "paste/Keysend.h"
#include "platform/fake/FakePlatform.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace tansy;
using namespace tansy::paste;
using platform::Keyboard;
using Event = platform::fake::FakeKeyboard::Event;
using Events = std::vector<Event>;

namespace {

enum : uint8_t {
    Tab = 9, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, Caps = 20, End = 35, Ins = 45,
    NumLock = 144, Scroll = 145, Oem3 = 0xC0, Oem4 = 0xDB, Oem6 = 0xDD, OemPlus = 0xBB,
};
constexpr uint32_t Ext = Keyboard::ExtendedKey;
constexpr uint32_t Up = Keyboard::KeyUp;

// The fake layout's made-up scan code of an unshifted key.
uint8_t scanOf(uint8_t vk) { return uint8_t((vk * 7) % 0x80 + 1); }

Events down(uint8_t modifier) { return {{modifier, 0, 0}}; }
Events up(uint8_t modifier) { return {{modifier, 0, Up}}; }
// A key without shift bits; keys that produce no character carry the extended-key flag.
Events tap(int vk, uint32_t ext = 0) { return {{uint8_t(vk), scanOf(uint8_t(vk)), ext}, {uint8_t(vk), scanOf(uint8_t(vk)), ext | Up}}; }
Events key(char letter) { return tap(uint8_t(QChar(letter).toUpper().unicode())); }
// A character that needs Shift: the whole code has no scan code and no character.
Events shifted(uint8_t vk) { return {{Shift, 0, 0}, {vk, 0, Ext}, {vk, 0, Ext | Up}, {Shift, 0, Up}}; }
Events toggleNum() { return {{NumLock, 69, Ext}, {NumLock, 69, Ext | Up}}; }
Events typed(char32_t ch) { return {{0, 0, 0, ch}}; }

Events seq(std::initializer_list<Events> parts)
{
    Events all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string show(const Events &events)
{
    std::string s;
    for (const auto &e : events) {
        char buf[64];
        if (e.ch)
            std::snprintf(buf, sizeof buf, "[char U+%04X] ", unsigned(e.ch));
        else
            std::snprintf(buf, sizeof buf, "[%u %u %s%s] ", e.vk, e.scan, e.flags & Up ? "up" : "down",
                          e.flags & Ext ? " ext" : "");
        s += buf;
    }
    return s;
}

class KeysendTest : public ::testing::Test {
protected:
    void SetUp() override { fake.install(); }
    Events &events() { return fake.keyboard.events; }
    void expectAllKeysUp()
    {
        for (int vk = 0; vk < 256; ++vk)
            EXPECT_FALSE(fake.keyboard.down[vk]) << "key " << vk << " left down";
    }
    void setLock(int vk, bool on) { fake.keyboard.toggled[vk] = on; }

    platform::fake::FakePlatform fake;
};

struct Case {
    const char *keys;
    Events expected;
    bool direct = false;   // the desktop types any character directly
};

void runTable(const std::vector<Case> &cases, platform::fake::FakePlatform &fake)
{
    for (const auto &c : cases) {
        fake.keyboard = {};
        fake.keyboard.anyCharacter = c.direct;
        SendKeyString(QString::fromUtf8(c.keys), 0);
        EXPECT_EQ(fake.keyboard.events, c.expected)
            << "keys: " << c.keys << "\n  got:      " << show(fake.keyboard.events)
            << "\n  expected: " << show(c.expected);
        for (int vk = 0; vk < 256; ++vk)
            EXPECT_FALSE(fake.keyboard.down[vk]) << "keys: " << c.keys << ": key " << vk << " left down";
    }
}

}  // namespace

TEST_F(KeysendTest, StringsBecomeExactKeyEventSequences)
{
    const std::vector<Case> cases = {
        // paste keystrokes
        {"^(v)", seq({down(Ctrl), key('v'), up(Ctrl)})},
        {"+{INSERT}", seq({down(Shift), tap(Ins, Ext), up(Shift)})},
        // modifiers hold for one key or a group, and are released in reverse order
        {"+{END}x", seq({down(Shift), tap(End, Ext), up(Shift), key('x')})},
        {"%(ab)c", seq({down(Alt), key('a'), key('b'), up(Alt), key('c')})},
        {"^+a", seq({down(Ctrl), down(Shift), key('a'), up(Shift), up(Ctrl)})},
        {"^(+ab)", seq({down(Ctrl), down(Shift), key('a'), key('b'), up(Shift), up(Ctrl)})},
        {"~", tap(Enter)},
        // layout shift state: capitals and shifted punctuation
        {"A", shifted('A')},
        {"a!", seq({key('a'), shifted('1')})},
        // counts
        {"{TAB 3}", seq({tap(Tab), tap(Tab), tap(Tab)})},
        {"{tab 2.6}", seq({tap(Tab), tap(Tab), tap(Tab)})},
        {"{ab 2}", seq({key('a'), key('b'), key('a'), key('b')})},
        {"{TAB -2}x", key('x')},
        // early ends: bad or zero counts, an unclosed brace; nothing after them is sent
        {"{TAB 0}x", {}},
        {"a{TAB x}y", key('a')},
        {"+({TAB 0}y)", seq({down(Shift), up(Shift)})},
        {"x{ab", key('x')},
        {"{TAB nan}x", {}},
        // names that are not keys are typed character by character; braces escape
        {"{abc}", seq({key('a'), key('b'), key('c')})},
        {"{}}", shifted(Oem6)},
        {"{{}", shifted(Oem4)},
        {"{~}{+}", seq({shifted(Oem3), shifted(OemPlus)})},
        {"{ENTER}x{TAB}", seq({tap(Enter), key('x'), tap(Tab)})},
        {"{}", {}},
        // key table
        {"{PRTSC}", tap(42, Ext)},
        {"{PRTSCR}", tap(44, Ext)},
        {"{F16}{numpad7}{bksp}", seq({tap(127, Ext), tap(103), tap(8)})},
        {"{SHIFT}", seq({shifted('S'), shifted('H'), shifted('I'), shifted('F'), shifted('T')})},
        // a character the layout lacks: Alt plus its OEM code on the number pad, Num Lock on
        // around it (the fake's OEM page is Latin-1: e-acute is 233)
        {"\xC3\xA9", seq({toggleNum(), down(Alt), tap(98), tap(99), tap(99), up(Alt), toggleNum()})},
        // a desktop that types any character directly needs no number pad
        {"\xC3\xA9", typed(U'é'), true},
        {"^(\xE2\x82\xAC)\xE4\xB8\xAD", seq({down(Ctrl), typed(U'€'), up(Ctrl), typed(U'中')}), true},
        {"{\xC3\x9F 2}a", seq({typed(U'ß'), typed(U'ß'), key('a')}), true},
        {"\xF0\x9F\x98\x80", typed(U'\U0001F600'), true},
    };
    runTable(cases, fake);
}

// Lock keys are switched off for the string and end as they were before the call, whatever
// the string did to them.
TEST_F(KeysendTest, LockKeysEndAsTheyWere)
{
    struct LockCase {
        const char *keys;
        int vk;
        bool before;
    };
    const LockCase cases[] = {
        {"A", Caps, true},           {"A", Caps, false},          {"{CAPSLOCK}", Caps, true},
        {"{CAPSLOCK}", Caps, false}, {"{capslock 3}", Caps, true}, {"{NUMLOCK}", NumLock, true},
        {"{NUMLOCK}", NumLock, false}, {"\xC3\xA9", NumLock, true}, {"\xC3\xA9", NumLock, false},
        {"{SCROLLLOCK}x", Scroll, true}, {"{SCROLLLOCK 2}", Scroll, false}, {"{TAB 0}", Caps, true},
        {"{CAPSLOCK}{TAB x}", Caps, false},
    };
    for (const auto &c : cases) {
        fake.keyboard = {};
        setLock(c.vk, c.before);
        SendKeyString(QString::fromUtf8(c.keys), 0);
        EXPECT_EQ(fake.keyboard.toggled[c.vk], c.before) << c.keys << " with lock " << c.vk << " " << c.before;
        expectAllKeysUp();
    }
}

TEST_F(KeysendTest, CapsLockOnStillTypesTheLayoutsCapital)
{
    setLock(Caps, true);
    SendKeyString("A", 0);
    EXPECT_EQ(events(), seq({tap(Caps, Ext), shifted('A'), tap(Caps, Ext)})) << show(events());
}

TEST_F(KeysendTest, CapsLockInTheStringIsUndoneAfterwards)
{
    SendKeyString("{CAPSLOCK}a", 0);
    EXPECT_EQ(events(), seq({tap(Caps, Ext), key('a'), tap(Caps, Ext)})) << show(events());
}

TEST_F(KeysendTest, NumLockOnIsSwitchedOffAroundTheNumberPadRoute)
{
    setLock(NumLock, true);
    SendKeyString("\xC3\xA9", 0);
    EXPECT_EQ(events(), seq({toggleNum(), toggleNum(), down(Alt), tap(98), tap(99), tap(99), up(Alt),
                             toggleNum(), toggleNum()}))
        << show(events());
    EXPECT_TRUE(fake.keyboard.toggled[NumLock]);
}

TEST_F(KeysendTest, KeyCodeTable)
{
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"BACKSPACE", 8}, {"bs", 8},        {"BkSp", 8},     {"BREAK", 19},  {"CAPSLOCK", 20},
        {"DELETE", 46},   {"del", 46},      {"DOWN", 40},    {"END", 35},    {"enter", 13},
        {"ESC", 27},      {"HELP", 47},     {"HOME", 36},    {"INS", 45},    {"INSERT", 45},
        {"LEFT", 37},     {"NUMLOCK", 144}, {"PGDN", 34},    {"PGUP", 33},   {"PRTSC", 42},
        {"PRTSCR", 44},   {"RIGHT", 39},    {"SCROLLLOCK", 145}, {"TAB", 9}, {"UP", 38},
        {"F1", 112},      {"f9", 120},      {"F10", 121},    {"F16", 127},   {"NUMPAD0", 96},
        {"numpad9", 105},
        // not in the table
        {"F0", 0},        {"F17", 0},       {"F01", 0},      {"F", 0},       {"F1 ", 0},
        {"NUMPAD10", 0},  {"NUMPAD", 0},    {"SHIFT", 0},    {"CONTROL", 0}, {"ALT", 0},
        {"", 0},          {"ENTER ", 0},    {"a", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyCode(c.name), c.code) << c.name;
}

TEST_F(KeysendTest, AltNumpadTextExpandsOnlyCharactersOutsideAscii)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"a+{TAB}~", "a+{TAB}~"},
        {"x\xC3\xA9y", "x{NUMLOCK}%({NUMPAD2}{NUMPAD3}{NUMPAD3}){NUMLOCK}y"},
        {"\xC2\xA0", "{NUMLOCK}%({NUMPAD1}{NUMPAD6}{NUMPAD0}){NUMLOCK}"},
        // no OEM code: a question mark, as the code page gives
        {"\xE4\xB8\xAD", "{NUMLOCK}%({NUMPAD6}{NUMPAD3}){NUMLOCK}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AltNumpadText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(KeysendTest, PressAndReleaseSingleKeys)
{
    PressKey("SHIFT");
    PressKey("CONTROL");
    PressKey("ALT");
    ReleaseKey("ALT");
    ReleaseKey("CONTROL");
    ReleaseKey("SHIFT");
    EXPECT_EQ(events(), seq({down(Shift), down(Ctrl), down(Alt), up(Alt), up(Ctrl), up(Shift)}));

    events().clear();
    PressKey("%");   // a character, not the Alt prefix
    ReleaseKey("%");
    PressKey("f12");
    ReleaseKey("f12");
    EXPECT_EQ(events(), seq({shifted('5'), tap(123, Ext)})) << show(events());

    // Nothing for an empty name or a character the layout lacks.
    events().clear();
    PressKey("");
    ReleaseKey("");
    PressKey("\xC3\xA9");
    ReleaseKey("\xC3\xA9");
    EXPECT_TRUE(events().empty()) << show(events());
}

TEST_F(KeysendTest, NoKeyboardSendsNothingAndDoesNotCrash)
{
    platform::install({});
    SendKeyString("^(v){TAB 3}", -1);
    PressKey("A");
    ToggleNumLock();
    EXPECT_EQ(AltNumpadText("\xC3\xA9"), "{NUMLOCK}%({NUMPAD6}{NUMPAD3}){NUMLOCK}");
    EXPECT_TRUE(events().empty());
}

TEST_F(KeysendTest, WaitFlagLetsEventsRunAfterTheString)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    SendKeyString("a", 0);
    EXPECT_FALSE(ran);
    SendKeyString("a", -1);
    EXPECT_TRUE(ran);
}

// A stored string with an absurd count must not hold the window for hours or overflow.
TEST_F(KeysendTest, HugeCountsAreCutAndInfiniteOnesEndTheString)
{
    SendKeyString("{x 1e12}", 0);
    EXPECT_EQ(events().size(), size_t(2 * MaxKeyCount));
    events().clear();
    SendKeyString("{x inf}y", 0);
    EXPECT_TRUE(events().empty()) << show(events());
}
