// Every text the main window uses to explain itself, kept in one place: the help table of the
// help panel (a title and a text for each request a control sends) and the welcome window's
// texts. (The popup tips are the option unit's, OptionEffects.)
//
// A text's paragraphs are separated by one empty line; lines within a paragraph by a single
// line break.
#pragma once

#include <QString>
#include <optional>

namespace tansy::mainwindow {

// What a control asks the help panel for: a key word naming the kind of control, and an index
// (a row number, a button number or 0).
struct HelpRequest {
    QString key;
    int index = 0;
    bool operator==(const HelpRequest &) const = default;
};

// What a request's answer depends on besides its key and index.
struct HelpFacts {
    bool rowHoldsClip = false;      // the row asked about shows a clip
    bool alphabeticOrder = false;   // the group at the position asked about is in A to Z order
};

struct HelpMessage {
    QString title;
    QString text;
    bool operator==(const HelpMessage &) const = default;
};

// The help table. No answer for a key the table does not know (the panel then keeps its text).
std::optional<HelpMessage> helpMessage(const HelpRequest &request, const HelpFacts &facts);

// Shown for every request while the drawing editor waits for a clip to add.
HelpMessage graphicEditorWaitsMessage();
// Shown while the delete area stands over the help panel.
HelpMessage deleteAreaMessage();
// The panel's text before the pointer has asked for anything.
HelpMessage startMessage();

// The welcome window.
namespace welcome {
inline constexpr const char *Heading = "Welcome";
inline constexpr const char *HelpPanel =
    "There is a permanent help panel in the lower right corner of the main window. Just point the mouse to each "
    "item and an explanation will be displayed.";
inline constexpr const char *ColumnMenus =
    "Each column has a button control panel. Until you are familiar with them, all their functions are duplicated "
    "in a text menu which is accessed by right clicking on the column title.";
inline constexpr const char *GettingStarted =
    "When you close this, the main help file will open. Please read the \"Getting Started\" section. It's quite "
    "short and will save you lots of time getting familiar with the program.";
inline constexpr const char *DontShowAgain = "Don't show this again";
inline constexpr const char *Close = "Close";
}  // namespace welcome

}  // namespace tansy::mainwindow
