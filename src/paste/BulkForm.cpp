/*
 * A modal dialog for choosing the keystrokes typed between clips in a bulk paste and the
 * text-stripping choice, with hover help. BulkForm edits a copy of the BulkSettings it is given.
 * Its off-screen KeyRecorderBox takes every key while recording, passes it to its recorder and
 * signals recorded. The dialog then copies the recorder's keys and display text into that copy.
 * chooseSpacing builds and centres the dialog, runs it, writes the copy back to the caller and
 * reports whether it was cancelled.
 */
#include "paste/BulkForm.h"

#include "startup/Environment.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tansy::paste {

namespace {

// Each help key's title and text.
const char *const HelpEntries[][3] = {
    {"strip", "Text Stripping Option",
     "Check to paste only the plain text from the clips, discarding any font size, color or graphic content."},
    {"cancelbtn", "Cancel Button", "Exits without pasting but retains the current spacing keys for next time."},
    {"pastebtn", "Paste Button", "Pastes all clips, spacing them with the keys shown above."},
    {"display", "Clip Spacing Keys - Examples",
     "Use ENTER ENTER - To start a new paragraph with each clip in a word processor.\n"
     "Use TAB - To paste each clip into the next field in a data base.\n"
     "Use DOWN Arrow - To paste each clip into the next line of a table or spread sheet."},
    {"recordbtn", "Record Button",
     "Click to clear the current spacing keys then type the keys you want\n\n"
     "To record keys like Enter, Tab or the arrows, hit the key. Do not type the name of the key."},
    {"helplabel", "Quick Help",
     "Shows help for the item that the mouse is over.\n"
     "Magnifier users - Hold down the Ctrl key to freeze help while you move the mouse here."},
};

}  // namespace

// ClickFocus keeps Tab navigation from landing here. The box gets keys only after startRecording
// calls setFocus.
KeyRecorderBox::KeyRecorderBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recorderBox"));
    setFocusPolicy(Qt::ClickFocus);
}

// Handled in event() rather than keyPressEvent because QWidget::event consumes Tab for focus
// changes before keyPressEvent would see it. Auto-repeats are ignored, so a held key records once,
// and recorded is emitted only when the recorder accepts the key.
bool KeyRecorderBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape)
            return QWidget::event(event);   // the dialog's own: it closes
        if (!key->isAutoRepeat() && recorder.keyPressed(key->key(), key->text(), key->modifiers()))
            emit recorded();
        key->accept();
        return true;   // Tab and Enter stay here
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();   // no shortcut takes a key being recorded
        return true;
    }
    return QWidget::event(event);
}

// m_settings is the dialog's own copy. Changes reach the caller only through settings().
BulkForm::BulkForm(const storage::BulkSettings &current, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_settings(current)
{
    setObjectName(QStringLiteral("BulkForm"));
    setWindowTitle(env().title);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *intro = new QLabel(tr("The current clip spacing keystrokes are:-"), this);
    layout->addWidget(intro);
    spacingDisplay = new QLabel(m_settings.spacingDisplay, this);
    spacingDisplay->setObjectName(QStringLiteral("spacingDisplay"));
    spacingDisplay->setFrameShape(QFrame::Box);
    spacingDisplay->setAutoFillBackground(true);
    QPalette white = spacingDisplay->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    spacingDisplay->setPalette(white);
    spacingDisplay->setMinimumSize(360, 48);
    spacingDisplay->setWordWrap(true);
    layout->addWidget(spacingDisplay);

    recordButton = new QPushButton(tr("Record New Keystrokes"), this);
    pasteButton = new QPushButton(tr("Paste"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    // autoDefault off keeps Enter from pressing Paste while it is being recorded as a spacing key.
    for (QPushButton *b : {recordButton, pasteButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);   // keys belong to the recorder
    }
    layout->addWidget(recordButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pasteButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    stripOption = new QCheckBox(tr("Paste with Text Stripping"), this);
    stripOption->setFocusPolicy(Qt::NoFocus);
    // The option is stored as an int, and only 1 shows as checked.
    stripOption->setChecked(m_settings.stripOption == 1);
    layout->addWidget(stripOption);

    auto *helpPanel = new QFrame(this);
    helpPanel->setFrameShape(QFrame::Panel);
    helpPanel->setFrameShadow(QFrame::Sunken);
    auto *helpLayout = new QVBoxLayout(helpPanel);
    helpTitle = new QLabel(helpPanel);
    QFont bold = helpTitle->font();
    bold.setBold(true);
    helpTitle->setFont(bold);
    helpText = new QLabel(helpPanel);
    helpText->setWordWrap(true);
    helpText->setMinimumHeight(90);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpLayout->addWidget(helpTitle);
    helpLayout->addWidget(helpText);
    layout->addWidget(helpPanel);

    // Outside the visible area: it only takes the keys.
    recorderBox = new KeyRecorderBox(this);
    recorderBox->setGeometry(-100, -100, 10, 10);

    // Several controls share a key. The filter is installed on each one, so any of them can change
    // the help panel.
    m_helpKeys = {{stripOption, "strip"},         {cancelButton, "cancelbtn"}, {pasteButton, "pastebtn"},
                  {intro, "display"},             {spacingDisplay, "display"}, {recordButton, "recordbtn"},
                  {helpPanel, "helplabel"},       {helpTitle, "helplabel"},    {helpText, "helplabel"}};
    for (QObject *control : m_helpKeys.keys())
        control->installEventFilter(this);
    showHelp(QStringLiteral("helplabel"));

    connect(recordButton, &QPushButton::clicked, this, &BulkForm::startRecording);
    // Each accepted key replaces the stored keys and display with the recorder's whole current
    // list, not just the new key.
    connect(recorderBox, &KeyRecorderBox::recorded, this, [this] {
        m_settings.spacingKeys = recorderBox->recorder.keys();
        m_settings.spacingDisplay = recorderBox->recorder.display();
        spacingDisplay->setText(m_settings.spacingDisplay);
    });
    connect(pasteButton, &QPushButton::clicked, this, &QDialog::accept);
    // This connects to the override, so Cancel sets the cancelled flag.
    connect(cancelButton, &QPushButton::clicked, this, &BulkForm::reject);
    connect(stripOption, &QCheckBox::toggled, this, [this](bool on) { m_settings.stripOption = on ? 1 : 0; });
}

// The old keys are cleared before any new key arrives, so recording with no key pressed leaves the
// spacing empty. Focus moves to the recorder last.
void BulkForm::startRecording()
{
    recorderBox->recorder.start();
    m_settings.spacingKeys.clear();
    m_settings.spacingDisplay.clear();
    spacingDisplay->clear();
    showHelp(QStringLiteral("display"));
    recorderBox->setFocus();
}

// The flag is set before QDialog::reject, so cancelled() is already true when exec returns. That
// also holds for Escape and for closing the window, which Qt routes through reject.
void BulkForm::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

// A key with no entry leaves the panel as it was. Title and text go through tr.
void BulkForm::showHelp(const QString &key)
{
    for (const auto &[entryKey, title, text] : HelpEntries)
        if (key == QLatin1String(entryKey)) {
            helpTitle->setText(tr(title));
            helpText->setText(tr(text));
        }
}

QString BulkForm::helpTitleText() const { return helpTitle->text(); }

// Both Enter and MouseMove update the help. Any held modifier, not only Ctrl, freezes it. While
// recording, the record button shows the spacing examples instead of its own help.
bool BulkForm::eventFilter(QObject *watched, QEvent *event)
{
    // Help for the control the pointer comes over; a held Ctrl keeps the help as it is.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && m_helpKeys.contains(watched) &&
        QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier) {
        QString key = m_helpKeys.value(watched);
        if (watched == recordButton && recorderBox->recorder.recording())
            key = QStringLiteral("display");
        showHelp(key);
    }
    // The event is never consumed, so the controls still get it.
    return QDialog::eventFilter(watched, event);
}

// Settings are written back even after Cancel, which keeps the recorded keys for next time. The
// return is true only when the dialog was accepted with Paste.
bool chooseSpacing(QWidget *parent, storage::BulkSettings &settings, bool topmost)
{
    BulkForm form(settings, parent);
    if (topmost)
        form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The size is settled before centring, so frameGeometry is the final size. With no primary
    // screen, the dialog keeps its default place.
    form.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.exec();
    settings = form.settings();
    return !form.cancelled();
}

}  // namespace tansy::paste
