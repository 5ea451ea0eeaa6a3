// Text clean-up services of the text clip editor: seven pure functions from text to text, one
// per editor button, plus their helpers. Each takes the editor's whole text and returns the
// cleaned text; when anything goes wrong inside one of them, it returns its input unchanged.
//
// Line breaks are CR LF (a lone CR also counts as a break where a function says so); a lone LF
// is an ordinary character. Texts are Unicode: "code" is a character's code point.
#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

namespace tansy::text {

// Called now and then during a long conversion so that window events can run. It is called at
// most every few milliseconds of work, never per character, and never when the work is short.
using LetEventsRun = std::function<void()>;

// A LetEventsRun that processes the pending events of the running Qt application, if any.
LetEventsRun processPendingEvents();

// "HTML": HTML source to readable text. Text without "<" comes back unchanged; so does the whole
// text when a numeric character reference lies outside 0 to 255. A tag or comment left open at
// the end ends the conversion there.
QString StripHtml(const QString &text, const LetEventsRun &letEventsRun = {});

// "Email >": removes every ">" and blank before the first other character of each line.
QString StripQuoteMarks(const QString &text);

// "Spaces": removes blanks at the start of the text and of each line, and makes runs of blanks
// one blank. Blanks at line ends stay.
QString StripSpaces(const QString &text);

// "Paragraph": joins the lines of paragraphs that were broken at a fixed width. With the left
// button a single break after a line of fewer than 35 characters stays (headings, addresses);
// with the right button every single break becomes a blank. Paragraph breaks always stay.
QString JoinLines(const QString &text, Qt::MouseButton button);

// "Blank lines": trims blanks before line breaks, blank lines at both ends, and makes every run
// of blank lines one blank line.
QString StripBlankLines(const QString &text);

// "Cr to CrLf": a CR that is not followed by an LF gets one. A lone LF stays.
QString CrToCrLf(const QString &text);

// "ASCII": keeps the characters below code 127 (control characters, breaks and tabs too).
QString StripNonAscii(const QString &text);

// The text without any blank (code 32).
QString RemoveBlanks(const QString &text);

// The text of an HTML character reference given its name (the part between "&" and ";"):
// a decimal number (with or without "#"), quot, amp, lt, gt, or a Latin-1 entity name of
// HTML 4. For accented letters the case as written decides: a name entirely in lower case
// gives the lower-case letter, any other spelling the capital. Unknown names give the empty
// text. A number outside 0 to 255 gives nothing at all (std::nullopt): an error.
std::optional<QString> DecodeEntity(const QString &name);

}  // namespace tansy::text
