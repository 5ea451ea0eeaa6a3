// The small dialog that names a group, a library or an item of the list dialog and chooses its
// highlight: a name of up to 30 characters, bold and italic, and one of the 15 background
// colours. OK (or Enter anywhere) hands the choice back; Escape hands back what it was given.
#pragma once

#include "storage/Libraries.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tansy::mainwindow {

struct NameAndHighlight {
    QString name;
    storage::Highlight highlight;
    bool operator==(const NameAndHighlight &) const = default;
};

// The background colours of the dialog's buttons, by button index (0x00BBGGRR).
inline constexpr std::array<int32_t, 15> HighlightColorTable = {
    0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFC0, 0xC0C0C0, 0x8080FF, 0x80FFFF, 0x80FF80,
    0x808080, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFFC0, 0xFF8080, 0xFF0000,
};
// The button index of a colour, -1 when it is none of the 15.
int highlightColorIndex(int32_t color);

class HighlightsDialog : public QDialog {
    Q_OBJECT
public:
    HighlightsDialog(const NameAndHighlight &given, QWidget *parent = nullptr);

    // The choice as it stands: the colour of the pressed button, or the given colour when none is.
    NameAndHighlight choice() const;

    QLineEdit *nameBox = nullptr;
    QCheckBox *boldBox = nullptr, *italicBox = nullptr;
    std::array<QPushButton *, 15> colorButtons{};
    QPushButton *okButton = nullptr;

private:
    NameAndHighlight m_given;
    QButtonGroup *m_colors = nullptr;
};

// Opens the dialog modally with its top-left at `topLeft` (screen pixels), topmost when asked.
// The choice after OK; what was given after Escape.
NameAndHighlight editNameAndHighlight(QWidget *parent, const NameAndHighlight &given, QPoint topLeft, bool topmost);

// A label shown in the system's selection colours (the hovered item of a list, the current number).
void showInSelectionColours(QWidget *label);

// A name left blank becomes the untitled form with the number ("Untitled Group 4").
QString nameOrUntitled(storage::NameKind kind, const QString &name, int number);

}  // namespace tansy::mainwindow
