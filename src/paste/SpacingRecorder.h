// Recording the spacing keys of a bulk paste: each key the user presses becomes part of a
// keystroke string (Keysend.h) and of the text the user sees ("TAB ", "Shift+TAB ", "ENTER ").
//
// A key is recorded from what it types (its character, when it types one) and which key it
// is (a virtual-key code), with the modifiers held. Keys that move the caret or leave a field
// (Tab, Enter, the arrows, Home, End, Page Up/Down, F1 to F12, Delete, Insert, Backspace) are
// recorded by name with their modifiers; a typed character is recorded as itself, with the
// grammar's special characters in braces; a letter with Ctrl or Alt as its upper case.
#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace tansy::paste {

// Shift 1, Ctrl 2, Alt 4 and their sums.
int shiftStateOf(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a Qt key (letters, digits, space, Tab, Enter, the caret keys, F1 to
// F12, Delete, Insert, Backspace, Escape, the modifiers); 0 for any other key.
int virtualKeyOf(int qtKey);

// One recorded key: its part of the keystroke string and of the display.
struct RecordedKey {
    QString keys;
    QString display;
    bool operator==(const RecordedKey &) const = default;
};

// What a key records. `character` is the code of the character it types (0 for none),
// `virtualKey` its key code, `shiftState` the modifiers held, `tab` whether it is the Tab
// key, `keysStillBlank` whether what is recorded so far is blanks at most (a first blank then
// shows as "SPACE "). nullopt: the key records nothing.
std::optional<RecordedKey> recordKey(int character, int virtualKey, int shiftState, bool tab, bool keysStillBlank);

class SpacingRecorder {
public:
    // Recording starts over with no keys.
    void start();
    void stop() { m_recording = false; }
    bool recording() const { return m_recording; }

    // A key pressed (not a repeat): its Qt key, the text it types and the modifiers held.
    // True when it was recorded.
    bool keyPressed(int qtKey, const QString &text, Qt::KeyboardModifiers modifiers);

    const QString &keys() const { return m_keys; }
    const QString &display() const { return m_display; }

private:
    bool m_recording = false;
    QString m_keys, m_display;
};

}  // namespace tansy::paste
