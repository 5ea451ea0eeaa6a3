/*
 * Reads a clip's files into a ClipForEditing, shows it in a modal editor dialog, and writes the
 * user's changes back through saveClipChanges. loadClipForEditing treats a clip whose thumbnail
 * body loads as an image as a graphic clip, and otherwise reads the text from the data file. The
 * dialog keeps the text in one of two stacked boxes (normal and large font) and runs the clean-up
 * functions of TextCleanUp.h on it, one per bottom button. m_undoText, m_lineEnd and m_shownText
 * link loading, clean-ups and saving. The m_cleaning flag blocks Save, Undo and further clean-ups
 * while one is running.
 */
#include "text/TextClipEditor.h"

#include "mainwindow/WindowControls.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"
#include "text/TextCleanUp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace tansy::text {

// ---- the clip's files ------------------------------------------------------------------------

int colorButtonFor(int32_t color) { return std::max(0, mainwindow::highlightColorIndex(color)); }

namespace {

// Whether a data file that gives no text is still whole: a clip of other formats only.
bool holdsOtherFormatsOnly(const QByteArray &file)
{
    // Only layouts A and C can hold other formats without text, and only if they decode. Any other
    // layout gives false, so loadText shows the unreadable-clip message.
    switch (storage::dataLayoutOf(file)) {
    case storage::DataLayout::A: return storage::decodeLayoutA(file).has_value();
    case storage::DataLayout::C: return storage::decodeLayoutC(file).has_value();
    default: return false;
    }
}

// When the data file gives no text but is a whole clip of other formats, clip.text keeps its
// default. For a broken file, the message replaces it and textIsClips goes false, so showClip
// takes neither its line end nor an undo text from the message.
void loadText(const QString &dataPath, ClipForEditing &clip)
{
    // A very large data file can exhaust memory. The editor then opens with a message instead of
    // failing.
    try {
        const QByteArray file = storage::readWholeFile(dataPath);
        if (std::optional<QString> text = storage::clipTextFromBytes(file)) {
            clip.text = *text;
        } else if (!holdsOtherFormatsOnly(file)) {
            clip.text = QString::fromLatin1(UnreadableClipText);
            clip.textIsClips = false;
        }
    } catch (const std::bad_alloc &) {
        clip.text = QString::fromLatin1(NoMemoryForClipText);
        clip.textIsClips = false;
    }
}

// Drops only code-32 blanks at the end: "Ab  \t " gives "Ab  \t" (the tab stops the trim).
QString trimmedRight(QString s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s;
}

// restored chooses the second paragraph: whether the files were put back as before the save.
QString failedWrite(const QString &path, bool restored)
{
    return QStringLiteral("The clip could not be saved: writing the file \"%1\" failed (the disk may be full, "
                          "or the file or its folder cannot be written).\n\n%2")
        .arg(QDir::toNativeSeparators(path),
             restored ? QStringLiteral("The clip is as it was before.")
                      : QStringLiteral("Its name or preview may show the new text until the clip is saved again."));
}

}  // namespace

// A missing data file gives the default clip (new, untitled, white). Otherwise the thumbnail
// decides between picture and text, and its trailer supplies name and colour.
ClipForEditing loadClipForEditing(const storage::ClipPaths &paths)
{
    ClipForEditing clip;
    clip.exists = storage::fileExists(paths.data);
    if (!clip.exists)
        return clip;   // a new clip: "Untitled Clip", white
    // An existing clip without a valid trailer shows an empty name box, not the new-clip default.
    clip.name.clear();
    const QByteArray thumbnail = storage::readWholeFile(paths.thumbnail);
    const QByteArray body = storage::thumbnailBody(thumbnail);
    QImage picture;
    // An empty or undecodable thumbnail body means a text clip.
    if (!body.isEmpty() && picture.loadFromData(body) && !picture.isNull())
        clip.picture = picture;
    else
        loadText(paths.data, clip);
    // A missing trailer keeps the cleared name and the default colour button.
    if (std::optional<storage::NameTrailer> trailer = storage::decodeNameTrailer(thumbnail)) {
        clip.name = trailer->name;
        clip.colorButton = colorButtonFor(trailer->color);
    }
    return clip;
}

// A blank name box becomes UntitledClipName. An untitled clip with non-blank text is named from
// its text instead.
QString nameToSave(const QString &nameBox, const QString &text)
{
    QString name = nameBox.trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(UntitledClipName);
    if (name == QLatin1String(UntitledClipName) && !text.trimmed().isEmpty())
        name = storage::ClipNameFromText(text);
    // The name goes through the fixed-size field encoding and back, so the result is exactly what
    // the thumbnail trailer will hold. Trailing blanks are then removed.
    return trimmedRight(storage::fromAnsi(storage::fixedText(name, storage::NameFieldSize)));
}

// The break after the first line decides: "a\r\nb" gives CR LF, "a\rb" and "a\r" give CR, "a\nb"
// gives LF. Text without any break, including empty text, gives LF.
QString lineEndOf(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] != QLatin1Char('\r') && text[at] != QLatin1Char('\n'))
        ++at;
    if (at == text.size() || text[at] == QLatin1Char('\n'))
        return QStringLiteral("\n");
    return at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

// The preview is the first PreviewMaxChars UTF-16 units of the text, in the ANSI encoding.
QByteArray editedThumbnailBody(const QString &text)
{
    qsizetype n = std::min<qsizetype>(text.size(), storage::PreviewMaxChars);
    // If unit n-1 is a high surrogate, its low half lies at n, past the cut, so the cut moves one
    // unit back.
    if (n < text.size() && n > 0 && text[n - 1].isHighSurrogate())
        --n;   // never half a character
    return storage::toAnsi(text.left(n));
}

// Returns the empty string on success, otherwise a message for the user. A text clip that is new
// or whose text changed rewrites both files. Any other save only replaces the name trailer.
QString saveClipChanges(const storage::ClipPaths &paths, const ClipChanges &changes)
{
    const QByteArray trailer = storage::encodeNameTrailer(changes.name, changes.color);
    const bool newClip = !storage::fileExists(paths.data);
    if (!changes.graphic && (changes.rewriteText || newClip)) {
        // The thumbnail first: when the data file then cannot be written, the small old
        // thumbnail is put back (or the new one removed) and the clip is as it was.
        const bool hadThumbnail = QFileInfo::exists(paths.thumbnail);
        // The old thumbnail is read before it is overwritten so it can be put back.
        const QByteArray oldThumbnail = storage::readWholeFile(paths.thumbnail);
        // Nothing has changed yet when this write fails, so the message says the clip is as it
        // was.
        if (!storage::writeThumbnail(paths.thumbnail, editedThumbnailBody(changes.text), trailer))
            return failedWrite(paths.thumbnail, true);
        // The text is stored as layout B in the ANSI encoding.
        if (!storage::writeLayoutB(paths.data, storage::toAnsi(changes.text))) {
            // restored is false when putting the thumbnail back also fails. The message then warns
            // that name and preview may show the new text.
            const bool restored = hadThumbnail ? storage::writeFileAtomic(paths.thumbnail, oldThumbnail)
                                               : QFile::remove(paths.thumbnail);
            return failedWrite(paths.data, restored);
        }
        return {};
    }
    // Only the name and colour change; a thumbnail too short for a trailer gets "No Clip".
    const bool written = QFileInfo(paths.thumbnail).size() < storage::NameTrailerSize
                             ? storage::writeThumbnail(paths.thumbnail, QByteArray(NoClipBody), trailer)
                             : storage::replaceNameTrailer(paths.thumbnail, trailer);
    // A failed trailer write uses the "as it was before" wording.
    return written ? QString() : failedWrite(paths.thumbnail, true);
}

// ---- the dialog --------------------------------------------------------------------------------

namespace {

// key is matched against a widget's "helpKey" property in showHelp. title and text are UTF-8. The
// "undo" entry has empty strings, so hovering Undo empties the panel.
struct HelpEntry {
    const char *key;
    const char *title;
    const char *text;
};

// The help panel's title and text for each control.
constexpr HelpEntry kHelp[] = {
    {"help", "Quick Help", "Move the pointer over a control to see what it does here. Hold Ctrl to keep this panel as it is."},
    {"text", "Text Clip",
     "Edit the clip's text here.\n\nNOTE: This is a plain text editor. If you edit a clip from your word processor, "
     "you will lose any font size, formatting or embedded graphics."},
    {"pic", "Graphic Clip", "Cannot be edited here..\n\nUse clip name and color options."},
    {"name", "Clip Name",
     "The name shown on the clip's row, at most 46 characters. A clip left \"Untitled Clip\" is named after the "
     "first line of its text. Enter saves."},
    {"color", "Clip Name Color", "The background colour of the clip's row."},
    {"font", "Use Large Font", "Shows the text in a larger font. The choice is kept for the next time."},
    {"save", "Save", "Saves the clip and closes the editor."},
    {"cancel", "Cancel", "Closes the editor without saving anything. Esc does the same."},
    {"html", "HTML", "Turns HTML source into readable text: tags go, lists, tables and paragraphs become lines."},
    {"eml", "Email >", "Removes the \">\" quote marks and the indentation at the start of every line of a quoted e-mail."},
    {"spaces", "Spaces", "Removes blanks at the start of the text and of each line, and makes every run of blanks one blank."},
    {"lf", "Paragraph",
     "Joins the lines of paragraphs that were broken at a fixed width.\n\nA normal left click leaves lines of less "
     "than 35 characters which may be headings or addresses. To wrap all lines, right click on this button."},
    {"para", "Blank lines", "Removes blank lines at the start and the end, and leaves one blank line between paragraphs."},
    {"crtocrlf", "Cr to CrLf", "Ends every line with CR LF: a lone CR gets its LF, for programs that need both."},
    {"ascii", "ASCII",
     "Removes every character outside 7-bit ASCII, such as \u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE"
     "\u00EF\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F7\u00F8\u00F9\u00FA"},
    {"undo", "", ""},
};

// Makes a push button named for lookup and styling.
QPushButton *button(const char *caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);   // Enter saves only from the name box
    return b;
}

}  // namespace

// m_clip is loaded in the initialiser, so build and showClip can use it. The order is: build the
// widgets, fill them, fix the size, centre, then set the first focus.
TextClipEditor::TextClipEditor(const storage::ClipPaths &paths, QWidget *parent)
    : QDialog(parent), m_paths(paths), m_clip(loadClipForEditing(paths))
{
    setObjectName(QStringLiteral("TextClipEditor"));
    setWindowTitle(QStringLiteral(" Clip Edit"));
    setModal(true);
    // A replaceable callable: save reports every write error through it.
    showSaveError = [this](const QString &message) {
        QMessageBox::warning(this, QStringLiteral(" Tansy Clips"), message);
    };
    build();
    showClip();
    layout()->setSizeConstraint(QLayout::SetFixedSize);   // a fixed border
    // adjustSize makes rect() final before the centring below uses it.
    adjustSize();
    // Without a primary screen the dialog keeps the position the system gives it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    returnFocus();
}

// Creates every widget and layout once. The text boxes, colour buttons, clean-up buttons and help
// labels are kept in members for showClip and the handlers.
void TextClipEditor::build()
{
    // The text (two boxes on one place, one visible) or a graphic clip's picture.
    m_textOrPicture = new QStackedWidget(this);
    // Box 0 has the normal font and box 1 the large font. Only the visible one holds the text
    // (setLargeFont moves it), and everywhere the index is large ? 1 : 0.
    for (int i = 0; i < 2; ++i) {
        auto *box = new QPlainTextEdit(m_textOrPicture);
        box->setObjectName(i == 0 ? QStringLiteral("ClipText") : QStringLiteral("ClipTextLarge"));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setMinimumSize(440, 300);
        textBoxes[i] = box;
        m_textOrPicture->addWidget(box);
    }
    QFont large = textBoxes[0]->font();
    large.setFamily(QStringLiteral("Serif"));
    large.setStyleHint(QFont::Serif);
    // 1.25 times the base size, at least 9.75 points: a 9-point base gives 11.25, a 7-point base
    // gives 9.75. A pixel-sized font reports -1 points and also gets 9.75.
    large.setPointSizeF(std::max(9.75, large.pointSizeF() * 1.25));
    textBoxes[1]->setFont(large);
    picture = new QLabel(m_textOrPicture);
    picture->setObjectName(QStringLiteral("ClipPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    m_textOrPicture->addWidget(picture);

    // Name, colour, font, Save and Cancel, help, at the right.
    auto *nameLabel = new QLabel(QStringLiteral("Clip Name"), this);
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("ClipName"));
    nameLabel->setBuddy(nameBox);
    // textEdited fires on user edits only, not on setText, so typing or pasting past the name
    // field is cut at once.
    connect(nameBox, &QLineEdit::textEdited, this, &TextClipEditor::keepNameInField);
    // Enter in the name box saves.
    connect(nameBox, &QLineEdit::returnPressed, this, &TextClipEditor::save);

    auto *colorLabel = new QLabel(QStringLiteral("Clip Highlight Color"), this);
    auto *colorGrid = new QGridLayout;
    colorGrid->setSpacing(3);
    m_colors = new QButtonGroup(this);
    m_colors->setExclusive(true);
    // ColorButtonPlaces maps a grid place to a colour index. Group ids and colorButtons slots are
    // therefore colour indices, while the grid is filled by place: place 7 sits in row 1, column
    // 2.
    for (int place = 0; place < 15; ++place) {
        const int index = ColorButtonPlaces[place];
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("ClipColor%1").arg(index));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setFixedSize(34, 22);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }"
                                        "QPushButton:checked { border: 3px solid black; }")
                             .arg(mainwindow::fromWindowsColor(ClipHighlightColors[index]).name()));
        // The id is the colour index that chosenColor reads back through checkedId.
        m_colors->addButton(b, index);
        colorButtons[index] = b;
        colorGrid->addWidget(b, place / 5, place % 5);
        // After a colour click the focus goes back to the name or text box.
        connect(b, &QPushButton::clicked, this, &TextClipEditor::returnFocus);
    }

    largeFontCheck = new QCheckBox(QStringLiteral("Use Large Font"), this);
    largeFontCheck->setObjectName(QStringLiteral("UseLargeFont"));
    // clicked fires on user clicks only, with the new checked state.
    connect(largeFontCheck, &QCheckBox::clicked, this, &TextClipEditor::setLargeFont);
    saveButton = button("&Save", "SaveButton", this);
    cancelButton = button("Cancel", "CancelButton", this);
    connect(saveButton, &QPushButton::clicked, this, &TextClipEditor::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The panel has a fixed width, so every help text wraps to the same width.
    auto *helpFrame = new QFrame(this);
    helpFrame->setObjectName(QStringLiteral("HelpFrame"));
    helpFrame->setFrameShape(QFrame::StyledPanel);
    helpFrame->setFixedWidth(220);
    helpTitle = new QLabel(helpFrame);
    helpTitle->setObjectName(QStringLiteral("HelpTitle"));
    QFont bold = helpTitle->font();
    bold.setBold(true);
    helpTitle->setFont(bold);
    helpText = new QLabel(helpFrame);
    helpText->setObjectName(QStringLiteral("HelpText"));
    helpText->setWordWrap(true);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *helpLayout = new QVBoxLayout(helpFrame);
    helpLayout->addWidget(helpTitle);
    helpLayout->addWidget(helpText, 1);

    auto *side = new QVBoxLayout;
    side->addWidget(nameLabel);
    side->addWidget(nameBox);
    side->addSpacing(6);
    side->addWidget(colorLabel);
    side->addLayout(colorGrid);
    side->addSpacing(6);
    side->addWidget(largeFontCheck);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(saveButton);
    saveRow->addWidget(cancelButton);
    side->addLayout(saveRow);
    side->addWidget(helpFrame, 1);

    // The clean-up services along the bottom.
    static constexpr std::array<std::pair<const char *, const char *>, CleanUpCount> kCleanUps = {{
        {"HTML", "CleanHtml"},
        {"Email >", "CleanQuoteMarks"},
        {"Spaces", "CleanSpaces"},
        {"Paragraph", "CleanParagraph"},
        {"Blank lines", "CleanBlankLines"},
        {"Cr to CrLf", "CleanCrToCrLf"},
        {"ASCII", "CleanAscii"},
    }};
    // Button i runs CleanUp(i), so the order of kCleanUps must match the order of the CleanUp
    // values.
    auto *cleanUpRow = new QHBoxLayout;
    for (int i = 0; i < CleanUpCount; ++i) {
        cleanUpButtons[i] = button(kCleanUps[i].first, kCleanUps[i].second, this);
        cleanUpRow->addWidget(cleanUpButtons[i]);
        connect(cleanUpButtons[i], &QPushButton::clicked, this, [this, i] { cleanUp(CleanUp(i)); });
    }
    // "Paragraph" with the right button joins every line.
    cleanUpButtons[Paragraph]->installEventFilter(this);
    // Undo stays disabled until the first clean-up.
    undoButton = button("Undo", "CleanUndo", this);
    undoButton->setEnabled(false);
    connect(undoButton, &QPushButton::clicked, this, &TextClipEditor::undoCleanUps);
    cleanUpRow->addWidget(undoButton);
    auto *cleanUpLabel = new QLabel(QStringLiteral("Text Cleanup Services"), this);
    cleanUpLabel->setAlignment(Qt::AlignCenter);

    auto *top = new QHBoxLayout;
    top->addWidget(m_textOrPicture, 1);
    top->addLayout(side);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(cleanUpLabel);
    all->addLayout(cleanUpRow);

    // The help panel follows the pointer.
    const std::pair<QWidget *, const char *> helpKeys[] = {
        {textBoxes[0]->viewport(), "text"}, {textBoxes[1]->viewport(), "text"}, {picture, "pic"},
        {nameBox, "name"}, {nameLabel, "name"}, {colorLabel, "color"}, {largeFontCheck, "font"},
        {saveButton, "save"}, {cancelButton, "cancel"}, {cleanUpButtons[Html], "html"},
        {cleanUpButtons[QuoteMarks], "eml"}, {cleanUpButtons[Spaces], "spaces"}, {cleanUpButtons[Paragraph], "lf"},
        {cleanUpButtons[BlankLines], "para"}, {cleanUpButtons[CrToCrLf], "crtocrlf"}, {cleanUpButtons[Ascii], "ascii"},
        {undoButton, "undo"}, {helpFrame, "help"}};
    // eventFilter reads this property on Enter to choose the help text. The text boxes take it on
    // their viewports.
    for (const auto &[widget, key] : helpKeys) {
        widget->setProperty("helpKey", QString::fromLatin1(key));
        widget->installEventFilter(this);
    }
    // All colour buttons share one help entry.
    for (QPushButton *b : colorButtons) {
        b->setProperty("helpKey", QStringLiteral("color"));
        b->installEventFilter(this);
    }
    setTabOrder(nameBox, textBoxes[0]);
    setTabOrder(textBoxes[0], textBoxes[1]);
    setTabOrder(textBoxes[1], saveButton);
    setTabOrder(saveButton, cancelButton);
}

// Fills the built widgets from m_clip. A graphic clip shows the picture and disables the font and
// clean-up buttons. A text clip sets the text and the state that save and undo compare against.
void TextClipEditor::showClip()
{
    const bool large = settings().LargeEditorFont == 1;
    largeFontCheck->setChecked(large);
    m_textOrPicture->setCurrentWidget(textBoxes[large ? 1 : 0]);
    nameBox->setText(m_clip.name);
    // A loaded name is cut to the field like a typed one.
    keepNameInField();
    // colorButton is never negative (colorButtonFor clamps it to 0).
    colorButtons[m_clip.colorButton]->setChecked(true);
    // A new clip's first focus goes to the text, an existing clip's to the name.
    m_firstFocus = !m_clip.exists;
    // Only pictures larger than 440×300 are scaled down, keeping the aspect: 880×300 becomes
    // 440×150. Smaller ones stay as they are.
    if (isGraphic()) {
        const QSize box(440, 300);
        QImage shown = m_clip.picture;
        if (shown.width() > box.width() || shown.height() > box.height())
            shown = shown.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture->setPixmap(QPixmap::fromImage(shown));
        picture->setMinimumSize(box);
        m_textOrPicture->setCurrentWidget(picture);
        largeFontCheck->setEnabled(false);
        for (QPushButton *b : cleanUpButtons)
            b->setEnabled(false);
        showHelp(QStringLiteral("pic"));
        return;
    }
    setText(m_clip.text);
    // The box's own form of the text (breaks as CR LF) is kept, so save compares like with like.
    m_shownText = text();
    // For a message text the empty string gives LF.
    m_lineEnd = lineEndOf(m_clip.textIsClips ? m_clip.text : QString());
    // "Undo" restores the text as loaded; a new clip's text as it was before the first clean-up.
    if (m_clip.textIsClips)
        m_undoText = m_clip.text;
    // A text clip opens with the general help.
    showHelp(QStringLiteral("help"));
}

// The check box state decides which box is visible and holds the text.
QPlainTextEdit *TextClipEditor::visibleTextBox() const { return textBoxes[largeFontCheck->isChecked() ? 1 : 0]; }

// A graphic clip has no text: the empty string.
QString TextClipEditor::text() const
{
    if (isGraphic())
        return {};
    // The box keeps lines, not line ends (CR LF, LF and CR all start a new line); its raw text
    // keeps every other character as it is (no-break spaces too).
    QString text = visibleTextBox()->document()->toRawText();
    // Between blocks the raw text has paragraph separators. Lines "a" and "b" come back as
    // "a\r\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

// text() has only CR LF breaks. They become the loaded line end: with LF, "a\r\nb" becomes "a\nb".
QString TextClipEditor::textToSave() const
{
    QString text = this->text();
    if (m_lineEnd != QLatin1String("\r\n"))
        text.replace(QLatin1String("\r\n"), m_lineEnd);
    return text;
}

// Only the visible box gets the text; the hidden one stays empty.
void TextClipEditor::setText(const QString &text) { visibleTextBox()->setPlainText(text); }

// Counts the encoded bytes one character at a time, a surrogate pair as one character. It stops
// before the total would pass NameFieldSize.
void TextClipEditor::keepNameInField()
{
    // What the name box shows is what the 46-byte name field can hold, cut at a whole character.
    const QString name = nameBox->text();
    if (storage::toAnsi(name).size() <= storage::NameFieldSize)
        return;
    qsizetype kept = 0, bytes = 0;
    while (kept < name.size()) {
        const qsizetype len = name[kept].isHighSurrogate() && kept + 1 < name.size() ? 2 : 1;
        bytes += storage::toAnsi(name.mid(kept, len)).size();
        if (bytes > storage::NameFieldSize)
            break;
        kept += len;
    }
    // The cursor keeps its place unless it lies beyond the cut, where it moves to the new end.
    const int cursor = std::min(nameBox->cursorPosition(), int(kept));
    nameBox->setText(name.left(kept));
    nameBox->setCursorPosition(cursor);
}

// A new text clip's first focus goes to the text box. After that, every call focuses the name box
// with its text selected.
void TextClipEditor::returnFocus()
{
    if (m_firstFocus && !isGraphic()) {
        m_firstFocus = false;
        visibleTextBox()->setFocus();
        return;
    }
    nameBox->setFocus();
    nameBox->selectAll();
}

// m_cleaning blocks re-entry: StripHtml lets pending events run, and a click delivered then could
// start a second clean-up or a save on half-done state.
void TextClipEditor::cleanUp(CleanUp which, Qt::MouseButton button)
{
    if (m_cleaning || isGraphic())
        return;
    m_cleaning = true;
    nameBox->setFocus();   // away from the text
    const QString before = text();
    // m_undoText holds the loaded text or the text before the first clean-up. Later clean-ups keep
    // it, so Undo reverts all of them at once. An empty text keeps it empty, and the next clean-up
    // tries again.
    if (m_undoText.isEmpty())
        m_undoText = before;
    undoButton->setEnabled(true);
    QString after;
    switch (which) {
    case Html: after = StripHtml(before, processPendingEvents()); break;
    case QuoteMarks: after = StripQuoteMarks(before); break;
    case Spaces: after = StripSpaces(before); break;
    case Paragraph: after = JoinLines(before, button); break;
    case BlankLines: after = StripBlankLines(before); break;
    case CrToCrLf:
        after = tansy::text::CrToCrLf(before);
        m_lineEnd = QStringLiteral("\r\n");   // the box shows lines: the line ends are chosen on saving
        break;
    case Ascii: after = StripNonAscii(before); break;
    // CleanUpCount is not a service and leaves the text as it is.
    case CleanUpCount: after = before; break;
    }
    setText(after);
    // A name made from the first line of HTML or of a quoted e-mail names the old text.
    const QString name = nameBox->text();
    if ((which == Html && name.startsWith(QLatin1Char('<'))) || (which == QuoteMarks && name.startsWith(QLatin1Char('>'))))
        nameBox->clear();
    // The flag clears only after the text and name are updated.
    m_cleaning = false;
    returnFocus();
}

// m_undoText stays, so a later clean-up and Undo return to the same text again.
void TextClipEditor::undoCleanUps()
{
    if (m_cleaning)
        return;
    setText(m_undoText);
    undoButton->setEnabled(false);
    returnFocus();
}

// Moves the text into the chosen box and hides the other one. The setting is written at once. A
// graphic clip changes only the check box and the setting.
void TextClipEditor::setLargeFont(bool large)
{
    QPlainTextEdit *from = textBoxes[large ? 0 : 1];
    QPlainTextEdit *to = textBoxes[large ? 1 : 0];
    largeFontCheck->setChecked(large);
    if (!isGraphic()) {
        to->setPlainText(from->toPlainText());
        // The hidden box is emptied so only one box holds the text.
        from->clear();
        m_textOrPicture->setCurrentWidget(to);
    }
    settings().LargeEditorFont = large ? 1 : 0;
    writeSettings();
    to->setFocus();
}

// With no button checked (id -1) the first colour is used.
int32_t TextClipEditor::chosenColor() const
{
    const int id = m_colors->checkedId();
    return id < 0 ? ClipHighlightColors[0] : ClipHighlightColors[id];
}

// On an error the message is shown and the dialog stays open with the edits. On success the undo
// text is dropped and the dialog is accepted.
void TextClipEditor::save()
{
    if (m_cleaning)
        return;
    ClipChanges changes;
    changes.graphic = isGraphic();
    const QString edited = text();
    changes.text = textToSave();
    changes.name = nameToSave(nameBox->text(), edited);
    changes.color = chosenColor();
    // The data file is rewritten when the text differs from what the box showed at load (a
    // message about an unreadable file is rewritten only when the user changed it), or when
    // its line ends are to change.
    const bool lineEndsChanged =
        m_clip.textIsClips && m_lineEnd != lineEndOf(m_clip.text) && edited.contains(QLatin1String("\r\n"));
    changes.rewriteText = !changes.graphic && (!m_clip.exists || edited != m_shownText || lineEndsChanged);
    const QString error = saveClipChanges(m_paths, changes);
    if (!error.isEmpty()) {
        showSaveError(error);
        return;
    }
    m_undoText.clear();
    accept();
}

// The same key again changes nothing. A key without an entry leaves the panel as it is, though
// m_helpKey is updated.
void TextClipEditor::showHelp(const QString &key)
{
    if (key == m_helpKey)
        return;
    m_helpKey = key;
    for (const HelpEntry &entry : kHelp)
        if (key == QLatin1String(entry.key)) {
            helpTitle->setText(QString::fromUtf8(entry.title));
            helpText->setText(QString::fromUtf8(entry.text));
            return;
        }
}

// Shows the help for a widget the pointer enters, unless Ctrl is held. It also gives the Paragraph
// button its right-click meaning.
bool TextClipEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) {
        const QVariant key = watched->property("helpKey");
        if (key.isValid())
            showHelp(key.toString());
    }
    if (watched == cleanUpButtons[Paragraph]) {
        // The right button: press and release over the button join every line.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
            return true;
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            // Releasing outside the button or on a disabled button cancels the join.
            if (cleanUpButtons[Paragraph]->isEnabled() && cleanUpButtons[Paragraph]->rect().contains(mouse->position().toPoint()))
                cleanUp(Paragraph, Qt::RightButton);
            return true;
        }
    }
    // Every other event goes on to the dialog's default handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace tansy::text
