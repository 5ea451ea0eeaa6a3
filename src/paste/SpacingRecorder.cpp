/*
 * Records key presses as two strings kept side by side: keys in the keystroke sender's grammar
 * (braces for named keys, and "+", "^" and "%" for Shift, Ctrl and Alt) and a readable display.
 * keyPressed reduces a Qt key event to a character, a virtual-key code from virtualKeyOf and a
 * shift state from shiftStateOf. recordKey then chooses how the key is written. start clears both
 * strings and turns recording on; until it is called, keyPressed records nothing.
 */
#include "paste/SpacingRecorder.h"

namespace tansy::paste {

namespace {

constexpr int VkTab = 9, VkEnter = 13;

// Keys recorded by name, with the modifiers held.
struct NamedKey {
    int vk;
    const char *display;
    const char *keys;
};
constexpr NamedKey NamedKeys[] = {
    {VkTab, "TAB ", "{TAB}"},      {VkEnter, "ENTER ", "{ENTER}"}, {33, "PGUP ", "{PGUP}"},
    {34, "PGDN ", "{PGDN}"},       {35, "END ", "{END}"},          {36, "HOME ", "{HOME}"},
    {37, "LEFT ", "{LEFT}"},       {38, "UP ", "{UP}"},            {39, "RIGHT ", "{RIGHT}"},
    {40, "DOWN ", "{DOWN}"},       {8, "BACKSPACE ", "{BACKSPACE}"}, {45, "INSERT ", "{INSERT}"},
    {46, "DELETE ", "{DELETE}"},
};

// The modifiers in front of the keys and in front of the display, by shift state.
struct ModifierPrefix {
    const char *keys;
    const char *display;
};
// Indexed by shift state: bit 1 is Shift, bit 2 Ctrl and bit 4 Alt, so 3 gives "+^" and
// "Shift+Ctrl+".
constexpr ModifierPrefix ModifierPrefixes[8] = {
    {"", ""},         {"+", "Shift+"},     {"^", "Ctrl+"},     {"+^", "Shift+Ctrl+"},
    {"%", "Alt+"},    {"+%", "Shift+Alt+"}, {"^%", "Ctrl+Alt+"}, {"+%^", "Shift+Ctrl+Alt+"},
};

// Characters that carry meaning in the keystroke grammar are sent braced, so "+" becomes "{+}".
bool grammarCharacter(int c) { return QStringLiteral("%()+[]^{}~").contains(QChar(c)); }

std::optional<RecordedKey> byKeyCode(int vk)
{
    for (const NamedKey &k : NamedKeys)
        if (k.vk == vk)
            return RecordedKey{QString::fromLatin1(k.keys), QString::fromLatin1(k.display)};
    // Codes 112 to 123 become F1 to F12; for example, 115 gives keys "{F4}" and display "F4 ".
    if (vk >= 112 && vk <= 123) {
        const QString name = QStringLiteral("F%1").arg(vk - 111);
        return RecordedKey{"{" + name + "}", name + " "};
    }
    // Letters, digits and the space bar: the key's own character.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == ' ')
        return RecordedKey{QString(QChar(vk)), QString(QChar(vk)) + " "};
    return std::nullopt;
}

}  // namespace

int shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int virtualKeyOf(int qtKey)
{
    // Qt's codes for these keys equal their ASCII codes, which byKeyCode expects.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
        qtKey == Qt::Key_Space)
        return qtKey;   // the same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab; it is recorded as Tab, and the held Shift adds "+".
    case Qt::Key_Backtab: return VkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkEnter;
    case Qt::Key_Backspace: return 8;
    // Escape has no NamedKeys entry, so byKeyCode gives none and Escape is not recorded.
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Unknown keys map to 0, which byKeyCode rejects.
    default: return 0;
    }
}

std::optional<RecordedKey> recordKey(int character, int virtualKey, int shiftState, bool tab, bool keysStillBlank)
{
    // A modifier is skipped only when it produced no character.
    if (character == 0 && (virtualKey == 16 || virtualKey == 17 || virtualKey == 18))
        return std::nullopt;   // a modifier alone
    std::optional<RecordedKey> key;
    bool modifiersApply = true;
    // The order of the checks matters. Tab is tested before the text, and grammar characters
    // before printable ones. A typed "+" therefore becomes "{+}" without a "+" for the Shift that
    // produced it.
    if (tab) {
        key = byKeyCode(VkTab);
    } else if (grammarCharacter(character)) {
        key = RecordedKey{"{" + QString(QChar(character)) + "}", QString(QChar(character))};
        modifiersApply = false;
    } else if (character == VkEnter) {
        key = byKeyCode(VkEnter);
    } else if ((character >= 32 && character <= 126) || character == 163) {
        const QString c(QChar{char16_t(character)});
        // A space shows as "SPACE " only while everything recorded so far is blank, so leading
        // spaces stay visible; later spaces show as " ".
        key = RecordedKey{c, character == ' ' && keysStillBlank ? QStringLiteral("SPACE ") : c};
        modifiersApply = false;
    } else {
        key = byKeyCode(virtualKey);
    }
    if (key && modifiersApply) {
        // The mask keeps the index within the table's 8 entries.
        const ModifierPrefix &prefix = ModifierPrefixes[shiftState & 7];
        key->keys.prepend(QString::fromLatin1(prefix.keys));
        key->display.prepend(QString::fromLatin1(prefix.display));
    }
    return key;
}

void SpacingRecorder::start()
{
    m_recording = true;
    m_keys.clear();
    m_display.clear();
}

bool SpacingRecorder::keyPressed(int qtKey, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (!m_recording)
        return false;
    const int shift = shiftStateOf(modifiers);
    // With Ctrl or Alt held a key is recorded as the key it is, not as what it types.
    const int character = text.size() == 1 && !(shift & 6) ? text.at(0).unicode() : 0;
    const bool tab = qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab;
    // True also when nothing has been recorded yet.
    const bool blank = std::all_of(m_keys.begin(), m_keys.end(), [](QChar c) { return c == ' '; });
    const std::optional<RecordedKey> key = recordKey(character, virtualKeyOf(qtKey), shift, tab, blank);
    // False tells the caller the key was not recorded.
    if (!key)
        return false;
    m_keys += key->keys;
    m_display += key->display;
    return true;
}

}  // namespace tansy::paste
