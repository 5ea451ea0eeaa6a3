// The paste keystroke a target window understands. Terminal emulators, recognised by their
// window class from one table, do not paste with Ctrl+V (a terminal reads it as "insert the next
// key literally") and paste PRIMARY, not the clipboard, with Shift+Insert: they get Ctrl+Shift+V,
// or, for those without it (xterm, urxvt), Shift+Insert with the clip's text put on PRIMARY for
// the moment of the paste. Every other window gets the Paste Method the user chose.
#pragma once

#include <QString>
#include <QStringList>

namespace tansy::paste {

struct PasteKeystroke {
    QString keys;              // in the keystroke sender's grammar
    bool viaPrimary = false;   // the clip's text goes on PRIMARY around the keystroke
};

// `windowClass`: the target's class names (any case); `pasteMethod`: 0 Ctrl+V, 1 Shift+Insert.
PasteKeystroke pasteKeystrokeFor(const QStringList &windowClass, int pasteMethod);

}  // namespace tansy::paste
