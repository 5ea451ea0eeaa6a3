/*
 * Picks out the phone, web and e-mail lines of a clip's text. cutLines splits it into at most
 * eleven pieces; each piece is trimmed of spaces and tested against all three rules on its own, so
 * one piece may fill more than one field and a later match overwrites an earlier one. The web line
 * carries SingleLineMark when the text had no break, and webAddressOf takes it off again.
 */
#include "paste/DetectContent.h"

#include <QStringList>

namespace tansy::paste {

namespace {

constexpr int MaxLines = 10;
constexpr int MaxPhoneLength = 60;

// Only length and character set are checked: "(555) 123-4567" passes, and so does "555 1234".
bool isPhone(const QString &piece)
{
    if (piece.isEmpty() || piece.size() > MaxPhoneLength)
        return false;
    for (QChar c : piece) {
        if (!QStringView(u"1234567890() -,?*#").contains(c))
            return false;
    }
    return true;
}

bool isWeb(const QString &piece)
{
    const QString lower = piece.toLower();
    return lower.startsWith(u"https://") || lower.startsWith(u"http://") ||
           lower.startsWith(u"www.");
}

bool isEmail(const QString &piece)
{
    return piece.contains(u'@') && !piece.contains(u' ');
}

}  // namespace

QString trimBlanks(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.mid(from, to - from);
}

// "a\r\nb" gives ["a", "b"] with hasBreak true; "a\n" gives ["a", ""]; an empty text gives [""].
QStringList cutLines(const QString &text, int maxLines, bool &hasBreak)
{
    QStringList out;
    hasBreak = false;
    qsizetype start = 0;
    while (out.size() < maxLines) {
        qsizetype i = start;
        // A lone carriage return also ends a line here, and a carriage return followed by a line
        // feed counts as one break.
        while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        if (i >= text.size())
            break;
        hasBreak = true;
        out << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line of a short text, or everything after the last break counted.
    if (start < text.size() || out.size() < maxLines)
        out << text.mid(start);
    return out;
}

Detected DetectContent(const QString &text)
{
    Detected d;
    bool hasBreak = false;
    for (const QString &raw : cutLines(text, MaxLines, hasBreak)) {
        const QString piece = trimBlanks(raw);
        if (isPhone(piece))
            d.DetectedPhone = piece;
        if (isWeb(piece))
            d.DetectedWebLine = hasBreak ? piece : piece + SingleLineMark;
        if (isEmail(piece))
            d.DetectedEmail = piece;
    }
    return d;
}

QString webAddressOf(const QString &detectedWebLine)
{
    if (detectedWebLine.endsWith(SingleLineMark))
        return detectedWebLine.chopped(1);
    return detectedWebLine;
}

}  // namespace tansy::paste
