// Content detection: which line of a clip's text is a phone number, a web address or an
// e-mail address, for the action buttons of a hovered row.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace tansy::paste {

// Appended to the web line when the whole text was that one line.
inline constexpr QChar SingleLineMark = QChar(0xFF);

// The lines found; empty when nothing was found. A later matching line replaces an earlier
// one.
struct Detected {
    QString DetectedPhone;
    QString DetectedWebLine;   // with SingleLineMark at the end for a one-line text
    QString DetectedEmail;
};

// The first ten lines of the text are examined one by one; everything after the tenth line
// break, breaks included, is examined as one eleventh piece. Each piece is trimmed of blanks
// at both ends before the checks:
//   phone:  1 to 60 characters, each one of "1234567890() -,?*#";
//   web:    begins (in any case) with "https://", "http://" or "www.";
//   e-mail: contains "@" and no blank.
// A line break is a carriage return (with a line feed right after it) or a lone line feed,
// as the desktop's own text uses.
Detected DetectContent(const QString &text);

// The text cut into pieces at line breaks (as DetectContent reads them): the first `maxLines`
// lines without their breaks, then everything after the last of those breaks, breaks included,
// as one more piece. `hasBreak` tells whether the text held a break at all.
QStringList cutLines(const QString &text, int maxLines, bool &hasBreak);
// The text without blanks at either end (other white space stays).
QString trimBlanks(const QString &s);

// The address the "Net" button opens: the web line without its single-line mark.
QString webAddressOf(const QString &detectedWebLine);

}  // namespace tansy::paste
