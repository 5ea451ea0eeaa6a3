/*
 * Answers help requests from a single ordered table. helpMessage walks kHelpTable from the top and
 * returns the first entry whose key list contains the request's key, whose index range covers its
 * index, and whose condition holds for the given HelpFacts. Order therefore decides between
 * entries, and entries sharing a key are told apart by index range or by When. The final entry has
 * the empty key list and matches only requests with the empty key, so an unknown key gets no
 * answer. The remaining functions return fixed messages for the editor wait, the delete area and
 * the start.
 */
#include "mainwindow/HelpTexts.h"

#include "mainwindow/HelpPages.h"

#include <QStringList>

namespace tansy::mainwindow {

namespace {

// The indexes an entry answers for.
struct IndexRange {
    // Both bounds are inclusive: an entry answers index i when first <= i <= last.
    int first, last;
};
// Any index from 0 up to 1 << 30 falls inside, which covers every row and button number sent; a
// negative index falls outside.
constexpr IndexRange AnyIndex{0, 1 << 30};
// A range of one index: only(7) answers index 7 and nothing else.
constexpr IndexRange only(int index) { return {index, index}; }

// Which state of the control an entry answers for.
enum class When { Always, RowWithClip, EmptyRow, AlphabeticOrder, StaticOrder };

// One row of the help table; its strings are static literals, converted afresh on every lookup.
struct Entry {
    // hasKey splits this on blanks. The empty string is the key list of the final catch entry.
    const char *keys;   // one or more keys, separated by blanks
    IndexRange indexes;
    When when;
    const char *title;
    // Read as UTF-8 when an answer is built.
    const char *text;   // "\n\n" between paragraphs, "\n" between lines
};

// The page a user can open by hand, named in the "Help" button's text.
constexpr const char *ManualPagePlaceholder = "%MANUAL%";

// Searched from the top, and the first match wins. Two entries with the same key, an overlapping
// index range and the same When would leave the later one unreachable. This is why "az" and the
// row keys come as pairs with complementary conditions, and why "tools", "libchange", "cbcp",
// "hist" and "mainmenu" have one entry per index.
const Entry kHelpTable[] = {
    // The rows.
    {"clipframe p4frame palframe libframe", AnyIndex, When::RowWithClip, "Clip",
     "Click to paste.\nRight click to rename or edit.\nDrag to move to other columns or delete.\n"
     "Right drag to copy to other columns.\nCtrl+mouse move to select\nAlt+mouse move to deselect."},
    {"clipframe", AnyIndex, When::EmptyRow, "Clipboard Area",
     "Clips appear here whenever you cut or copy.\n\nWhen the clipboard is full (30 clips), the next clip causes the "
     "clipboard to scroll with the new clip being added at the end and the first clip being discarded."},
    {"p4frame palframe libframe", AnyIndex, When::EmptyRow, "Clip Storage",
     "Drag clips from clipboard or other group area to store them here.\n\nRight click to create clip."},
    {"histframe", AnyIndex, When::RowWithClip, "Clip", "Click to paste\n\nDrag to Clipboard column to retrieve for filing."},
    {"histframe", AnyIndex, When::EmptyRow, "", ""},

    // The column headers and the history panel.
    {"headers", AnyIndex, When::Always, "Group Name",
     "Click to display this column only.\n\nRight click for menu.\n\nDrag to see other column options."},
    {"allclips", AnyIndex, When::Always, "Clipboard Header",
     "Click to display the clipboard only.\n\nRight click for menu.\n\nDrag to see other clipboard options."},
    {"allhists", AnyIndex, When::Always, "Windows Clipboard History",
     "Clips from the Windows clipboard history can be restored by dragging them individually back to the Tansy "
     "Clipboard column.\n\nDrag this header to the trash area to delete all history clips."},
    {"histbtn", AnyIndex, When::Always, "Windows Clipboard History",
     "Displays the last 300 clips which have been copied to the Windows clipboard.\n\nYou can retrieve clips which "
     "have scrolled off the 30 clip clipboard here."},
    {"hidehist", AnyIndex, When::Always, "Hide Windows Clipboard History", "Returns you to group displays."},
    {"wincb", AnyIndex, When::Always, "Clear Windows Clipboard",
     "Empties the Windows system clipboard.\n\nTo clear the Tansy clipboard, drag the clipboard header to the trash "
     "area."},
    {"mask", AnyIndex, When::Always, "Pasting Key",
     "For pasting with the keyboard - You must choose a function key in options first \n\nIf you don't use keyboard "
     "pasting, you can hide these by clicking on one."},
    {"mover", AnyIndex, When::Always, "Move Group", "To display this group in another column:\n\nDrag to the desired column header."},

    // The control panel of a group column.
    {"tools", only(0), When::Always, "lll", "Select Group\n\nFrom recently used groups across all libraries."},
    {"tools", only(1), When::Always, "llllll", "Select Group\n\nFrom this library."},
    {"tools", only(2), When::Always, "O", "Select next unused group in this library."},
    {"tools", only(3), When::Always, "Rename",
     "Name or rename this group.\n\nThere are also highlighting options for the column header above the button."},
    {"tools", only(7), When::Always, "<>",
     "Next or Previous\n\nLeft click - next group in this library.\n\nRight click - previous group in this library."},
    {"az", AnyIndex, When::AlphabeticOrder, "Static",
     "Display clips in original positions.\n\nYou can arrange clip positions by dragging."},
    {"az", AnyIndex, When::StaticOrder, "A to Z", "Display clips in alphabetic order."},
    {"shoclip", AnyIndex, When::Always, "Show Clipboard", "Displays the clipboard in this column."},
    {"dellib", AnyIndex, When::Always, "Library Name", "Drag to delete library."},
    {"namelibbtn", AnyIndex, When::Always, "Rename", "Name or re-name this library."},
    {"libchange", only(0), When::Always, "llllll",
     "Select Library for left column.\n\nThe last group used from the chosen library in this column is automatically "
     "displayed."},
    {"libchange", only(1), When::Always, "llllll",
     "Select Library for centre column.\n\nThe last group used from the chosen library in this column is "
     "automatically displayed."},
    {"libchange", only(2), When::Always, "llllll",
     "Select Library for right column.\n\nThe last group used from the chosen library in this column is "
     "automatically displayed."},
    {"libchange", only(3), When::Always, "llllll",
     "Select Library for all three columns.\n\nGroups 1, 2 and 3 from the chosen library are automatically "
     "displayed."},
    {"libchange", only(4), When::Always, "<>",
     "Left click - next library.\n\nRight click - previous library.\n\nGroups 1, 2 and 3 are automatically "
     "displayed."},

    // The Clipboard column's own buttons.
    {"cbcp", only(0), When::Always, "Hide Clipboard", "Displays a third group in this column instead of the clipboard."},
    {"cbcp", only(1), When::Always, "Clipboard and Viewer Only",
     "Changes to a small window that shows only the clipboard and the viewer."},

    // The set panel.
    {"favbtn", AnyIndex, When::Always, "Favorite Sets",
     "A set is the three groups displayed in the left, right and centre columns.\n\nUse this button to add or remove "
     "the currently displayed set to or from favorite sets that you can cycle through using the favorites button "
     "below it."},
    {"favchange", AnyIndex, When::Always, "Favorite Sets",
     "Selects the last used favorite set if a favorite set is not displayed.\n\nIf a favorite set is displayed, Left "
     "click selects next and right click selects previous."},
    {"hist", only(0), When::Always, "Back", "Go back through history of selected sets."},
    {"hist", only(1), When::Always, "Forward", "Go forward through history of selected sets."},

    // The option strip.
    {"order", AnyIndex, When::Always, "Clipboard Order",
     "Choose whether you want the latest clip to appear at the end of the clipboard or at the beginning. "},
    {"deloption", AnyIndex, When::Always, "Require Delete Confirmation",
     "On - Off switch for delete confirmations.\n\nUnchecking this option allows you to delete clips and groups "
     "without a confirmation. Delete confirmation is always required to delete an entire library."},
    {"stripoption", AnyIndex, When::Always, "Show Text Stripping Buttons",
     "Determines whether the Txt buttons, which paste a clip's plain text only, appear over clips that hold text."},
    {"ffoption", AnyIndex, When::Always, "Show FF Buttons",
     "Determines whether the FF buttons, which fill a field of a form and move to the next one, appear over clips "
     "that hold text."},
    {"dialbuttons", AnyIndex, When::Always, "Show Dial Buttons",
     "Determines whether the Dial buttons appear over clips that hold a phone number."},
    {"emailbuttons", AnyIndex, When::Always, "Show Email Buttons",
     "Determines whether the Eml buttons appear over clips that hold an e-mail address."},
    {"runopenbuttons", AnyIndex, When::Always, "Show Run/Open Buttons",
     "Determines whether the Run and Open buttons appear over clips that hold the path of a program, a file or a "
     "folder."},
    {"netbuttons", AnyIndex, When::Always, "Show Net Buttons",
     "Determines whether the Net buttons appear over clips that hold a web address."},

    // The action buttons over a row.
    {"stripbutton", AnyIndex, When::Always, "Txt",
     "Clicking this button will paste only the plain text from the clip, discarding any font information or "
     "embedded graphics.\n\nYou can turn these on or off in the option panel above."},
    {"ff", AnyIndex, When::Always, "FF",
     "Form Filling Button - Use this button if you are filling a form. It overwrites any existing text in the field "
     "and moves the cursor to the next field. To get best use of FF buttons, select \"Display this column only\" by "
     "clicking the column header."},
    {"dialbutton", AnyIndex, When::Always, "Dial",
     "Lift the handset and click to call this number.\n\nDialling via a calling card is also supported. Click the "
     "help button in the panel above to find out how to set it up."},
    {"webbutton", AnyIndex, When::Always, "Net",
     "Opens a browser window with this web site in it.\n\nTo get multiple email, website and dial buttons in a single "
     "clip, each must be on a separate line within the first 10 lines of the clip."},
    {"emailbutton", AnyIndex, When::Always, "Eml",
     "Starts a new email to this address.\n\nTo get multiple email, website and dial buttons in a single clip, each "
     "must be on a separate line within the first 10 lines of the clip."},
    {"runbutton", AnyIndex, When::Always, "Run", "Runs the program."},
    {"openbutton", AnyIndex, When::Always, "Open", "Opens the file or folder."},

    // Capture and paste mode.
    {"capturebtn", AnyIndex, When::Always, "Clip Capture On / Off",
     "Turns clip capture on or off.\n\nYou can turn clip capturing off and still paste existing clips."},
    {"rf", AnyIndex, When::Always, "Clip Capture Off", "Click to turn capturing back on."},
    {"frown", AnyIndex, When::Always, "Indirect Paste Mode",
     "Indirect paste mode is selected in options.\nClips are sent to the clipboard without actually pasting them.\n\n"
     "Click for Direct Paste Mode."},

    // The help panel itself.
    {"helplabel", AnyIndex, When::Always, "Help and Minimize",
     "Shows help for the item the mouse is over.\n\nClick help panel to minimize clipboard.\n\nMagnifier users - Hold "
     "down the Ctrl key to freeze help while you move the mouse here."},

    // The main button panel in the viewer.
    {"mainmenu", only(0), When::Always, "Options", "User Options."},
    {"mainmenu", {1, 4}, When::Always, "Favorite Programs",
     "Click to start program.\nDrag clip here to edit in program.\n\nYou can set up which programs these buttons "
     "start from the main options window."},
    {"mainmenu", only(5), When::Always, "Find Groups",
     "Finds text in group names.\n\nDo not move the mouse while searching - It will jump to the found group or clip."},
    {"mainmenu", only(6), When::Always, "About", "Shows the version of Tansy Clips."},
    {"mainmenu", only(7), When::Always, "Find Clips",
     "Finds text in clip names.\n\nDo not move the mouse while searching - It will jump to the found group or clip."},
    {"mainmenu", only(8), When::Always, "Help", "Displays the help files.\n\nTo open the help files manually, open %MANUAL% in your web browser."},
    {"mainmenu", only(10), When::Always, "Find Text",
     "Finds text in text clips.\n\nDo not move the mouse while searching - It will jump to the found group or clip."},
    {"sessionstart", AnyIndex, When::Always, "Start with the Desktop Session",
     "Starts Tansy Clips each time you log in to your desktop."},
    {"ontop", AnyIndex, When::Always, "On Top", "Keeps this window in front of other windows while it shows one column."},

    // Labels and backgrounds that explain nothing: the panel is emptied.
    {"", AnyIndex, When::Always, "", ""},
};

// Looks for an exact match in the blank-separated list: "p4frame palframe libframe" matches
// "palframe" but not "frame" or "palframe2".
bool hasKey(const char *keys, const QString &key)
{
    // With SkipEmptyParts an empty list yields no parts, so the empty key matches only through the
    // second test. That test also requires the entry's keys to be empty, so the empty key never
    // matches an entry with real keys.
    return QString::fromLatin1(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(key) ||
           (key.isEmpty() && keys[0] == '\0');
}

// Maps an entry's condition onto the request's facts. RowWithClip and EmptyRow are complements, as
// are AlphabeticOrder and StaticOrder, so for any facts exactly one of each pair applies.
bool applies(When when, const HelpFacts &facts)
{
    switch (when) {
    case When::Always: return true;
    case When::RowWithClip: return facts.rowHoldsClip;
    case When::EmptyRow: return !facts.rowHoldsClip;
    case When::AlphabeticOrder: return facts.alphabeticOrder;
    case When::StaticOrder: return !facts.alphabeticOrder;
    }
    // Reached only for a value outside the enumeration; such an entry never applies.
    return false;
}

}  // namespace

std::optional<HelpMessage> helpMessage(const HelpRequest &request, const HelpFacts &facts)
{
    // Traced: {"clipframe", 4} with rowHoldsClip true stops at the first entry, "Clip". With
    // rowHoldsClip false that entry fails its condition, and the walk stops at "Clipboard Area".
    // For {"az", 1}, alphabeticOrder true gives "Static" and false gives "A to Z".
    for (const Entry &e : kHelpTable) {
        // A request such as {"tools", 5} matches none of the tools entries (0 to 3 and 7) and
        // falls through to nullopt, since the catch entry takes only the empty key.
        if (!hasKey(e.keys, request.key) || request.index < e.indexes.first || request.index > e.indexes.last || !applies(e.when, facts))
            continue;
        QString text = QString::fromUtf8(e.text);
        // The placeholder is replaced with the path of page 1 on every answer, so the Help
        // button's text names the file itself. Texts without the placeholder are left as they are.
        text.replace(QLatin1String(ManualPagePlaceholder), helpPagePath(1));
        return HelpMessage{QString::fromUtf8(e.title), text};
    }
    // Reached for an unknown key, an index no entry covers, or a key whose entries all fail their
    // conditions.
    return std::nullopt;
}

HelpMessage graphicEditorWaitsMessage()
{
    // Fixed text, the same whatever request asked for it.
    return {QStringLiteral("Adding graphic to image editor"),
            QStringLiteral("Click on a graphic clip to add it to the image editor.\n\nClick here to cancel.")};
}

// The text is empty, so the panel shows only the title while the delete area covers it.
HelpMessage deleteAreaMessage() { return {QStringLiteral("Quick Help"), QString()}; }

HelpMessage startMessage()
{
    // Shown by the panel's constructor, before any request has been made.
    return {QStringLiteral("Tansy Clips"),
            QStringLiteral("Point the mouse at any part of this window and an explanation will be displayed here.")};
}

}  // namespace tansy::mainwindow
