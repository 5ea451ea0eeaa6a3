/*
 * Picks the keystroke to send for a paste. The target window's class names are matched, ignoring
 * case, against a fixed table of terminal emulators. A match chooses between Ctrl+Shift+V and
 * Shift+Insert with PRIMARY, and no match falls back to the user's paste method.
 */
#include "paste/PasteKeystroke.h"

#include <iterator>

namespace tansy::paste {

namespace {

struct Terminal {
    const char *name;     // an instance or class name of its windows, lower case
    bool pastesPrimary;   // no Ctrl+Shift+V: Shift+Insert with PRIMARY
};

constexpr Terminal Terminals[] = {
    {"xterm", true},
    {"uxterm", true},
    {"urxvt", true},
    {"rxvt", true},
    {"rxvt-unicode", true},
    {"gnome-terminal", false},
    {"gnome-terminal-server", false},
    {"kgx", false},   // GNOME Console
    {"konsole", false},
    {"xfce4-terminal", false},
    {"lxterminal", false},
    {"qterminal", false},
    {"mate-terminal", false},
    {"terminator", false},
    {"tilix", false},
    {"alacritty", false},
    {"kitty", false},
    {"st", false},
    {"st-256color", false},
    {"wezterm", false},
    {"org.wezfurlong.wezterm", false},
    {"terminology", false},
    {"sakura", false},
    {"guake", false},
    {"tilda", false},
    {"foot", false},
};

// The outer loop runs over the window's names, so the first of its names found in the table
// decides. For example, {"Navigator", "firefox"} matches nothing and gives null.
const Terminal *terminalOf(const QStringList &windowClass)
{
    for (const QString &name : windowClass)
        for (const Terminal &t : Terminals)
            if (name.compare(QLatin1StringView(t.name), Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

}  // namespace

PasteKeystroke pasteKeystrokeFor(const QStringList &windowClass, int pasteMethod)
{
    // Only terminals marked pastesPrimary get viaPrimary set; every other terminal gets
    // Ctrl+Shift+V.
    if (const Terminal *t = terminalOf(windowClass))
        return t->pastesPrimary ? PasteKeystroke{QStringLiteral("+{INSERT}"), true} : PasteKeystroke{QStringLiteral("^+(v)"), false};
    // Only method 1 gives Shift+Insert; 0 and any other value give Ctrl+V.
    return {pasteMethod == 1 ? QStringLiteral("+{INSERT}") : QStringLiteral("^(v)"), false};
}

}  // namespace tansy::paste
