// Which action buttons a hovered row offers, and where they go: placed over the right end of
// the row, from the right, in the order "FF", "Txt", then "Dial", "Net" and "Eml" from the
// content detection; or, for a path, "Run" (only for an existing executable program file) or
// "Open", which stand beside the row's text instead, away from the part of the row a click
// pastes from.
#pragma once

#include "paste/DetectContent.h"

#include <QString>
#include <functional>
#include <vector>

namespace tansy::paste {

enum class ActionButton { FF, Txt, Run, Open, Dial, Net, Eml };

QString buttonCaption(ActionButton b);

// The option strip's check boxes.
struct ButtonSwitches {
    bool txt = true, ff = true, dial = true, net = true, email = true, runOpen = true;
};
ButtonSwitches switchesFromSettings();

inline constexpr int ButtonWidth = 400;        // twips
inline constexpr int RunOpenWidth = 510;
inline constexpr int ButtonOverhang = 30;      // right edge beyond the row's right end
inline constexpr int AddressMargin = 60;       // the viewer's width less this fits an address
inline constexpr int CaptionGap = 60;          // between the row's text and "Run" or "Open"

struct ButtonInput {
    QString text;         // the viewer text of the row: the preview text, for group rows the text box's
    QString detectText;   // the text box's content, which the detection reads
    bool compact = false; // compact display: no "FF" or "Txt"
    ButtonSwitches switches;
    int panelTop = 0;     // the column panel's top, twips
    int rowTop = 0;       // the row's top within the panel
    int rowRight = 0;     // the row's right end
    int rowLeft = 0;      // the row's left end
    int captionWidth = 0; // how far the row's text reaches from the row's left end
    // Whether a first line names an existing executable program file (the caller expands
    // environment references and looks at the disk); unset: never, so "Run" is not offered.
    std::function<bool(const QString &firstLine)> namesProgram;
    // The width of a text in the viewer's font, and the viewer's width, both in twips; unset:
    // an address never needs wrapping.
    std::function<int(const QString &)> textWidth;
    int viewerWidth = 0;
};

struct PlacedButton {
    ActionButton button;
    int left = 0, top = 0, width = 0;   // twips
    bool operator==(const PlacedButton &) const = default;
};

struct ButtonPlacement {
    std::vector<PlacedButton> buttons;   // in placing order, the first one rightmost
    Detected detected;                   // filled when the detection ran
    QString WebAddress;                  // set when "Net" is placed
    bool showWrappable = false;          // the viewer shows Wrappable(WebAddress)
};

ButtonPlacement placeActionButtons(const ButtonInput &in);

// The text's characters with a blank after each one but the last, so a long address wraps.
QString Wrappable(const QString &address);

// A text taken for a path: "X:\" at its start, "\\" at its start, a "%" at its start with a
// second one after it, or an absolute path ("/" followed by neither "/", "*" nor a blank).
bool looksLikePath(const QString &text);

// The text before the first line break, blanks trimmed.
QString firstLine(const QString &text);

}  // namespace tansy::paste
