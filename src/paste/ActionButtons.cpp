/*
 * Works out which action buttons a hovered row gets and where they go, in twips.
 * placeActionButtons is the core. It places "FF" and "Txt" first. Then either the text looks like
 * a path and it places one "Run" or "Open" beside the row's text and returns, or it runs
 * DetectContent and places "Dial", "Net" and "Eml" from what was found. looksLikePath, firstLine
 * and Wrappable feed that decision and the viewer, and switchesFromSettings turns the stored
 * settings into the check-box switches.
 */
#include "paste/ActionButtons.h"

#include "startup/Settings.h"

#include <algorithm>

namespace tansy::paste {

QString buttonCaption(ActionButton b)
{
    switch (b) {
    case ActionButton::FF: return QStringLiteral("FF");
    case ActionButton::Txt: return QStringLiteral("Txt");
    case ActionButton::Run: return QStringLiteral("Run");
    case ActionButton::Open: return QStringLiteral("Open");
    case ActionButton::Dial: return QStringLiteral("Dial");
    case ActionButton::Net: return QStringLiteral("Net");
    case ActionButton::Eml: return QStringLiteral("Eml");
    }
    // A value outside the enumerators gets an empty caption.
    return {};
}

ButtonSwitches switchesFromSettings()
{
    const Settings &s = settings();
    ButtonSwitches w;
    // Any nonzero stored value counts as switched on.
    w.txt = s.TxtButtons != 0;
    w.ff = s.FFButtons != 0;
    w.dial = s.DialButtons != 0;
    w.net = s.NetButtons != 0;
    w.email = s.EmailButtons != 0;
    w.runOpen = s.RunOpenButtons != 0;
    return w;
}

QString Wrappable(const QString &address)
{
    QString out;
    out.reserve(address.size() * 2);
    // For example, "abc" becomes "a b c", so the output is at most twice as long as the input less
    // one character.
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (i > 0)
            out += u' ';
        out += address[i];
    }
    return out;
}

bool looksLikePath(const QString &text)
{
    // mid(1, 2) tests the second and third characters, so "C:\x" and "\\server" match, but a text
    // of one character never matches here.
    if (text.mid(1, 2) == QStringLiteral(":\\") || text.startsWith(QStringLiteral("\\\\")))
        return true;
    // The search starts at index 1 so the leading "%" doesn't count: "%TEMP%\x" matches, "%x"
    // doesn't.
    if (text.startsWith(u'%') && text.indexOf(u'%', 1) > 0)
        return true;
    return text.size() >= 2 && text[0] == u'/' && text[1] != u'/' && text[1] != u'*' &&
           text[1] != u' ';
}

QString firstLine(const QString &text)
{
    qsizetype end = 0;
    // Stops at either CR or LF, so both Windows and Unix line ends end the first line.
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end).trimmed();
}

ButtonPlacement placeActionButtons(const ButtonInput &in)
{
    ButtonPlacement out;
    const int top = in.panelTop + in.rowTop;
    // Each right edge steps left by ButtonWidth per button already placed: with rowRight 5000, the
    // first button spans 4630 to 5030 and the second 4230 to 4630.
    auto place = [&](ActionButton b) {
        const int width = (b == ActionButton::Run || b == ActionButton::Open) ? RunOpenWidth
                                                                               : ButtonWidth;
        const int right = in.rowRight + ButtonOverhang -
                          ButtonWidth * static_cast<int>(out.buttons.size());
        out.buttons.push_back({b, right - width, top, width});
    };

    // Empty text, the two placeholder texts and the compact display all suppress "FF" and "Txt".
    const bool showsText = !in.text.isEmpty() &&
                           in.text != QStringLiteral("Unable to display this format.") &&
                           in.text != QStringLiteral("No Clip") && !in.compact;
    if (showsText && in.switches.ff)
        place(ActionButton::FF);
    if (showsText && in.switches.txt)
        place(ActionButton::Txt);

    // This branch returns early, so detected stays default and no "Dial", "Net" or "Eml" is
    // offered for a path.
    if (looksLikePath(in.text) && in.switches.runOpen) {
        const bool run = in.namesProgram && in.namesProgram(firstLine(in.text));
        // Beside the row's text, where no click meant as a paste lands; when the text leaves
        // no room before the buttons already placed, just left of them.
        const int besideText = in.rowLeft + in.captionWidth + CaptionGap;
        // For example, rowLeft 100, captionWidth 1500 and FF at left 4630 give min(1660, 4120) =
        // 1660. A caption of 4500 would give 4660, so 4120 is used.
        const int leftOfOthers = out.buttons.empty() ? in.rowRight + ButtonOverhang - RunOpenWidth
                                                     : out.buttons.back().left - RunOpenWidth;
        out.buttons.push_back({run ? ActionButton::Run : ActionButton::Open, std::min(besideText, leftOfOthers),
                               top, RunOpenWidth});
        return out;
    }

    out.detected = DetectContent(in.detectText);
    if (!out.detected.DetectedPhone.isEmpty() && in.switches.dial)
        place(ActionButton::Dial);
    if (!out.detected.DetectedWebLine.isEmpty() && in.switches.net) {
        place(ActionButton::Net);
        const QString &line = out.detected.DetectedWebLine;
        // Only a line carrying SingleLineMark has its address pulled out and may be wrapped. With
        // viewerWidth 3000, an address wider than 2940 twips shows as Wrappable.
        if (line.endsWith(SingleLineMark)) {
            out.WebAddress = webAddressOf(line);
            out.showWrappable = in.textWidth &&
                                in.textWidth(out.WebAddress) > in.viewerWidth - AddressMargin;
        } else {
            out.WebAddress = line;
        }
    }
    if (!out.detected.DetectedEmail.isEmpty() && in.switches.email)
        place(ActionButton::Eml);
    return out;
}

}  // namespace tansy::paste
