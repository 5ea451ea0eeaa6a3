// The keystroke sender: types keystroke strings into whatever window has the keyboard focus.
//
// A keystroke string is read left to right: "+", "^" and "%" hold Shift, Ctrl and Alt for the
// next key or group; "(" ... ")" is a group that keeps those modifiers held; "~" is Enter;
// "{NAME}" is a named key ("{NAME count}" repeats it), and a name that is not a key is typed
// character by character; any other character is typed with the shift state the layout needs.
#pragma once

#include <QString>
#include <cstdint>

namespace tansy::paste {

// Types the string. A non-zero wait (callers pass -1) lets events run for 20 ms afterwards.
// Errors are not reported: keys the layout cannot produce are skipped, a malformed brace ends
// the string early; modifiers are always released and lock keys left as they were.
void SendKeyString(const QString &keys, int16_t wait);

// One key down or up, by modifier name ("SHIFT", "CONTROL", "ALT"), key-table name, or the
// first character of name.
void PressKey(const QString &name);
void ReleaseKey(const QString &name);

// The virtual-key code of a key-table name (any case); 0 for a name not in the table.
int KeyCode(const QString &name);

// Presses and releases Num Lock.
void ToggleNumLock();

// Replaces every character outside ASCII by Alt plus its OEM code on the number pad, with Num
// Lock switched on around it: "{NUMLOCK}%({NUMPAD1}{NUMPAD3}{NUMPAD0}){NUMLOCK}".
QString AltNumpadText(const QString &keys);

// The longest repeat count of "{NAME count}"; larger counts are cut to it.
constexpr int MaxKeyCount = 32767;

}  // namespace tansy::paste
