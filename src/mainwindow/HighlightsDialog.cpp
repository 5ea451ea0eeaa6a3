/*
 * Provides a frameless modal dialog for editing a name together with its highlight: bold, italic
 * and a background colour. The constructor fills the controls from the given NameAndHighlight and
 * lays out fifteen checkable colour buttons, whose ids in the button group are their indexes into
 * HighlightColorTable. choice() reads these back into a new NameAndHighlight. editNameAndHighlight
 * places the dialog at a point and returns the choice, or the given values unchanged when the
 * dialog is not accepted.
 */
#include "mainwindow/HighlightsDialog.h"

#include "mainwindow/WindowControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tansy::mainwindow {

namespace {
// The buttons stand in three rows of five: 0 1 2 3 12, 4 5 6 7 13, 8 9 10 11 14.
constexpr int kColorRows[3][5] = {{0, 1, 2, 3, 12}, {4, 5, 6, 7, 13}, {8, 9, 10, 11, 14}};
}  // namespace

// Linear search returning the first index whose colour matches exactly, or -1 when the colour is
// not in the table.
int highlightColorIndex(int32_t color)
{
    for (int i = 0; i < int(HighlightColorTable.size()); ++i)
        if (HighlightColorTable[size_t(i)] == color)
            return i;
    return -1;
}

// Copies the application's selection colours into the widget's own palette. Autofill is needed, or
// the Window colour is not painted behind the widget.
void showInSelectionColours(QWidget *label)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::HighlightedText));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

// Only trailing blanks are removed: "Notes  " becomes "Notes". A name made only of blanks becomes
// the untitled name for its kind and number.
QString nameOrUntitled(storage::NameKind kind, const QString &name, int number)
{
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed.isEmpty() ? storage::untitledName(kind, number) : trimmed;
}

HighlightsDialog::HighlightsDialog(const NameAndHighlight &given, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_given(given)
{
    setObjectName(QStringLiteral("HighlightsDialog"));
    // No caption shows; the title names the window for the desktop (and for xdotool).
    setWindowTitle(QStringLiteral("Name and Highlight"));
    setModal(true);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);

    nameBox = new QLineEdit(given.name, frame);
    nameBox->setObjectName(QStringLiteral("highlightName"));
    // QLineEdit truncates any longer given name to 30 characters, and typing cannot go past that
    // limit.
    nameBox->setMaxLength(30);
    layout->addWidget(nameBox);

    auto *switches = new QHBoxLayout;
    boldBox = new QCheckBox(QStringLiteral(" Bold"), frame);
    italicBox = new QCheckBox(QStringLiteral("Italic"), frame);
    boldBox->setChecked(given.highlight.bold);
    italicBox->setChecked(given.highlight.italic);
    switches->addWidget(boldBox);
    switches->addWidget(italicBox);
    switches->addStretch();
    layout->addLayout(switches);

    layout->addWidget(new QLabel(QStringLiteral("Background Color"), frame));
    m_colors = new QButtonGroup(this);
    // Exclusive, so checking one colour unchecks the one checked before.
    m_colors->setExclusive(true);
    auto *grid = new QGridLayout;
    grid->setSpacing(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            // The grid position is not the table index: the fifth column holds 12, 13 and 14.
            const int index = kColorRows[r][c];
            auto *b = new QPushButton(frame);
            b->setObjectName(QStringLiteral("color%1").arg(index));
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->setFixedSize(28, 22);
            setBackground(b, fromWindowsColor(HighlightColorTable[size_t(index)]));
            // The style sheet paints the button in its colour and gives the checked button a thick
            // black border.
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }"
                                            "QPushButton:checked { border: 3px solid black; }")
                                 .arg(fromWindowsColor(HighlightColorTable[size_t(index)]).name()));
            // The id is the table index, so checkedId() yields the index directly.
            m_colors->addButton(b, index);
            colorButtons[size_t(index)] = b;
            grid->addWidget(b, r, c);
        }
    layout->addLayout(grid);
    const int pressed = highlightColorIndex(given.highlight.backColor);
    // A colour missing from the table leaves every button unchecked.
    if (pressed >= 0)
        colorButtons[size_t(pressed)]->setChecked(true);

    okButton = new QPushButton(QStringLiteral("OK"), frame);
    okButton->setObjectName(QStringLiteral("highlightOk"));
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(okButton, 0, Qt::AlignRight);

    // The focus is put on the name with all of it selected, so typing replaces it.
    nameBox->setFocus();
    nameBox->selectAll();
}

NameAndHighlight HighlightsDialog::choice() const
{
    NameAndHighlight out;
    out.name = nameBox->text();
    out.highlight.bold = boldBox->isChecked();
    out.highlight.italic = italicBox->isChecked();
    const int pressed = m_colors->checkedId();
    // With no button checked, the given colour is kept, so a colour outside the table survives an
    // OK.
    out.highlight.backColor = pressed >= 0 ? HighlightColorTable[size_t(pressed)] : m_given.highlight.backColor;
    return out;
}

NameAndHighlight editNameAndHighlight(QWidget *parent, const NameAndHighlight &given, QPoint topLeft, bool topmost)
{
    HighlightsDialog dialog(given, parent);
    // The flag is set before exec() shows the dialog, so it takes effect from the first showing.
    if (topmost)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The size is settled before the move, so the dialog is laid out in full when placed at
    // topLeft.
    dialog.adjustSize();
    dialog.move(topLeft);
    // Any result other than Accepted, such as Escape, returns the given values untouched.
    if (dialog.exec() != QDialog::Accepted)
        return given;
    return dialog.choice();
}

}  // namespace tansy::mainwindow
