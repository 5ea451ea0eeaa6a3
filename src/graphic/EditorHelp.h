// The drawing editor's hover help: what each control does, shown in the " Help -" frame while
// the pointer rests on it. A control sends a key and a number (which button of a row, the kind
// of an item, crop mode); the answer is a title and two columns of text. Plain data: the
// editor window shows it, tests read it directly.
#pragma once

#include <QString>
#include <optional>

namespace tansy::graphic {

struct EditorHelpText {
    QString title;
    QString left;    // lines separated by line breaks
    QString right;   // may be empty
    bool operator==(const EditorHelpText &) const = default;
};

// The help for a key and number; nullopt for a key the table does not have (the frame is then
// left empty).
std::optional<EditorHelpText> editorHelp(const QString &key, int number);

}  // namespace tansy::graphic
