// The text clip editor on its own: what it shows of a clip's files, what Save writes (byte for
// byte), the clean-up buttons with Undo, the name field and the large font.
#include "capture/CaptureTestSupport.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"
#include "text/TextClipEditor.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tansy;
using namespace tansy::text;
using storage::ClipPaths;

namespace {

// Builds the name-and-colour bytes that storage appends to a thumbnail, so a test can spell out
// the exact thumbnail it expects.
QByteArray trailer(const QString &name, int32_t color) { return storage::encodeNameTrailer(name, color); }

// Types text into a widget key by key, as the keyboard would.
void typeInto(QWidget *w, const QString &text)
{
    // Each character goes in as a KeyPress with key code 0 and the character as its text, so the
    // widget's own key handling runs, including any length limit; setText would bypass that
    // handling.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Sends a press and then a release at the widget's centre with the given button, so a right click
// can be tested; click() cannot give a right click, and the Paragraph button acts on the button
// that was released.
void releaseOn(QWidget *w, Qt::MouseButton button)
{
    const QPointF at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace

// paths() always names clipboard clip 0, so every test in this fixture reads and writes that
// clip's data and thumbnail files.
class TextClipEditorTest : public test::CaptureTest {
protected:
    ClipPaths paths() const { return storage::clipboardClipPaths(0); }
    // A captured text clip: its text as format 1 and as HTML, named like capture names it.
    void writeCapturedClip(const QString &text, const QString &name, int32_t color)
    {
        const QByteArray html = "Version:0.9\r\n<b>" + text.toUtf8() + "</b>";
        // The data file gets two formats: format 1 holding the text with a closing NUL, and HTML
        // with a fixed header. Several tests compare it byte for byte later.
        ASSERT_TRUE(storage::writeLayoutA(paths().data, {{1, QString(), text.toUtf8() + '\0'},
                                                         {49350, "HTML Format", html}},
                                          storage::DataTail{}));
        // The thumbnail is the text's bytes followed by the name trailer.
        ASSERT_TRUE(storage::writeThumbnail(paths().thumbnail, text.toUtf8(), trailer(name, color)));
    }
    std::unique_ptr<TextClipEditor> open()
    {
        auto editor = std::make_unique<TextClipEditor>(paths());
        // Save errors are collected in errors instead of being shown, so a test can check both
        // that none came and what the message says.
        editor->showSaveError = [this](const QString &m) { errors << m; };
        // The editor is shown so that focusWidget and isVisible give real answers.
        editor->show();
        return editor;
    }
    QStringList errors;
};

TEST_F(TextClipEditorTest, EditedTextBecomesAPlainTextClipWithItsPreviewAndName)
{
    writeCapturedClip("old words", "Old name", 0xC0C0FF);
    auto editor = open();
    EXPECT_EQ(editor->windowTitle(), " Clip Edit");
    EXPECT_EQ(editor->text(), "old words");
    EXPECT_EQ(editor->nameBox->text(), "Old name");
    // The loaded colour 0xC0C0FF is expected to check button 1; later, button 9 is expected to
    // save as 0x0000FF.
    EXPECT_TRUE(editor->colorButtons[1]->isChecked());
    EXPECT_FALSE(editor->undoButton->isEnabled());
    EXPECT_EQ(editor->focusWidget(), editor->nameBox) << "an existing clip starts in its name";
    EXPECT_EQ(editor->nameBox->selectedText(), "Old name");

    editor->visibleTextBox()->setPlainText("new words\r\nsecond line \u00e9");
    // The blanks around the name check that they are trimmed on save.
    editor->nameBox->setText("  New name  ");
    editor->colorButtons[9]->click();
    editor->saveButton->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // The HTML of the old words no longer matches the text: the clip is plain text now.
    // The old text had no line breaks: the new one ends its lines as the system does.
    const QByteArray text = QString("new words\nsecond line \u00e9").toUtf8();
    EXPECT_EQ(test::readFile(paths().data), storage::encodeLayoutB(text));
    // The thumbnail becomes the new text followed by the trimmed name and button 9's colour.
    EXPECT_EQ(test::readFile(paths().thumbnail), text + trailer("New name", 0x0000FF));
}

TEST_F(TextClipEditorTest, UnchangedTextWritesOnlyTheNameAndColour)
{
    writeCapturedClip("kept words", "Name", 0);
    const QByteArray data = test::readFile(paths().data);
    auto editor = open();
    EXPECT_TRUE(editor->colorButtons[0]->isChecked()) << "colour 0 is no highlight colour: white";
    editor->visibleTextBox()->setPlainText("changed");
    // Editing and then restoring the text counts as unchanged: the comparison is with the loaded
    // text, not with whether the box was ever edited.
    editor->visibleTextBox()->setPlainText("kept words");   // changed back
    editor->nameBox->setText("Renamed");
    editor->colorButtons[12]->click();
    editor->save();

    EXPECT_EQ(test::readFile(paths().data), data) << "every format stays";
    EXPECT_EQ(test::readFile(paths().thumbnail), "kept words" + trailer("Renamed", 0xFFFFC0));
}

TEST_F(TextClipEditorTest, AThumbnailWithoutATrailerGetsNoClipBeforeTheNewOne)
{
    writeCapturedClip("words", "x", 0);
    // Three bytes are too few to hold a trailer, so the clip loads without a name.
    test::writeFile(paths().thumbnail, "abc");
    auto editor = open();
    EXPECT_EQ(editor->nameBox->text(), "") << "a short thumbnail has no name";
    editor->nameBox->setText("Named");
    editor->save();
    // With no usable preview, "No Clip" is written in its place ahead of the new trailer.
    EXPECT_EQ(test::readFile(paths().thumbnail), "No Clip" + trailer("Named", 0xFFFFFF));
}

TEST_F(TextClipEditorTest, NamesAsSaved)
{
    const QString fortyFive(45, 'a');
    struct Case {
        // nameToSave prefers the trimmed name box; if that is blank or "Untitled Clip" it uses the
        // first non-blank line of the text, trimmed, and with no such line it falls back to
        // "Untitled Clip". The result is cut at a whole character to at most 46 bytes in
        // storage::toAnsi form.
        QString nameBox, text, saved;
    } cases[] = {
        {"  Report  ", "anything", "Report"},
        {"", "\r\n\r\n   First line\r\nsecond", "First line"},
        {"Untitled Clip", "hello there", "hello there"},
        {"   ", "   \r\n  ", "Untitled Clip"},
        {"Untitled Clip", "", "Untitled Clip"},
        {fortyFive + "\u00e9", "", fortyFive},   // 47 bytes: the last character does not fit whole
        {fortyFive + "b", "", fortyFive + "b"},
        {QString(60, 'x'), "", QString(46, 'x')},
        {"", QString(60, 'y'), QString(46, 'y')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nameToSave(c.nameBox, c.text), c.saved) << test::esc(c.nameBox) << " / " << test::esc(c.text);
        // Every result is also checked against the 46-byte limit, whatever its expected text.
        EXPECT_LE(storage::toAnsi(nameToSave(c.nameBox, c.text)).size(), 46);
    }
}

TEST_F(TextClipEditorTest, TheNameBoxHoldsWhatTheNameFieldHoldsCutAtAWholeCharacter)
{
    writeCapturedClip("words", "old", 0);
    auto editor = open();
    editor->nameBox->clear();
    typeInto(editor->nameBox, QString(45, 'a') + "\u00e9");
    // Typing keeps the same 46-byte limit as nameToSave: 45 'a' plus the two-byte é would make 47,
    // so é is refused whole; 'b' makes 46 and is taken, and 'c' would make 47.
    EXPECT_EQ(editor->nameBox->text(), QString(45, 'a')) << "the two bytes of the last letter do not fit";
    typeInto(editor->nameBox, "b");
    EXPECT_EQ(editor->nameBox->text(), QString(45, 'a') + "b");
    typeInto(editor->nameBox, "c");
    EXPECT_EQ(editor->nameBox->text(), QString(45, 'a') + "b");
    // Enter in the name box saves.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor->nameBox, &enter);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    const QByteArray thumb = test::readFile(paths().thumbnail);
    // The last 50 bytes of the thumbnail are read and their first 46 compared, so the typed name
    // fills the whole 46-byte field.
    EXPECT_EQ(thumb.right(50).left(46), QByteArray(45, 'a') + "b");
}

TEST_F(TextClipEditorTest, UndoAfterSeveralCleanUpsRestoresTheTextAsLoaded)
{
    // The loaded text holds tags, an entity, runs of blanks, four line breaks in a row and a pound
    // sign, so each clean-up has something to change.
    const QString loaded = "<p>  Caf&eacute;   menu</p>\r\n\r\n\r\n\r\n&gt; soup \u00a3 3";
    writeCapturedClip(loaded, "<p>  Caf&eacute;", 0);
    auto editor = open();
    editor->cleanUpButtons[TextClipEditor::Html]->click();
    EXPECT_EQ(editor->nameBox->text(), "") << "a name made of tags goes with them";
    editor->cleanUpButtons[TextClipEditor::Spaces]->click();
    editor->cleanUpButtons[TextClipEditor::Ascii]->click();
    const QString cleaned = editor->text();
    EXPECT_FALSE(cleaned.contains("<p>"));
    EXPECT_FALSE(cleaned.contains(QChar(0xA3)));
    EXPECT_TRUE(editor->undoButton->isEnabled());

    // One Undo goes back to the text as loaded and then disables itself, so the editor holds one
    // copy taken before the first clean-up, not one copy per clean-up.
    editor->undoButton->click();
    EXPECT_EQ(editor->text(), loaded) << "not the text before the last clean-up";
    EXPECT_FALSE(editor->undoButton->isEnabled());
    // A clean-up after Undo makes Undo available again, and it returns to the same loaded text.
    editor->cleanUpButtons[TextClipEditor::BlankLines]->click();
    editor->undoButton->click();
    EXPECT_EQ(editor->text(), loaded) << "undone to the same text again";

    // Saved after a clean-up: an emptied name is made from the cleaned text.
    editor->cleanUpButtons[TextClipEditor::Html]->click();
    editor->save();
    // The HTML clean-up emptied the name, so the saved name is made from the first line of the
    // cleaned text; only its start is fixed here, hence startsWith.
    EXPECT_TRUE(storage::readNameTrailer(paths().thumbnail)->name.startsWith("Caf\u00e9 menu"));
}

TEST_F(TextClipEditorTest, CleanUpButtonsRunTheirService)
{
    struct Case {
        TextClipEditor::CleanUp button;
        Qt::MouseButton mouse;
        // One row per button; Paragraph appears twice because "short" is under the join length, so
        // only the right click joins it.
        QString before, after;
    } cases[] = {
        {TextClipEditor::QuoteMarks, Qt::LeftButton, "> > quoted\r\n> reply", "quoted\r\nreply"},
        {TextClipEditor::Spaces, Qt::LeftButton, "  a   b", "a b"},
        {TextClipEditor::Paragraph, Qt::LeftButton, "short\r\nnext", "short\r\nnext"},
        {TextClipEditor::Paragraph, Qt::RightButton, "short\r\nnext", "short next"},
        {TextClipEditor::BlankLines, Qt::LeftButton, "\r\na\r\n\r\n\r\nb\r\n", "a\r\n\r\nb"},
        {TextClipEditor::CrToCrLf, Qt::LeftButton, "a\rb", "a\r\nb"},
        {TextClipEditor::Ascii, Qt::LeftButton, "a\u00a3b\x7f", "ab"},
    };
    writeCapturedClip("x", "x", 0);
    for (const Case &c : cases) {
        // Each row opens a fresh editor on the same clip, so no text or Undo state carries over
        // from the row before.
        auto editor = open();
        editor->visibleTextBox()->setPlainText(c.before);
        releaseOn(editor->cleanUpButtons[c.button], c.mouse);
        EXPECT_EQ(editor->text(), c.after) << test::esc(c.before) << " button " << int(c.button);
    }
}

TEST_F(TextClipEditorTest, UndoOfANewClipGoesBackToTheTextBeforeTheFirstCleanUp)
{
    // With no clip files the editor opens a new clip: the default name, colour button 0, and focus
    // in the text box.
    auto editor = open();   // no files: a new clip
    EXPECT_EQ(editor->nameBox->text(), "Untitled Clip");
    EXPECT_TRUE(editor->colorButtons[0]->isChecked());
    EXPECT_EQ(editor->focusWidget(), editor->visibleTextBox()) << "a new clip starts in the text";
    typeInto(editor->visibleTextBox(), "one   two");
    editor->cleanUpButtons[TextClipEditor::Spaces]->click();
    editor->cleanUpButtons[TextClipEditor::Ascii]->click();
    editor->undoButton->click();
    // Undo returns to the typed text, as it was before the first of the two clean-ups.
    EXPECT_EQ(editor->text(), "one   two");
}

TEST_F(TextClipEditorTest, ANewClipOfALongTextKeepsAThousandCharactersInItsPreview)
{
    QString text;
    // Lines are added until there are at least 1500 characters, then cut to exactly 1500, longer
    // than the 1000-character preview.
    for (int i = 0; text.size() < 1500; ++i)
        text += QString("line %1 of the long clip\n").arg(i);
    text.truncate(1500);
    auto editor = open();
    editor->visibleTextBox()->setPlainText(text);
    editor->save();
    EXPECT_EQ(test::readFile(paths().data), storage::encodeLayoutB(text.toUtf8()));
    // The data file keeps all 1500 characters and the thumbnail keeps only the first 1000;
    // "Untitled Clip" is replaced by the text's first line as the name.
    EXPECT_EQ(test::readFile(paths().thumbnail), text.left(1000).toUtf8() + trailer("line 0 of the long clip", 0xFFFFFF));
}

TEST_F(TextClipEditorTest, SavedTextEndsItsLinesAsTheClipDid)
{
    // Line breaks in the edited text are saved with the loaded clip's own line end, whether LF, CR
    // LF or lone CR, unless "Cr to CrLf" was pressed; the last row checks that no-break spaces and
    // tabs pass through unchanged.
    struct Case {
        QString loaded, edited;
        bool crToCrLf;
        QString saved;
    } cases[] = {
        {"one\ntwo", "one\r\ntwo\r\nthree", false, "one\ntwo\nthree"},
        {"one\r\ntwo", "one\r\ntwo\r\nthree", false, "one\r\ntwo\r\nthree"},
        {"one\rtwo", "one\r\ntwo\r\nthree", false, "one\rtwo\rthree"},
        {"one\ntwo", "one\r\ntwo", true, "one\r\ntwo"},   // "Cr to CrLf" alone changes the clip
        {"no\u00a0break\tspace", "no\u00a0break\tspace!", false, "no\u00a0break\tspace!"},
    };
    for (const Case &c : cases) {
        // Each row rewrites clip 0 before opening it, so each row loads its own line ends.
        writeCapturedClip(c.loaded, "n", 0);
        auto editor = open();
        editor->visibleTextBox()->setPlainText(c.edited);
        if (c.crToCrLf)
            editor->cleanUpButtons[TextClipEditor::CrToCrLf]->click();
        editor->save();
        EXPECT_EQ(test::readFile(paths().data), storage::encodeLayoutB(c.saved.toUtf8())) << test::esc(c.loaded);
    }
}

TEST_F(TextClipEditorTest, LargeFontShowsTheOtherBoxAndIsKept)
{
    writeCapturedClip("some words", "n", 0);
    auto editor = open();
    // There is one text box per font size; the check swaps which one is visible, and the text
    // carries across.
    EXPECT_EQ(editor->visibleTextBox(), editor->textBoxes[0]);
    editor->largeFontCheck->click();
    EXPECT_EQ(editor->visibleTextBox(), editor->textBoxes[1]);
    EXPECT_TRUE(editor->textBoxes[1]->isVisible());
    EXPECT_FALSE(editor->textBoxes[0]->isVisible());
    EXPECT_EQ(editor->text(), "some words");
    EXPECT_GT(editor->textBoxes[1]->font().pointSizeF(), editor->textBoxes[0]->font().pointSizeF());
    // The choice is stored in settings as 1 and written to disk at once, so a second editor opens
    // with the box checked and the same text.
    EXPECT_EQ(settings().LargeEditorFont, 1);
    EXPECT_TRUE(QFileInfo::exists(env().defaultDataFolder + "ClipQuib.def")) << "written at once";
    editor.reset();
    auto again = open();
    EXPECT_TRUE(again->largeFontCheck->isChecked());
    EXPECT_EQ(again->text(), "some words");
}

TEST_F(TextClipEditorTest, AGraphicClipShowsItsPictureAndChangesOnlyNameAndColour)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const QByteArray data = storage::encodeLayoutA({{8, QString(), QByteArray(200, 'p')}});
    test::writeFile(paths().data, data);
    // A data file with only this format and a JPEG preview followed by a name-only trailer make
    // the editor treat the clip as a graphic.
    test::writeFile(paths().thumbnail, jpeg + storage::encodeNameOnly("Graphic Clip"));

    auto editor = open();
    ASSERT_TRUE(editor->isGraphic());
    EXPECT_TRUE(editor->picture->isVisible());
    EXPECT_EQ(editor->picture->pixmap().size(), QSize(120, 80));
    EXPECT_FALSE(editor->largeFontCheck->isEnabled());
    EXPECT_FALSE(editor->cleanUpButtons[TextClipEditor::Html]->isEnabled());
    EXPECT_EQ(editor->nameBox->text(), "Graphic Clip");
    editor->nameBox->setText("Logo");
    editor->colorButtons[3]->click();
    editor->save();
    EXPECT_EQ(test::readFile(paths().data), data);
    // The data file stays byte for byte; the thumbnail keeps the JPEG bytes, and its name-only
    // trailer is replaced by a full trailer with name and colour.
    EXPECT_EQ(test::readFile(paths().thumbnail), jpeg + trailer("Logo", 0xC0FFC0));
}

TEST_F(TextClipEditorTest, AnUnreadableDataFileShowsWhyAndIsNotOverwrittenByARename)
{
    writeCapturedClip("words", "Name", 0);
    const QByteArray damaged = QByteArray::fromHex("ffffffff05000000") + "short";   // five entries promised
    test::writeFile(paths().data, damaged);
    auto editor = open();
    // An unreadable data file shows UnreadableClipText instead of text; a rename then changes only
    // the thumbnail's name and leaves the damaged bytes as they were.
    EXPECT_EQ(editor->text(), UnreadableClipText);
    editor->nameBox->setText("Renamed");
    editor->save();
    EXPECT_EQ(test::readFile(paths().data), damaged);
    EXPECT_EQ(storage::readNameTrailer(paths().thumbnail)->name, "Renamed");

    // A clip without any text (other formats only) opens with an empty text and keeps them.
    const QByteArray other = storage::encodeLayoutA({{49400, "application/x-thing", "bytes"}});
    test::writeFile(paths().data, other);
    auto second = open();
    EXPECT_EQ(second->text(), "");
    second->colorButtons[5]->click();
    second->save();
    // With no text format loaded, saving a colour change rewrites nothing in the data file.
    EXPECT_EQ(test::readFile(paths().data), other);
}

TEST_F(TextClipEditorTest, AFailedSaveTellsWhatFailedAndLeavesTheClipAsItWas)
{
    writeCapturedClip("old words", "Old", 0);
    const QByteArray data = test::readFile(paths().data);
    // The thumbnail cannot be replaced: a folder stands in its place.
    QFile::remove(paths().thumbnail);
    ASSERT_TRUE(QDir().mkpath(paths().thumbnail));
    auto editor = open();
    editor->visibleTextBox()->setPlainText("new words");
    editor->save();
    // Exactly one error comes, naming the path that failed and saying the clip is as it was
    // before.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(paths().thumbnail)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("as it was before")) << errors[0].toStdString();
    // The dialog is not accepted, so the edited text stays in the box for another try.
    EXPECT_NE(editor->result(), QDialog::Accepted) << "the editor stays open with the text";
    EXPECT_EQ(editor->text(), "new words");
    // The thumbnail failed first, so the data file was never replaced.
    EXPECT_EQ(test::readFile(paths().data), data);

    // The data file cannot be written after the thumbnail was: the old thumbnail comes back.
    const ClipPaths other = storage::clipboardClipPaths(1);
    const QByteArray oldThumbnail = "preview" + trailer("Earlier", 0);
    test::writeFile(other.thumbnail, oldThumbnail);
    ASSERT_TRUE(QDir().mkpath(other.data));
    // saveClipChanges is called directly with a ClipChanges that asks for a text rewrite; its
    // message names the data path that failed, and the thumbnail it had already written is put
    // back to its old bytes.
    ClipChanges changes;
    changes.rewriteText = true;
    changes.text = "text";
    changes.name = "Text";
    const QString message = saveClipChanges(other, changes);
    EXPECT_TRUE(message.contains(other.data)) << message.toStdString();
    EXPECT_EQ(test::readFile(other.thumbnail), oldThumbnail);
}
