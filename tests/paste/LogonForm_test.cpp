// Logon clips: the entries read from a clip's text, and the logon window typing them.
#include "paste/LogonForm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>

namespace tansy::paste {
namespace {

TEST(LogonItems, ApostropheLinesBecomeEntries)
{
    // Twenty CRLF-ended lines, so whatever is appended comes after the 20th break.
    QString twentyLines;
    for (int i = 0; i < 20; ++i)
        twentyLines += "line\r\n";
    struct Case {
        const char *name;
        QString text;
        QStringList items;
    } cases[] = {
        {"two entries", "https://example.com\r\n'ann\r\n'secret", {"ann", "secret"}},
        {"blanks before the apostrophe, lone line feeds", "www.example.com\n   'ann  \n'", {"ann", ""}},
        {"an apostrophe inside a line", "it's here\r\nx'y", {}},
        {"the remainder after 20 breaks is one piece", twentyLines + "'pin\r\n'other", {"pin\r\n'other"}},
        {"the remainder not beginning with one", twentyLines + "x\r\n'other", {}},
        {"the 20th line still counts", twentyLines.left(twentyLines.size() - 6) + "'last\r\n", {"last"}},
    };
    // An entry is a line whose first non-blank character is an apostrophe. The apostrophe and
    // trailing blanks are dropped, so "'" alone gives an empty entry. After 20 breaks, the rest is
    // one piece, breaks included, and counts only if it begins with an apostrophe.
    for (const Case &c : cases)
        EXPECT_EQ(ExtractLogonItems(c.text), c.items) << c.name;
}

TEST(LogonItems, EntriesAreTypedAsWritten)
{
    // Each key-string sign (+ ^ % ~ ( ) { }) is wrapped in braces, so SendKeyString types it
    // instead of reading it as a modifier or a group.
    EXPECT_EQ(literalKeys("plain 123"), "plain 123");
    EXPECT_EQ(literalKeys("p+s^w%d~(x){y}"), "p{+}s{^}w{%}d{~}{(}x{)}{{}y{}}");
}

class LogonFormTest : public test::TempHomeTest {
protected:
    // One key string handed to sendKeys, with the wait flag it was sent with.
    struct Sent {
        QString keys;
        int16_t wait;
        bool operator==(const Sent &) const = default;
    };
    std::unique_ptr<LogonForm> makeForm(const QStringList &items)
    {
        // The target window is fixed at 42, and sendKeys only records, so the tests type nothing.
        auto form = std::make_unique<LogonForm>(items, [] { return platform::WindowId(42); });
        form->sendKeys = [this](const QString &k, int16_t w) { sent.push_back({k, w}); };
        form->show();
        return form;
    }
    static void mouse(QWidget *w, QEvent::Type type, QPoint at)
    {
        // A press carries the left button as held, while a release carries none, as a real release
        // would.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void clickOn(QWidget *w, QPoint at = {})
    {
        // With no point given, the click lands on the widget's centre.
        if (at.isNull())
            at = w->rect().center();
        mouse(w, QEvent::MouseButtonPress, at);
        mouse(w, QEvent::MouseButtonRelease, at);
    }
    static void moveOver(QWidget *w)
    {
        const QPointF at(3, 3);
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    std::vector<Sent> sent;
};

TEST_F(LogonFormTest, AClickedEntryReplacesTheTargetFieldAndMovesOn)
{
    // The second entry holds % and parentheses, to check that entries are escaped before they are
    // typed.
    auto form = makeForm({"ann", "p%ss(1)"});
    clickOn(form->itemLabels[1]);
    EXPECT_EQ(fake.windows.activated, std::vector<platform::WindowId>{42});
    // Clearing the field and typing the entry are sent with wait -1, and only the closing Tab with
    // 0.
    const std::vector<Sent> expected = {
        {"{HOME}", -1}, {"+{END}", -1}, {"{BACKSPACE}", -1}, {"p{%}ss{(}1{)}", -1}, {"{TAB}", 0},
    };
    EXPECT_EQ(sent, expected);

    // A release off the entry it began on types nothing; neither does an empty row.
    sent.clear();
    // The press starts on row 0 but the release at (-5,-5) falls outside the label. Row 3 has no
    // entry when there are only two.
    mouse(form->itemLabels[0], QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(form->itemLabels[0], QEvent::MouseButtonRelease, QPoint(-5, -5));
    clickOn(form->itemLabels[3]);
    EXPECT_TRUE(sent.empty());
}

TEST_F(LogonFormTest, ButtonsMoveBetweenFieldsAndPressEnter)
{
    auto form = makeForm({"ann"});
    // Each button activates window 42 again and sends one key string with wait 0, giving three
    // activations.
    clickOn(form->forwardButton);
    clickOn(form->backButton);
    clickOn(form->logOnButton);
    EXPECT_EQ(sent, (std::vector<Sent>{{"{TAB}", 0}, {"+{TAB}", 0}, {"{ENTER}", 0}}));
    EXPECT_EQ(fake.windows.activated.size(), 3u);
}

TEST_F(LogonFormTest, ShowsFiveRowsAtLeastAndTwelveEntriesAtMost)
{
    // Fifteen entries with trailing blanks. Only ShownItems rows exist to check, and their text is
    // shown trimmed.
    QStringList fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen << QString("entry %1 ").arg(i);
    auto many = makeForm(fifteen);
    for (int i = 0; i < LogonForm::ShownItems; ++i) {
        EXPECT_TRUE(many->itemLabels[size_t(i)]->isVisible()) << i;
        EXPECT_EQ(many->itemLabels[size_t(i)]->text(), QString("entry %1").arg(i + 1));
    }
    // With two entries, the rows up to AlwaysShownItems are visible and the rest are hidden, so
    // empty rows still fill out the window.
    auto two = makeForm({"a", "b"});
    for (int i = 0; i < LogonForm::ShownItems; ++i)
        EXPECT_EQ(two->itemLabels[size_t(i)]->isVisible(), i < LogonForm::AlwaysShownItems) << i;
    EXPECT_EQ(two->windowTitle(), " Log On");
    EXPECT_TRUE(two->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(LogonFormTest, HelpAndHighlightNeverShowTheEntries)
{
    auto form = makeForm({"ann", "secret"});
    // Hovering an entry highlights its row with the palette's Highlight colour, while the help
    // text stays generic rather than showing the entry. The other rows stay black on white.
    moveOver(form->itemLabels[1]);
    EXPECT_EQ(form->highlighted(), 1);
    EXPECT_EQ(form->helpText->text(), "Ensure cursor is in correct field then click to paste.");
    EXPECT_EQ(form->itemLabels[1]->palette().color(QPalette::Window), form->palette().color(QPalette::Highlight));
    EXPECT_EQ(form->itemLabels[0]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form->itemLabels[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
    struct Over {
        QWidget *control;
        const char *help;
    } overs[] = {
        {form->forwardButton, "Moves the cursor forward one field."},
        {form->backButton, "Moves the cursor back one field."},
        {form->logOnButton, "Clicks the OK or Logon button after you have pasted the clips."},
        {form->closeButton, "Hide logon clips."},
        {form->helpText, "Shows help for the item the mouse is over"},
    };
    for (const Over &o : overs) {
        moveOver(o.control);
        EXPECT_EQ(form->helpText->text(), o.help);
    }

    // Closed, the window forgets its entries.
    int closed = 0;
    // Counts the closed signal, so the test can check it fires exactly once per click on Close.
    QObject::connect(form.get(), &LogonForm::closed, [&closed] { ++closed; });
    clickOn(form->closeButton);
    EXPECT_EQ(closed, 1);
    for (QLabel *label : form->itemLabels)
        EXPECT_TRUE(label->text().isEmpty());
    sent.clear();
    // After closing, typing entry 1 sends nothing, because the entries have been cleared.
    form->typeItem(1);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace tansy::paste
