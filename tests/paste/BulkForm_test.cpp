// The bulk paste dialog: recording keys (Tab and Enter are recorded, not acted on), what Paste,
// Cancel and Escape leave in force, the strip option and the help panel.
#include "paste/BulkForm.h"

#include "mainwindow/DialogDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace tansy;
using namespace tansy::paste;
using tansy::test::typeKey;

namespace {

class BulkFormTest : public test::TempHomeTest {};

// Clicks Record first so the recorder box is listening, then types each key in order. Clicking
// Record again is what makes the second recording in the first test start from nothing.
void record(BulkForm &form, std::initializer_list<std::tuple<int, QString, Qt::KeyboardModifiers>> keys)
{
    form.recordButton->click();
    for (const auto &[key, text, modifiers] : keys)
        typeKey(form.recorderBox, key, text, modifiers);
}

}  // namespace

TEST_F(BulkFormTest, RecordingReplacesTheSpacingAndEnterOrTabDoNotActOnTheDialog)
{
    BulkForm form(storage::BulkSettings::defaults());
    form.show();
    // The defaults show two Enters and leave stripping off, so the recording below has to replace
    // this text rather than add to it.
    EXPECT_EQ(form.spacingDisplay->text(), "ENTER ENTER");
    EXPECT_FALSE(form.stripOption->isChecked());

    // Backtab carries no text, only Shift. It shows as Shift+TAB and is stored with the + prefix
    // in front of {TAB}.
    record(form, {{Qt::Key_Tab, "\t", Qt::NoModifier},
                  {Qt::Key_Return, "\r", Qt::NoModifier},
                  {Qt::Key_Backtab, "", Qt::ShiftModifier}});
    // If Return had reached the dialog, it would have pressed a button and hidden the form.
    EXPECT_TRUE(form.isVisible());   // Enter pressed no button
    // The display puts a blank after each recorded key, so three keys leave a trailing space.
    // spacingKeys joins the key codes with nothing between them.
    EXPECT_EQ(form.spacingDisplay->text(), "TAB ENTER Shift+TAB ");
    EXPECT_EQ(form.settings().spacingKeys, "{TAB}{ENTER}+{TAB}");

    // Recording again starts from nothing.
    record(form, {{Qt::Key_Down, "", Qt::NoModifier}});
    // The whole settings struct is compared: keys, display text and strip option 0. This shows
    // that the earlier Tab, Enter and Shift+Tab are all gone.
    EXPECT_EQ(form.settings(), (storage::BulkSettings{"{DOWN}", "DOWN ", 0}));
    form.stripOption->click();
    EXPECT_EQ(form.settings().stripOption, 1);
}

TEST_F(BulkFormTest, PasteCancelAndEscapeKeepWhatWasRecorded)
{
    struct Case {
        const char *what;
        std::function<void(BulkForm &)> close;
        bool goesOn;
    };
    // Only Paste is expected to make chooseSpacing return true. All four ways out must still leave
    // the recorded Tab in the caller's settings.
    const Case cases[] = {
        {"Paste", [](BulkForm &f) { f.pasteButton->click(); }, true},
        {"Cancel", [](BulkForm &f) { f.cancelButton->click(); }, false},
        {"Escape while recording", [](BulkForm &f) { typeKey(f.recorderBox, Qt::Key_Escape, "\x1b"); }, false},
        {"close box", [](BulkForm &f) { f.close(); }, false},
    };
    for (const Case &c : cases) {
        // Fresh defaults on each round, so one case's recording cannot carry over into the next
        // case's check.
        storage::BulkSettings settings = storage::BulkSettings::defaults();
        // The callback drives the BulkForm that chooseSpacing opens. The checks below run only
        // after chooseSpacing has returned.
        test::whenModal<BulkForm>([&c](BulkForm &form) {
            record(form, {{Qt::Key_Tab, "\t", Qt::NoModifier}});
            c.close(form);
        });
        EXPECT_EQ(chooseSpacing(nullptr, settings, false), c.goesOn) << c.what;
        EXPECT_EQ(settings, (storage::BulkSettings{"{TAB}", "TAB ", 0})) << c.what;
    }
}

TEST_F(BulkFormTest, HelpFollowsThePointer)
{
    BulkForm form(storage::BulkSettings{"{TAB}", "TAB ", 1});
    form.show();
    EXPECT_TRUE(form.stripOption->isChecked());
    EXPECT_EQ(form.helpTitleText(), "Quick Help");
    // Sends a bare Enter event straight to the widget. This is all the hover help is driven by
    // here; no real pointer moves.
    auto over = [](QWidget *w) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
    };
    over(form.stripOption);
    EXPECT_EQ(form.helpTitleText(), "Text Stripping Option");
    over(form.recordButton);
    EXPECT_EQ(form.helpTitleText(), "Record Button");
    // From here on the form is recording, which changes what hovering the Record button shows.
    form.recordButton->click();
    over(form.pasteButton);
    EXPECT_EQ(form.helpTitleText(), "Paste Button");
    over(form.recordButton);   // while recording: the examples
    EXPECT_EQ(form.helpTitleText(), "Clip Spacing Keys - Examples");
    EXPECT_TRUE(form.helpText->text().contains("Use TAB - To paste each clip into the next field in a data base."));
}
