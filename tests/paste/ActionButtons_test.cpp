// Which action buttons a hovered row shows, in which order and where.
#include "paste/ActionButtons.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tansy::paste {
namespace {

// Lists the placed buttons' captions in placement order, which runs from the row's right end
// leftwards.
QStringList captions(const ButtonPlacement &p)
{
    QStringList out;
    for (const PlacedButton &b : p.buttons)
        out << buttonCaption(b.button);
    return out;
}

// Both the shown text and the detection text get the same string; DetectionReadsTheTextBox is the
// only test that makes them differ.
ButtonInput input(const QString &text)
{
    ButtonInput in;
    in.text = text;
    in.detectText = text;
    return in;
}

TEST(ActionButtonsTest, WhichButtonsInWhichOrder)
{
    // allOff turns off every switch, noRunOpen turns off only Run/Open, and onlyNet keeps only
    // Net; in these cases a default ButtonSwitches shows every button the text calls for.
    ButtonSwitches allOff;
    allOff.txt = allOff.ff = allOff.dial = allOff.net = allOff.email = allOff.runOpen = false;
    ButtonSwitches noRunOpen;
    noRunOpen.runOpen = false;
    ButtonSwitches onlyNet = allOff;
    onlyNet.net = true;
    struct Case {
        const char *what;
        QString text;
        ButtonSwitches switches;
        bool compact;
        QStringList expected;   // from the right
    } cases[] = {
        {"mail address", "Write to\r\nann@example.org", {}, false, {"FF", "Txt", "Eml"}},
        {"phone, web and mail", "0123 456\r\nhttp://a.example\r\nann@example.org", {}, false,
         {"FF", "Txt", "Dial", "Net", "Eml"}},
        {"a drive path opens", "C:\\Docs\\report 0123.txt", {}, false, {"FF", "Txt", "Open"}},
        {"a program's name alone is no Run", "c:\\tools\\App.EXE /q", {}, false, {"FF", "Txt", "Open"}},
        {"nor a program's extension at the end of the line", "C:\\tools\\app.bat\r\nmore", {}, false,
         {"FF", "Txt", "Open"}},
        {"a path that looks like a web line shows only Open", "\\\\server\\www.share",
         {}, false, {"FF", "Txt", "Open"}},
        {"environment reference", "%HOME%\\notes", {}, false, {"FF", "Txt", "Open"}},
        {"one percent sign is no path", "%50 off http://a.example", {}, false, {"FF", "Txt"}},
        {"an absolute path", "/home/ann/report.txt", {}, false, {"FF", "Txt", "Open"}},
        {"a comment is no path", "// www.a.example", {}, false, {"FF", "Txt"}},
        {"path with Run/Open off goes through detection", "C:\\x\r\nann@example.org",
         noRunOpen, false, {"FF", "Txt", "Eml"}},
        {"switches off", "0123\r\nhttp://a.example\r\nann@example.org", allOff, false, {}},
        {"path with switches off", "C:\\x", allOff, false, {}},
        {"only Net on", "0123\r\nhttp://a.example\r\nann@example.org", onlyNet, false,
         {"Net"}},
        {"compact display: no FF or Txt", "ann@example.org", {}, true, {"Eml"}},
        {"No Clip", "No Clip", {}, false, {}},
        {"an unknown format", "Unable to display this format.", {}, false, {}},
        {"empty", "", {}, false, {}},
    };
    // Each case starts from a fresh input and sets only its switches and the compact flag.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ButtonInput in = input(c.text);
        in.switches = c.switches;
        in.compact = c.compact;
        // FF and Txt lead every list that is not compact or empty; "No Clip", the unknown-format
        // message and empty text give no buttons at all.
        EXPECT_EQ(captions(placeActionButtons(in)), c.expected);
    }
}

TEST(ActionButtonsTest, PlacedFromTheRowsRightEndLeftwards)
{
    ButtonInput in = input("0123 456\r\nann@example.org");
    // The top is panelTop plus rowTop, giving 1250 for every button in the row.
    in.panelTop = 1000;
    in.rowTop = 250;
    in.rowRight = 3000;
    // Each button is 400 wide and the first right edge is rowRight plus 30, or 3030, so FF starts
    // at 2630, Txt at 2230, Dial at 1830 and Eml at 1430.
    const std::vector<PlacedButton> expected = {
        {ActionButton::FF, 3030 - 400, 1250, 400},
        {ActionButton::Txt, 2630 - 400, 1250, 400},
        {ActionButton::Dial, 2230 - 400, 1250, 400},
        {ActionButton::Eml, 1830 - 400, 1250, 400},
    };
    EXPECT_EQ(placeActionButtons(in).buttons, expected);
}

// "Run" and "Open" stand just after the row's text, not over the right part of the row where a
// click meant as a paste lands; a text that leaves no room puts them left of the other buttons.
TEST(ActionButtonsTest, RunAndOpenStandBesideTheRowsText)
{
    ButtonInput in = input("/usr/bin/editor --new");
    // namesProgram answers yes, so the line counts as a program and a Run button 510 wide is
    // placed last.
    in.namesProgram = [](const QString &) { return true; };
    in.panelTop = 1000;
    in.rowTop = 250;
    in.rowLeft = 200;
    in.rowRight = 3000;
    struct Case {
        const char *what;
        int captionWidth;
        bool compact;
        // A short text puts Run at rowLeft plus captionWidth plus CaptionGap: 200 + 600 +
        // CaptionGap. If that overlaps the other buttons, Run's right edge moves to their left
        // end: Txt's left edge 2230, or 3030 when compact leaves no buttons.
        int left;
    } cases[] = {
        {"a short text", 600, false, 200 + 600 + CaptionGap},
        {"a text reaching the other buttons", 1600, false, 2230 - 510},
        {"without FF and Txt, a short text", 600, true, 200 + 600 + CaptionGap},
        {"without FF and Txt, a text filling the row", 2700, true, 3030 - 510},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        in.captionWidth = c.captionWidth;
        in.compact = c.compact;
        const ButtonPlacement p = placeActionButtons(in);
        ASSERT_FALSE(p.buttons.empty());
        EXPECT_EQ(p.buttons.back(), (PlacedButton{ActionButton::Run, c.left, 1250, 510}));
    }
}

// A path with arguments and no program extension gives Open unless namesProgram says it names a
// program.
TEST(ActionButtonsTest, ProgramWithoutExtensionAskedOfTheCaller)
{
    ButtonInput in = input("/usr/bin/editor --new\r\nsecond line");
    in.compact = true;
    EXPECT_EQ(captions(placeActionButtons(in)), QStringList{"Open"});
    QString asked;
    in.namesProgram = [&](const QString &line) {
        asked = line;
        return true;
    };
    EXPECT_EQ(captions(placeActionButtons(in)), QStringList{"Run"});
    // Only the first line of the text is passed to namesProgram.
    EXPECT_EQ(asked, "/usr/bin/editor --new");
}

TEST(ActionButtonsTest, WebAddressAndWrapping)
{
    // The spaces around the address are trimmed from WebAddress.
    ButtonInput in = input("  http://example.org/long  ");
    in.viewerWidth = 1000;
    int width = 0;
    in.textWidth = [&](const QString &) { return width; };

    // The margin here is 1000 - 940, or 60, so a width of 940 fits and 941 sets showWrappable.
    width = 940;   // exactly the viewer less the margin: fits
    ButtonPlacement p = placeActionButtons(in);
    EXPECT_EQ(p.WebAddress, "http://example.org/long");
    EXPECT_FALSE(p.showWrappable);
    width = 941;
    EXPECT_TRUE(placeActionButtons(in).showWrappable);

    // A line among others keeps no mark and never wraps.
    in.text = in.detectText = "see\r\nhttp://example.org/long";
    // In a multi-line text the address is still taken, but showWrappable stays off.
    p = placeActionButtons(in);
    EXPECT_EQ(p.WebAddress, "http://example.org/long");
    EXPECT_FALSE(p.showWrappable);

    // With "Net" off no address is taken.
    in.switches.net = false;
    EXPECT_EQ(placeActionButtons(in).WebAddress, "");

    // Wrappable puts a space between the characters so that the line can break, and an empty
    // string stays empty.
    EXPECT_EQ(Wrappable("abc"), "a b c");
    EXPECT_EQ(Wrappable(""), "");
}

TEST(ActionButtonsTest, DetectionReadsTheTextBox)
{
    // A group row: the text box holds the full text while the preview is shorter.
    ButtonInput in = input("preview");
    // Only detectText holds the mail address, so the Eml button shows that detection reads
    // detectText rather than the preview.
    in.detectText = "preview\r\nann@example.org";
    in.compact = true;
    EXPECT_EQ(captions(placeActionButtons(in)), QStringList{"Eml"});
}

}  // namespace
}  // namespace tansy::paste
