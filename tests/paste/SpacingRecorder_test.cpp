/*
 * Checks how SpacingRecorder turns key presses into two strings. The first is keystroke notation,
 * with named keys in braces and Shift, Ctrl and Alt as "+", "^" and "%" prefixes. The second is a
 * readable display of the same keys. A recorder takes presses only between start and stop, and
 * each start begins a new recording.
 */
#include "paste/SpacingRecorder.h"

#include <gtest/gtest.h>

using namespace tansy::paste;

namespace {

// One key press as keyPressed receives it: the key code, the text it types and the modifiers held.
struct Press {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// What a series of key presses records: the keys and the display.
std::pair<QString, QString> record(const std::vector<Press> &presses)
{
    SpacingRecorder r;
    // Needed because presses before start are not recorded.
    r.start();
    for (const Press &p : presses)
        r.keyPressed(p.key, p.text, p.modifiers);
    return {r.keys(), r.display()};
}

// Shared presses; ShiftDown and CtrlDown are modifier keys pressed alone, which record nothing by
// themselves.
const Press Tab{Qt::Key_Tab, "\t"};
const Press Enter{Qt::Key_Return, "\r"};
const Press ShiftDown{Qt::Key_Shift, "", Qt::ShiftModifier};
const Press CtrlDown{Qt::Key_Control, "", Qt::ControlModifier};

}  // namespace

TEST(SpacingRecorder, RecordsKeysAsKeystrokesAndDisplay)
{
    struct Case {
        const char *what;
        std::vector<Press> presses;
        QString keys, display;
    };
    // Shift+Tab arrives as Key_Backtab yet records as "+{TAB}". Ctrl's control character "\x03" is
    // replaced by an upper-case C. "+" and "~" are braced in the keys but plain in the display. A
    // blank shows as SPACE in the display unless it follows a typed letter.
    const Case cases[] = {
        {"Tab", {Tab}, "{TAB}", "TAB "},
        {"Enter Enter", {Enter, Enter}, "{ENTER}{ENTER}", "ENTER ENTER "},
        {"Tab Tab Enter", {Tab, Tab, Enter}, "{TAB}{TAB}{ENTER}", "TAB TAB ENTER "},
        {"Shift+Tab", {ShiftDown, {Qt::Key_Backtab, "", Qt::ShiftModifier}}, "+{TAB}", "Shift+TAB "},
        {"Down", {{Qt::Key_Down, ""}}, "{DOWN}", "DOWN "},
        {"Ctrl+F5", {CtrlDown, {Qt::Key_F5, "", Qt::ControlModifier}}, "^{F5}", "Ctrl+F5 "},
        {"Shift+End, Home", {{Qt::Key_End, "", Qt::ShiftModifier}, {Qt::Key_Home, ""}}, "+{END}{HOME}", "Shift+END HOME "},
        {"Alt+Left, Ctrl+Alt+Right",
         {{Qt::Key_Left, "", Qt::AltModifier}, {Qt::Key_Right, "", Qt::ControlModifier | Qt::AltModifier}},
         "%{LEFT}^%{RIGHT}", "Alt+LEFT Ctrl+Alt+RIGHT "},
        {"Shift+Ctrl+Alt+Up", {{Qt::Key_Up, "", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}}, "+%^{UP}",
         "Shift+Ctrl+Alt+UP "},
        {"Page keys and F12", {{Qt::Key_PageUp, ""}, {Qt::Key_PageDown, ""}, {Qt::Key_F12, ""}}, "{PGUP}{PGDN}{F12}",
         "PGUP PGDN F12 "},
        {"Shift+Enter", {{Qt::Key_Return, "\r", Qt::ShiftModifier}}, "+{ENTER}", "Shift+ENTER "},
        {"letters as typed", {{Qt::Key_A, "a"}, {Qt::Key_B, "B", Qt::ShiftModifier}}, "aB", "aB"},
        {"Ctrl and Alt letters in upper case",
         {{Qt::Key_C, "\x03", Qt::ControlModifier}, {Qt::Key_F, "f", Qt::AltModifier}}, "^C%F", "Ctrl+C Alt+F "},
        {"grammar characters in braces", {{Qt::Key_Plus, "+", Qt::ShiftModifier}, {Qt::Key_AsciiTilde, "~"}}, "{+}{~}", "+~"},
        {"first blank is SPACE", {{Qt::Key_Space, " "}, {Qt::Key_Space, " "}}, "  ", "SPACE SPACE "},
        {"later blank is a blank", {{Qt::Key_X, "x"}, {Qt::Key_Space, " "}}, "x ", "x "},
        {"pound sign", {{Qt::Key_sterling, QString::fromUtf8("£"), Qt::ShiftModifier}}, QString::fromUtf8("£"),
         QString::fromUtf8("£")},
        {"Delete and Backspace by name", {{Qt::Key_Delete, "\x7f"}, {Qt::Key_Backspace, "\b"}}, "{DELETE}{BACKSPACE}",
         "DELETE BACKSPACE "},
        {"modifiers, Escape and other keys record nothing",
         {ShiftDown, CtrlDown, {Qt::Key_Alt, "", Qt::AltModifier}, {Qt::Key_Escape, "\x1b"}, {Qt::Key_Meta, ""},
          {Qt::Key_NumLock, ""}, {Qt::Key_Eacute, QString::fromUtf8("é")}},
         "", ""},
    };
    for (const Case &c : cases) {
        // Each case runs on a new recorder, so no case sees another's keys.
        const auto [keys, display] = record(c.presses);
        EXPECT_EQ(keys, c.keys) << c.what;
        EXPECT_EQ(display, c.display) << c.what;
    }
}

TEST(SpacingRecorder, RecordsOnlyWhileRecordingAndStartsOver)
{
    SpacingRecorder r;
    // keyPressed returns whether the press was recorded: false before start and for a modifier key
    // alone.
    EXPECT_FALSE(r.keyPressed(Qt::Key_Tab, "\t", Qt::NoModifier));
    r.start();
    EXPECT_TRUE(r.keyPressed(Qt::Key_Tab, "\t", Qt::NoModifier));
    EXPECT_FALSE(r.keyPressed(Qt::Key_Shift, "", Qt::ShiftModifier));
    // A second start discards the Tab recorded before it.
    r.start();
    EXPECT_TRUE(r.keyPressed(Qt::Key_Down, "", Qt::NoModifier));
    EXPECT_EQ(r.keys(), "{DOWN}");
    EXPECT_EQ(r.display(), "DOWN ");
    r.stop();
    // After stop, presses are refused and the recording made so far is kept.
    EXPECT_FALSE(r.keyPressed(Qt::Key_Tab, "\t", Qt::NoModifier));
    EXPECT_EQ(r.keys(), "{DOWN}");
}
