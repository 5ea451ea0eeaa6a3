// The options dialog, driven offscreen: each choice writes its own field of the settings record
// at once and nothing else, its effect reaches the window at once, damaged values show as the
// defaults, the reduction width's typing and closing rules, the favourite programs (names kept
// only when the dialog closes, a chosen desktop application started with its argument list),
// and the help panel.
#include "mainwindow/DialogDriver.h"
#include "mainwindow/MainWindowTestSupport.h"

#include "mainwindow/OptionsDialog.h"
#include "startup/FavoritePrograms.h"
#include "storage/FileIO.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstring>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

// Keeps each effect the dialog reports, in order, so a test can require exactly one effect for a
// click, or none.
struct RecordingHost : OptionsHost {
    void optionChanged(OptionEffect effect) override { effects.push_back(effect); }
    std::vector<OptionEffect> effects;
};

// Reads the four bytes at 0x133 as a 32-bit integer and copies its bits into a float, so the
// field's single-precision value is read back exactly.
float storedWidth(const QByteArray &record)
{
    const int32_t bits = storage::getLong(record, 0x133);
    float width;
    std::memcpy(&width, &bits, 4);
    return width;
}

// Sends an enter event at local (1, 1) straight to the widget; the options dialog's help follows
// enter events rather than mouse moves.
void hover(QWidget *w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
    QApplication::sendEvent(w, &enter);
}

}  // namespace

// record() reads the settings file again on each call, so every comparison sees what is on disk at
// that moment.
class OptionsDialogTest : public test::MainWindowTest {
protected:
    QString settingsFile() const { return env().defaultDataFolder + "ClipQuib.def"; }
    QByteArray record() const { return test::readFile(settingsFile()); }
    RecordingHost host;
};

// Each click must change only its own field, and tell the host of exactly the listed effect or of
// none.
TEST_F(OptionsDialogTest, EachChoiceWritesItsOwnFieldAtOnceAndNothingElse)
{
    struct Case {
        const char *control;   // a row of choices, or a check box when value is empty
        // The index of the choice in its row, or empty for a check box.
        std::optional<int> value;
        // Position and width in bytes of the field in the settings record; each field here is two
        // bytes wide.
        int offset, size;
        int stored;            // the field's value afterwards
        // The one effect the host must be told of, or none.
        std::optional<OptionEffect> effect;
    };
    // The cases run in order on one dialog, each starting from the record the previous one left; a
    // click on WinDialCheck or Soundcheck leaves -1, one on an edge box leaves 1.
    const Case cases[] = {
        {"FunctionOption", 8, 0x072, 2, 8, OptionEffect::ActivationKey},
        {"ExtendedOption", 3, 0x151, 2, 3, OptionEffect::ActivationKey},
        {"TopOption", {}, 0x016, 2, 1, {}},
        {"BottomOption", {}, 0x018, 2, 1, {}},
        {"LeftOption", {}, 0x01A, 2, 1, {}},
        {"RightOption", {}, 0x01C, 2, 1, {}},
        {"ModemOption", 3, 0x082, 2, 3, {}},
        {"WinDialCheck", {}, 0x147, 2, -1, {}},
        {"Soundcheck", {}, 0x125, 2, -1, {}},
        {"PopupOption", 1, 0x08C, 2, 1, OptionEffect::PopupHelp},
        {"BoldOption", 1, 0x01E, 2, 1, OptionEffect::BoldFonts},
        {"FilesOption", 0, 0x078, 2, 0, {}},
        {"PasteOption", 1, 0x07C, 2, 1, OptionEffect::PasteMode},
        {"WinQuibOption", 1, 0x014, 2, 1, {}},
        {"RemindOption", 0, 0x020, 2, 0, {}},
        {"AutoMinimizeOption", 1, 0x012, 2, 1, {}},
        {"StartMinimizedOption", 0, 0x024, 2, 0, {}},
        {"TrayOption", 0, 0x07A, 2, 0, OptionEffect::Tray},
        {"FullTextCheck", {}, 0x08E, 2, 1, {}},
        {"ReduceOption", 1, 0x131, 2, 1, {}},
    };
    // Writes the current settings so the file already has its full size before the first
    // comparison.
    writeSettings();
    OptionsDialog dialog(host);
    dialog.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // Read again for each case, so only the bytes this click changes are compared.
        const QByteArray before = record();
        ASSERT_EQ(before.size(), SettingsRecordSize);
        host.effects.clear();
        if (c.value) {
            QRadioButton *b = dialog.choice(c.control, *c.value);
            ASSERT_NE(b, nullptr);
            // click() emits the button's signals as a user's click would, so the dialog writes the
            // field.
            b->click();
        } else {
            ASSERT_NE(dialog.check(c.control), nullptr);
            dialog.check(c.control)->click();
        }
        const QByteArray after = record();
        ASSERT_EQ(after.size(), SettingsRecordSize);
        EXPECT_EQ(storage::getInteger(after, c.offset), c.stored);
        // Every byte outside offset to offset + size must be unchanged: for the function key,
        // bytes 0 to 0x71 and from 0x74 on.
        EXPECT_EQ(after.left(c.offset) + after.mid(c.offset + c.size), before.left(c.offset) + before.mid(c.offset + c.size));
        if (c.effect)
            EXPECT_EQ(host.effects, std::vector<OptionEffect>{*c.effect});
        else
            EXPECT_TRUE(host.effects.empty());
    }
    // The Windows dialer's box took the modem ports out of use; unchecking gives them back.
    EXPECT_FALSE(dialog.choice("ModemOption", 0)->isEnabled());
    // The loop left this box checked; this click unchecks it, writing 0.
    dialog.check("WinDialCheck")->click();
    EXPECT_TRUE(dialog.choice("ModemOption", 5)->isEnabled());
    EXPECT_EQ(storage::getInteger(record(), 0x147), 0);

    // The reduction width is written as it is typed, into its own four bytes.
    const QByteArray before = record();
    // The box already reads "6" with the cursor at its end, so one typed digit gives 64.
    test::typeKey(dialog.reductionBox, Qt::Key_4, "4");
    const QByteArray after = record();
    EXPECT_EQ(storedWidth(after), 64.0f);   // "6" then "4"
    // Only bytes 0x133 to 0x136 may differ.
    EXPECT_EQ(after.left(0x133) + after.mid(0x137), before.left(0x133) + before.mid(0x137));
    EXPECT_TRUE(dialog.close());   // 64 centimetres is above the minimum
}

TEST_F(OptionsDialogTest, OutOfRangeValuesOfADamagedFileShowAsTheDefaultsAndAreNotWritten)
{
    // Each field gets a value outside its choices, and the width is NaN.
    Settings damaged;
    damaged.MinimizeToTray = 7;
    damaged.CaptureSound = 5;
    damaged.UseWindowsDialer = 3;
    damaged.FunctionKey = 40;
    damaged.PasteMethod = -2;
    damaged.ReduceWidth = std::nanf("");
    // Encoded and written straight to the file, then read back into the settings.
    test::writeFile(settingsFile(), encodeSettings(damaged));
    readSettings();
    // Taken after reading, so the test can show that opening the dialog writes nothing.
    const QByteArray read = record();

    OptionsDialog dialog(host);
    // A tray value of 7 shows as choice 1.
    EXPECT_TRUE(dialog.choice("TrayOption", 1)->isChecked());
    EXPECT_FALSE(dialog.check("Soundcheck")->isChecked());
    EXPECT_FALSE(dialog.check("WinDialCheck")->isChecked());
    // The dialer box shows unchecked, so the modem ports stay usable.
    EXPECT_TRUE(dialog.choice("ModemOption", 2)->isEnabled());
    EXPECT_TRUE(dialog.choice("FunctionOption", 1)->isChecked());
    EXPECT_TRUE(dialog.choice("WinQuibOption", 0)->isChecked());
    // The NaN width shows as 6.
    EXPECT_EQ(dialog.reductionBox->text(), "6");
    EXPECT_EQ(record(), read);
    EXPECT_TRUE(host.effects.empty());
}

TEST_F(OptionsDialogTest, StoredValuesShowAsTheirChoices)
{
    Settings &s = settings();
    s.FunctionKey = 8;
    s.FunctionKeyModifier = 1;
    s.EdgeLeft = 1;
    s.PasteMode = 1;
    s.ReduceUnits = 0;
    s.ReduceWidth = 2.5f;
    // Stored padded to 15 characters with blanks; the box shows it without the padding.
    s.ProgramNames[2] = "Gimp           ";
    s.ProgramTypes[2] = "png";
    OptionsDialog dialog(host);
    EXPECT_TRUE(dialog.choice("FunctionOption", 8)->isChecked());
    EXPECT_TRUE(dialog.choice("ExtendedOption", 1)->isChecked());
    EXPECT_TRUE(dialog.check("LeftOption")->isChecked());
    EXPECT_FALSE(dialog.check("TopOption")->isChecked());
    EXPECT_TRUE(dialog.choice("PasteOption", 1)->isChecked());
    EXPECT_TRUE(dialog.choice("ReduceOption", 0)->isChecked());
    EXPECT_EQ(dialog.reductionBox->text(), "2.5");
    EXPECT_EQ(dialog.programNames[2]->text(), "Gimp");
    EXPECT_EQ(dialog.programTypes[2]->text(), "png");
    // The title begins with a space.
    EXPECT_EQ(dialog.windowTitle(), " Options");
}

TEST(OptionsRules, TypedReductionWidth)
{
    struct Case {
        const char *typed;
        std::optional<float> width;
    };
    // Typing is read up to the first character that cannot continue a number: "1.2.3" gives 1.2,
    // an empty box or a lone point gives 0, and leading zeros are dropped. The 39-digit value is
    // the largest finite single-precision number; 45 digits overflow and give no width.
    const Case cases[] = {
        {"6", 6.0f}, {"4.5", 4.5f}, {"", 0.0f}, {".", 0.0f}, {"12.", 12.0f}, {".5", 0.5f}, {"1.2.3", 1.2f},
        {"0007", 7.0f}, {"340282346638528859811704183484516925440", 3.4028234663852886e38f},
        {"999999999999999999999999999999999999999999999", std::nullopt},   // beyond single precision
    };
    for (const Case &c : cases)
        EXPECT_EQ(typedReductionWidth(c.typed), c.width) << c.typed;
    // The text has no trailing zeros and no exponent, so 1e10 prints all eleven digits.
    EXPECT_EQ(reductionWidthText(6.0f), "6");
    EXPECT_EQ(reductionWidthText(2.5f), "2.5");
    EXPECT_EQ(reductionWidthText(0.0f), "0");
    EXPECT_EQ(reductionWidthText(1e10f), "10000000000");
    // Names lose trailing blanks, then are cut or blank-padded to 15 characters; an empty or
    // all-blank name becomes "Unallocated" padded, and leading blanks are kept. Types are padded
    // to 3.
    EXPECT_EQ(storedProgramName(""), "Unallocated    ");
    EXPECT_EQ(storedProgramName("   "), "Unallocated    ");
    EXPECT_EQ(storedProgramName("Kate  "), "Kate           ");
    EXPECT_EQ(storedProgramName("  Indented"), "  Indented     ");
    EXPECT_EQ(storedProgramName("A very long program name"), "A very long pro");
    EXPECT_EQ(storedProgramType("md"), "md ");
    EXPECT_EQ(storedProgramType(""), "   ");
}

TEST_F(OptionsDialogTest, AWidthTooLargeForTheFieldBecomesSix)
{
    // Writes the settings so the record exists for storedWidth.
    writeSettings();
    OptionsDialog dialog(host);
    dialog.show();
    // Selected so the first nine replaces the "6".
    dialog.reductionBox->selectAll();
    for (int i = 0; i < 39; ++i)   // 39 nines are more than a single-precision number holds
        test::typeKey(dialog.reductionBox, Qt::Key_9, "9");
    // The overflowing text is replaced by 6, shown with two decimals, and 6 is written.
    EXPECT_EQ(dialog.reductionBox->text(), "6.00");
    EXPECT_EQ(storedWidth(record()), 6.0f);
    // Only digits and the point can be typed.
    test::typeKey(dialog.reductionBox, Qt::Key_A, "a");
    test::typeKey(dialog.reductionBox, Qt::Key_Minus, "-");
    EXPECT_EQ(dialog.reductionBox->text(), "6.00");
    dialog.close();
}

TEST_F(OptionsDialogTest, ClosingRaisesAWidthBelowTheUnitsMinimumAndStaysOpenOnce)
{
    struct Case {
        int units;
        const char *typed;
        const char *shownAfter;   // nullptr: the dialog closes at once
        float stored;
    };
    // A width below its units' minimum is raised on the first close, with one exclamation sound:
    // units 1 raise 3 to 5, units 0 raise 1.5 or an empty box to 2, matching the help text's 2
    // inches or 5 centimetres; units 2 keep 0, and 7 already meets 5.
    const Case cases[] = {
        {1, "3", "5.00", 5.0f},
        {0, "1.5", "2.00", 2.0f},
        {0, "", "2.00", 2.0f},
        {2, "0", nullptr, 0.0f},
        {1, "7", nullptr, 7.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        settings().ReduceUnits = int16_t(c.units);
        // Counted per case, so each raised width must sound exactly once.
        fake.sound.exclamations = 0;
        OptionsDialog dialog(host);
        dialog.show();
        dialog.reductionBox->selectAll();
        // Empties the box so the typed characters are its whole text.
        test::typeKey(dialog.reductionBox, Qt::Key_Backspace);
        for (const QChar ch : QString(c.typed))
            test::typeKey(dialog.reductionBox, Qt::Key_0, ch);
        dialog.close();
        if (c.shownAfter) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.reductionBox->text(), c.shownAfter);
            EXPECT_EQ(fake.sound.exclamations, 1);
            // The second close goes through with the raised width.
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible());
        // What is written is the raised width, or the typed one when the dialog closed at once.
        EXPECT_EQ(storedWidth(record()), c.stored);
    }
}

TEST_F(OptionsDialogTest, ChoicesTakeEffectOnTheWindowAtOnce)
{
    Edit &w = window();
    // Tooltips are on at the start, so the popup option's effect can be seen below.
    ASSERT_EQ(w.controls.header[0]->toolTip(), " Right click for menu ");
    bool activationTold = false, trayTold = false;
    // Replaced so the test can see the window pass these two effects on.
    w.optionEffects().activationKeyChanged = [&] { activationTold = true; };
    w.optionEffects().trayOptionChanged = [&] { trayTold = true; };
    bool checked = false;
    // Runs inside the options button's click below.
    test::whenModal<OptionsDialog>([&](OptionsDialog &d) {
        d.choice("BoldOption", 1)->click();
        EXPECT_TRUE(w.controls.clipboardRows[0]->font().bold());
        EXPECT_TRUE(w.controls.groupRows[2][29]->font().bold());
        EXPECT_TRUE(w.controls.historyRows[5]->font().bold());
        EXPECT_TRUE(w.controls.viewerText->font().bold());
        // Set back to normal so the settings afterwards show BoldFonts 0.
        d.choice("BoldOption", 0)->click();
        EXPECT_FALSE(w.controls.clipboardRows[0]->font().bold());

        d.choice("PopupOption", 1)->click();
        EXPECT_TRUE(w.controls.header[0]->toolTip().isEmpty());
        EXPECT_TRUE(w.controls.libraryButton[4]->toolTip().isEmpty());
        EXPECT_TRUE(w.controls.renameLibraryButton[2]->toolTip().isEmpty());
        d.choice("PopupOption", 0)->click();
        // Choosing 0 brings the tooltips back.
        EXPECT_EQ(w.controls.nextGroupButton[1]->toolTip(), " Left click - next group, Right Click - Previous group ");

        EXPECT_TRUE(w.controls.indirectPasteWarning[0]->isHidden());
        d.choice("PasteOption", 1)->click();
        EXPECT_FALSE(w.controls.indirectPasteWarning[0]->isHidden());
        EXPECT_FALSE(w.controls.indirectPasteWarning[1]->isHidden());

        d.choice("FunctionOption", 8)->click();
        // The edge box reports no effect; the function key and tray choices reach the two hooks
        // set above.
        d.check("RightOption")->click();
        d.choice("TrayOption", 0)->click();
        checked = true;
        d.close();
    });
    click(w.controls.optionsButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(activationTold);
    EXPECT_TRUE(trayTold);
    EXPECT_EQ(settings().BoldFonts, 0);
    EXPECT_EQ(settings().FunctionKey, 8);

    // A click on either indirect-paste warning goes back to Direct and hides both.
    click(w.controls.indirectPasteWarning[1]);
    EXPECT_EQ(storage::getInteger(record(), 0x7C), 0);
    EXPECT_TRUE(w.controls.indirectPasteWarning[0]->isHidden());
    EXPECT_TRUE(w.controls.indirectPasteWarning[1]->isHidden());
}

TEST_F(OptionsDialogTest, IndirectModeShowsItsWarningsFromTheStart)
{
    // Set before the window is first built, so its warnings show from construction.
    settings().PasteMode = 1;
    Edit &w = window();
    EXPECT_FALSE(w.controls.indirectPasteWarning[0]->isHidden());
    EXPECT_EQ(w.controls.indirectPasteWarning[0]->toolTip(), " Indirect Paste Mode is selected. Click for direct. ");
}

TEST_F(OptionsDialogTest, ProgramNamesAreStoredOnlyWhenTheDialogCloses)
{
    Edit &w = window();
    // Written after the window is built, so the file holds the default names the window already
    // shows.
    writeSettings();
    test::whenModal<OptionsDialog>([&](OptionsDialog &d) {
        d.programNames[0]->setText("Kate");
        d.programTypes[0]->setText("md");
        // An emptied name is stored as "Unallocated".
        d.programNames[1]->clear();
        // Not written yet: a program killed now keeps the old names.
        EXPECT_EQ(record().mid(0x26, 15), "NotePad        ");
        EXPECT_EQ(w.controls.programButtons[0]->text(), "NotePad");
        // The dialog is rejected, yet the names are still written when it closes.
        d.reject();   // Esc
    });
    click(w.controls.optionsButton);
    const QByteArray after = record();
    EXPECT_EQ(after.mid(0x26, 15), "Kate           ");
    // The second name starts 15 bytes after the first, and the types start at 0x62.
    EXPECT_EQ(after.mid(0x35, 15), "Unallocated    ");
    EXPECT_EQ(after.mid(0x62, 3), "md ");
    EXPECT_EQ(w.controls.programButtons[0]->text(), "Kate");
    EXPECT_EQ(w.controls.programButtons[1]->text(), "Unallocated");
    EXPECT_EQ(w.controls.dropButtons[0]->text(), "Kate");   // "Drop here to edit in"
    EXPECT_FALSE(QFile::exists(env().defaultDataFolder + "FavoritePrograms.dat"));   // no program chosen
}

TEST_F(OptionsDialogTest, AChosenDesktopApplicationIsStartedWithItsArgumentList)
{
    // The program's id, its shown name, an empty field, and an argument list whose first entry is
    // the file to run.
    const platform::DesktopProgram editor{"org.example.Editor.desktop", "Example Text Editor", "", {"/usr/bin/exed", "--new-window"}};
    fake.shell.programs = {editor};
    // The txt type's program, used when no chosen application is found.
    fake.shell.typePrograms["txt"] = "texteditor.desktop";
    Edit &w = window();
    test::whenModal<OptionsDialog>([&](OptionsDialog &d) {
        // Chooses the editor whenever the dialog asks for a program.
        d.askForProgram = [&](QWidget *) { return std::optional(editor); };
        d.programChoices[0]->click();
        EXPECT_EQ(d.programNames[0]->text(), "Example Text Ed");   // the name, cut to the field
        EXPECT_EQ(d.programChoices[0]->text(), "Example Text Editor...");
        d.close();
    });
    click(w.controls.optionsButton);
    // Only the application's id is kept as the favourite.
    EXPECT_EQ(readFavoritePrograms()[0], editor.id);
    EXPECT_EQ(w.controls.programButtons[0]->text(), "Example Text Ed");

    click(w.controls.programButtons[0]);
    // The program runs with the list's first entry as the file and the rest as its arguments;
    // nothing is launched through a desktop entry.
    ASSERT_EQ(fake.shell.started.size(), 1u);
    EXPECT_EQ(fake.shell.started[0].program, "/usr/bin/exed");
    EXPECT_EQ(fake.shell.started[0].args, QStringList{"--new-window"});
    EXPECT_TRUE(fake.shell.launched.empty());

    // Once the application is gone, the button starts the file type's program again.
    fake.shell.programs.clear();
    click(w.controls.programButtons[0]);
    // Nothing more is started; the txt type's desktop entry is launched instead.
    EXPECT_EQ(fake.shell.started.size(), 1u);
    ASSERT_EQ(fake.shell.launched.size(), 1u);
    EXPECT_EQ(fake.shell.launched[0].desktopEntry, "texteditor.desktop");

    // Choosing the file type's program again forgets the application.
    fake.shell.programs = {editor};
    test::whenModal<OptionsDialog>([&](OptionsDialog &d) {
        EXPECT_EQ(d.programChoices[0]->text(), "Example Text Editor...");
        // An empty program from the chooser means the file type's program.
        d.askForProgram = [](QWidget *) { return std::optional(platform::DesktopProgram()); };
        d.programChoices[0]->click();
        d.close();
    });
    click(w.controls.optionsButton);
    // The favourite's id is emptied, so the button launches the type's entry again.
    EXPECT_EQ(readFavoritePrograms()[0], "");
    click(w.controls.programButtons[0]);
    EXPECT_EQ(fake.shell.started.size(), 1u);
    EXPECT_EQ(fake.shell.launched.size(), 2u);
}

TEST_F(OptionsDialogTest, HelpFollowsThePointerAndAClickOnItCloses)
{
    OptionsDialog dialog(host);
    dialog.show();
    // The title at opening, before any hover.
    EXPECT_EQ(dialog.helpTitle->text(), "Help and Minimize");
    // Hovering over the row that holds the paste choices shows that row's help.
    hover(dialog.choice("PasteOption", 1)->parentWidget());
    EXPECT_EQ(dialog.helpTitle->text(), "Paste Mode Option");
    EXPECT_EQ(dialog.helpRight->text(), "DIRECT, Click pastes - Alt+Click just loads clipboard.\n"
                                        "INDIRECT, Click just loads clipboard - Alt+Click pastes.");
    hover(dialog.check("Soundcheck"));
    EXPECT_EQ(dialog.helpTitle->text(), "Sound when new clips are captured");
    hover(dialog.choice("BoldOption", 0)->parentWidget());
    EXPECT_EQ(dialog.helpLeft->text(), "Choose normal or bold font for the clip names and clip display panel.");
    EXPECT_TRUE(dialog.helpRight->text().isEmpty());   // the right column is cleared
    hover(dialog.reductionBox->parentWidget());
    EXPECT_EQ(dialog.helpTitle->text(), "Maximum width for Outlook and Word");
    EXPECT_TRUE(dialog.helpLeft->text().contains("1. There is a minimum width of 2 inches or 5 centimeters."));

    // A button release on the help panel closes the dialog.
    release(dialog.helpPanel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OptionsDialogTest, DataFolderButtonWaitsForItsDialog)
{
    OptionsDialog dialog(host);
    dialog.show();
    // Disabled until a data folder dialog is supplied, while its tooltip stays set.
    EXPECT_FALSE(dialog.dataButton->isEnabled());
    EXPECT_FALSE(dialog.dataButton->toolTip().isEmpty());
    int opened = 0;
    dialog.setDataFolderDialog([&] { return ++opened == 2; });   // the second time asks for a restart
    ASSERT_TRUE(dialog.dataButton->isEnabled());
    dialog.dataButton->click();
    // The first call returns false, so the options dialog stays open; the second returns true and
    // closes it.
    EXPECT_TRUE(dialog.isVisible());
    dialog.dataButton->click();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(dialog.isVisible());
}
