/*
 * Builds and runs the modal Options dialog, plus the plain rules it relies on: parsing and
 * formatting the reduction width, padding program captions, and the help texts. The constructor
 * builds each row from a ChoiceRow description or a single check box. Each row reads its Settings
 * field once and, on every change, goes through store(), which writes the settings at once and
 * tells the OptionsHost when the row has an effect. An event filter shows the help for whatever
 * widget the pointer is over, using the widget's helpKey property. done() refuses to close while
 * the width is below the unit's minimum, then saves the program captions.
 */
#include "mainwindow/OptionsDialog.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tansy::mainwindow {

// ---- plain rules ---------------------------------------------------------------------------

std::optional<float> typedReductionWidth(const QString &text)
{
    // Always matches, possibly with nothing, at the start of the text: "12.5cm" gives "12.5",
    // "1.2.3" gives "1.2", and "abc" gives "".
    static const QRegularExpression leadingNumber(QStringLiteral("^[0-9]*(\\.[0-9]*)?"));
    const QString number = leadingNumber.match(text).captured(0);
    // A cleared box, or one holding only a dot, counts as width 0 rather than as a failure.
    if (number.isEmpty() || number == QLatin1String("."))
        return 0.0f;
    const double value = number.toDouble();
    // Only a digit string too long for a float fails here, for example forty 9s; the caller then
    // falls back to 6.
    if (!std::isfinite(value) || value > double(FLT_MAX))
        return std::nullopt;
    return float(value);
}

float minimumReductionWidth(int units)
{
    // The unit values follow the ReduceOption row: 0 inches, 1 centimetres, 2 no reduction. A
    // minimum of 0 lets any non-negative width pass the check on close.
    switch (units) {
    case 0: return 2.0f;   // inches
    case 1: return 5.0f;   // centimetres
    default: return 0.0f;  // no reduction
    }
}

QString reductionWidthText(float width)
{
    // Six decimals, then trailing zeros and any bare dot are dropped: 2.5 gives "2.500000" then
    // "2.5", and 6 gives "6.000000", then "6.", then "6".
    QString text = QString::number(double(width), 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

namespace {

// Trailing spaces are dropped, then the text is cut to width and padded with spaces to exactly
// width characters: "ab " at width 3 gives "ab", then "ab ".
QString storedText(QString typed, int width)
{
    while (typed.endsWith(u' '))
        typed.chop(1);
    return typed.left(width).leftJustified(width, u' ');
}

}  // namespace

QString storedProgramName(const QString &typed)
{
    const QString name = storedText(typed, 15);
    // A blank or all-space name is stored as "Unallocated" padded to 15 characters (11 letters
    // plus 4 spaces).
    return name.trimmed().isEmpty() ? storedText(QStringLiteral("Unallocated"), 15) : name;
}

QString storedProgramType(const QString &typed) { return storedText(typed, 3); }

std::optional<OptionHelp> optionHelp(const QString &key)
{
    // Keys are the helpKey values given to widgets through watchForHelp. Each entry holds a title,
    // a left text and a right text.
    static const std::map<QString, OptionHelp> help = {
        {"red", {"Maximum width for Outlook and Word",
                 "Large pictures are reduced while they are pasted, so they fit the page of a mail or a document.\n"
                 "1. There is a minimum width of 2 inches or 5 centimeters.",
                 "2. Only programs that paste the HTML format get the reduced picture; graphics editors still receive "
                 "the full size.\n3. Only wider pictures are reduced; smaller ones are not enlarged.\n"
                 "4. The reduction adds a short delay to the paste; \"No Reduction\" avoids it."}},
        {"sound", {"Sound when new clips are captured",
                   "A short \"ping\" sounds each time a new clip is captured.",
                   "For a sound of your own, replace \"ping.wav\" in the program's folder."}},
        {"fulltext", {"Show up to 64K of text in the viewer",
                      "Text viewer shows 1K unchecked or 64K checked. ",
                      "On a slow machine long texts take a moment to show. Hold Ctrl to scroll the viewer without "
                      "the clip changing."}},
        {"popup", {"Popup Help Captions",
                   "Show or hide the help captions which popup when the mouse pauses over buttons.", ""}},
        {"modem", {"Dialing",
                   "Dialling through a modem is faster, but it needs a free serial port. The desktop's dialer starts "
                   "more slowly.",
                   "Auto-Find dials on the lowest port that has a modem, and works with Hayes-compatible modems "
                   "only. If it finds none, choose the port yourself (try COM3)."}},
        {"pasteoptionframe", {"Paste Mode Option",
                              "Choose direct or indirect pasting. Holding Alt while clicking gives the other mode.",
                              "DIRECT, Click pastes - Alt+Click just loads clipboard.\n"
                              "INDIRECT, Click just loads clipboard - Alt+Click pastes."}},
        {"trayframe", {"Minimize Option",
                       "When minimised, the program shows as an icon in the system tray, or as a window in the task "
                       "bar.",
                       ""}},
        {"filesframe", {"File and Folder Clips Option",
                        "Files and folders copied in a file manager are captured as a list of files. Pasted into a "
                        "file manager or onto the desktop, they copy the files there.",
                        "When Disable is selected, the clip is still captured but pasting it, only pastes the "
                        "filename(s) as text."}},
        {"functionframe", {"Function Key Activation",
                           "Choose a function key that the programs you paste into do not use, with Ctrl or Alt if "
                           "you like. The key brings the clips forward and sends them away again.",
                           "Then paste by the function key followed by the letter of the row. The arrow keys move "
                           "the letters to another column; hidden letters reappear with the function key."}},
        {"frame4", {"Paste Method Option",
                    "Primary simulates Ctrl+V, Secondary Shift+Ins.",
                    "If a program takes neither, load the clipboard by a click (Indirect mode) and paste with the "
                    "program's own Edit menu."}},
        {"data", {"Data Location, Backup and Font Size",
                  "Choose where your clips are kept, back them up and restore them.",
                  "The font size of the window can be set independently of the system's DPI setting."}},
        {"topoption", {"Screen Edge Button",
                       "When the pointer reaches a chosen edge of the screen, a small \"Clipboard\" button appears "
                       "under it. Click it to bring the clips forward.",
                       ""}},
        {"frame1", {"Favorite programs",
                    "The names are only the captions of the four program buttons. \"Program...\" chooses one of the "
                    "desktop's applications for a button.",
                    "Without a chosen application a button starts the program registered for its file type: \"txt\" "
                    "starts the text editor whatever the name."}},
        {"startminimizedoption", {"Start Minimized",
                                  "No: the window shows on the screen when the program starts.",
                                  "Yes: it starts in the task bar or the system tray."}},
        {"frame8", {"Reminder",
                    "When the 30 clips of the Clipboard column are full, the clips scroll and the oldest is "
                    "discarded.",
                    "Choose whether to be reminded when that happens."}},
        {"frame5", {"Auto-Minimize",
                    "After a paste the program you paste into comes to the front.",
                    "Select \"Yes\" to minimise the clips as well."}},
        {"frame7", {"Fonts", "Choose normal or bold font for the clip names and clip display panel.", ""}},
        {"helpframe", {"Help and Minimize",
                       "The help follows the mouse. Hold Ctrl to keep it while you move on.",
                       "You can also click here to exit the options screen."}},
    };
    auto it = help.find(key);
    // An unknown key gives nothing, so showHelp leaves the panel as it is.
    if (it == help.end())
        return std::nullopt;
    return it->second;
}

// ---- the program chooser -------------------------------------------------------------------

namespace {

QIcon programIcon(const QString &icon)
{
    // An empty name gives a null icon, an absolute path is loaded as a file, and anything else is
    // looked up as a theme icon name.
    if (icon.isEmpty())
        return {};
    if (icon.startsWith(u'/'))
        return QIcon(icon);
    return QIcon::fromTheme(icon);
}

// The desktop's applications in a list; the first entry stands for the program registered for
// the button's file type. Nothing when cancelled.
std::optional<platform::DesktopProgram> chooseInstalledProgram(QWidget *parent)
{
    // The dialog lives on the stack; the list, layout and buttons are its children and go with it
    // when the function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ProgramChooser"));
    dialog.setWindowTitle(QStringLiteral(" Favorite Program"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("programList"));
    list->setIconSize(QSize(16, 16));
    layout->addWidget(list);
    // The list is read once. Every row after the first maps to programs[row - 1], because row 0 is
    // the file-type entry added next.
    const std::vector<platform::DesktopProgram> programs = platform::current().shell->installedPrograms();
    list->addItem(QObject::tr("The program registered for the file type"));
    for (const platform::DesktopProgram &p : programs)
        list->addItem(new QListWidgetItem(programIcon(p.icon), p.name));
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    dialog.resize(360, 420);
    // A cancel, or no current row, returns nothing, so the caller keeps the button's current
    // choice.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    const int row = list->currentRow();
    // Row 0 gives a DesktopProgram with an empty id, which setChosenProgram shows as "By file
    // type...". Row 3 gives programs[2].
    return row == 0 ? platform::DesktopProgram() : programs[size_t(row - 1)];
}

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

// ---- the dialog ----------------------------------------------------------------------------

struct OptionsDialog::ChoiceRow {
    // The radio buttons get object names built from this name and their stored value, for example
    // "PasteOption_1".
    QString name;    // "PasteOption"; its buttons are "PasteOption_<value>"
    QString label;   // with "&" before the letter that moves the focus to the row
    // Pointer to the Settings member that this row reads when built and writes on every change.
    int16_t Settings::*field;
    // Each stored value is also the button's id in the QButtonGroup, so idToggled delivers the
    // value directly.
    std::vector<std::pair<QString, int16_t>> choices;   // caption, stored value
    // Shown checked when the stored value matches none of the choices; the setting itself is left
    // unchanged until a button is picked.
    int16_t defaultValue;
    QString helpKey;
    // Without an effect, a change is only saved; with one, the host is told through optionChanged.
    std::optional<OptionEffect> effect;
    // Buttons per grid line: the 12 function-key choices with perLine 6 take two lines, and three
    // choices at the default 8 take one.
    int perLine = 8;
};

OptionsDialog::OptionsDialog(OptionsHost &host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_host(host), m_chosen(readFavoritePrograms())
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral(" Options"));
    setModal(true);
    // The default chooser; chooseProgram does nothing when askForProgram is empty.
    askForProgram = chooseInstalledProgram;

    auto *outer = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *halves = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    halves->addLayout(left);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    halves->addWidget(divider);
    halves->addLayout(right);
    outer->addLayout(halves);

    // Left half.
    dataButton = new QPushButton(tr("Data Location, Backup and Font Size"), this);
    dataButton->setObjectName(QStringLiteral("DataOptionsBtn"));
    dataButton->setAutoDefault(false);
    // The data button starts disabled, with a tooltip, until a non-empty function is set.
    setDataFolderDialog({});
    watchForHelp(dataButton, QStringLiteral("data"));
    connect(dataButton, &QPushButton::clicked, this, [this] {
        // A true result means the program restarts, so the options dialog closes.
        if (m_openDataFolder && m_openDataFolder())
            close();
    });
    left->addWidget(dataButton);
    left->addWidget(rowLabel(tr("Activate:"), this));
    // F1 is not offered. The value 1 stands for None, and F2 to F12 store their own number.
    std::vector<std::pair<QString, int16_t>> functionKeys{{tr("None"), 1}};
    for (int16_t k = 2; k <= 12; ++k)
        functionKeys.emplace_back(QStringLiteral("F%1").arg(k), k);
    left->addWidget(buildChoiceRow({"FunctionOption", tr("By F &key:"), &Settings::FunctionKey, functionKeys, 1,
                                    "functionframe", OptionEffect::ActivationKey, 6}));
    left->addWidget(buildChoiceRow({"ExtendedOption", tr("Use F Key &plus:"), &Settings::FunctionKeyModifier,
                                    {{tr("None"), 0}, {tr("Ctrl"), 1}, {tr("Alt"), 2}, {tr("Ctrl + Alt"), 3}}, 0,
                                    "functionframe", OptionEffect::ActivationKey}));
    {
        auto *edges = new QWidget(this);
        auto *row = new QHBoxLayout(edges);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(rowLabel(tr("By Button:"), edges));
        struct Edge { const char *name; const char *caption; int16_t Settings::*field; };
        for (const Edge &e : {Edge{"TopOption", "Top", &Settings::EdgeTop}, Edge{"BottomOption", "Bottom", &Settings::EdgeBottom},
                              Edge{"LeftOption", "Left", &Settings::EdgeLeft}, Edge{"RightOption", "Right", &Settings::EdgeRight}})
            row->addWidget(buildCheck(e.name, tr(e.caption), e.field, 1, "topoption", {}));
        row->addStretch();
        watchForHelp(edges, QStringLiteral("topoption"));
        left->addWidget(edges);
    }
    {
        auto *dialing = new QWidget(this);
        auto *column = new QVBoxLayout(dialing);
        column->setContentsMargins(0, 0, 0, 0);
        auto *first = new QHBoxLayout;
        first->addWidget(rowLabel(tr("Dialing:"), dialing));
        // Stores -1 when checked; the box shows checked only when the stored value is exactly -1.
        first->addWidget(buildCheck("WinDialCheck", tr("Use Windows Dialer"), &Settings::UseWindowsDialer, -1, "modem", {}));
        first->addStretch();
        column->addLayout(first);
        std::vector<std::pair<QString, int16_t>> ports{{tr("Auto-Find"), 0}};
        for (int16_t p = 1; p <= 7; ++p)
            ports.emplace_back(QString::number(p), p);
        column->addWidget(buildChoiceRow({"ModemOption", tr("COM"), &Settings::ModemPort, ports, 0, "modem", {}}));
        watchForHelp(dialing, QStringLiteral("modem"));
        left->addWidget(dialing);
        // Must come after both the check box and the ModemOption group exist, because
        // enableModemPorts looks both up by name. The call that follows sets the initial state.
        connect(m_checks["WinDialCheck"], &QCheckBox::toggled, this, &OptionsDialog::enableModemPorts);
        enableModemPorts();
    }
    left->addWidget(buildProgramRows());
    left->addWidget(buildCheck("Soundcheck", tr("Sound when new clips are captured"), &Settings::CaptureSound, -1,
                               "sound", {}));
    left->addStretch();

    // Right half.
    const ChoiceRow rightRows[] = {
        {"PopupOption", tr("Show popup help over buttons:"), &Settings::PopupHelp, {{tr("Yes"), 0}, {tr("No"), 1}}, 0,
         "popup", OptionEffect::PopupHelp},
        {"BoldOption", tr("Fonts:"), &Settings::BoldFonts, {{tr("Regular"), 0}, {tr("Bold"), 1}}, 0, "frame7",
         OptionEffect::BoldFonts},
        {"FilesOption", tr("File and Folder Clips:"), &Settings::FileFolderClips, {{tr("Disable"), 0}, {tr("Enable"), 1}}, 1,
         "filesframe", {}},
        {"PasteOption", tr("Paste M&ode:"), &Settings::PasteMode, {{tr("Direct"), 0}, {tr("Indirect"), 1}}, 0,
         "pasteoptionframe", OptionEffect::PasteMode},
        {"WinQuibOption", tr("Paste Method:"), &Settings::PasteMethod, {{tr("Primary"), 0}, {tr("Secondary"), 1}}, 0,
         "frame4", {}},
        {"RemindOption", tr("Remind when Clipboard is full:"), &Settings::RemindWhenFull, {{tr("Yes"), 0}, {tr("No"), 1}}, 1,
         "frame8", {}},
        {"AutoMinimizeOption", tr("Minimize after Pasting:"), &Settings::MinimizeAfterPasting,
         {{tr("No"), 0}, {tr("Yes"), 1}}, 0, "frame5", {}},
        {"StartMinimizedOption", tr("Start Minimized:"), &Settings::StartMinimized, {{tr("No"), 0}, {tr("Yes"), 1}}, 1,
         "startminimizedoption", {}},
        {"TrayOption", tr("Minimize to:"), &Settings::MinimizeToTray, {{tr("Task Bar"), 0}, {tr("Sys. Tray"), 1}}, 1,
         "trayframe", OptionEffect::Tray},
    };
    for (const ChoiceRow &row : rightRows)
        right->addWidget(buildChoiceRow(row));
    // Stores 1 when checked, unlike the sound and dialer boxes, which store -1.
    right->addWidget(buildCheck("FullTextCheck", tr("Show up to 64K of text in the viewer"), &Settings::FullTextViewer, 1,
                                "fulltext", {}));
    right->addStretch();

    auto *across = new QFrame(this);
    across->setFrameShape(QFrame::HLine);
    across->setFrameShadow(QFrame::Sunken);
    outer->addWidget(across);
    // The reduction row and the help panel span the full width below both halves.
    outer->addWidget(buildReductionRow());
    buildHelpPanel();
    outer->addWidget(helpPanel);
    // Fills the panel with the general help at start. Later, Enter and MouseMove events replace
    // it.
    showHelp(QStringLiteral("helpframe"));
}

void OptionsDialog::setDataFolderDialog(std::function<bool()> open)
{
    m_openDataFolder = std::move(open);
    // The button is enabled only while a function is held.
    dataButton->setEnabled(bool(m_openDataFolder));
    dataButton->setToolTip(m_openDataFolder ? QString()
                                            : tr(" Moving, backing up and restoring the data folder is not available in "
                                                 "this version. "));
}

QRadioButton *OptionsDialog::choice(const QString &row, int value) const
{
    auto it = m_groups.find(row);
    // Null when the row name is unknown, or when the row has no button with that value as its id.
    return it == m_groups.end() ? nullptr : qobject_cast<QRadioButton *>(it->second->button(value));
}

QCheckBox *OptionsDialog::check(const QString &name) const
{
    auto it = m_checks.find(name);
    return it == m_checks.end() ? nullptr : it->second;
}

QWidget *OptionsDialog::buildChoiceRow(const ChoiceRow &row)
{
    auto *box = new QWidget(this);
    box->setObjectName(row.name);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *label = rowLabel(row.label, box);
    layout->addWidget(label, 0, Qt::AlignTop);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);
    layout->addStretch();

    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    m_groups[row.name] = group;
    // Reads through the member pointer, so one builder serves every int16_t setting.
    const int16_t stored = settings().*row.field;
    bool known = false;
    for (const auto &c : row.choices)
        known = known || c.second == stored;
    // A value the choices do not know (a damaged settings file) shows as the default.
    const int16_t shown = known ? stored : row.defaultValue;
    int i = 0;
    for (const auto &[caption, value] : row.choices) {
        auto *b = new QRadioButton(caption, box);
        b->setObjectName(row.name + u'_' + QString::number(value));
        // The stored value becomes the button id, for example 3 for "Ctrl + Alt".
        group->addButton(b, value);
        grid->addWidget(b, i / row.perLine, i % row.perLine);
        if (value == shown) {
            // Set before the connect below, so showing the current value does not store anything
            // or notify the host.
            b->setChecked(true);
            // The label's shortcut letter moves the focus to the checked choice.
            label->setBuddy(b);
        }
        ++i;
    }
    const auto field = row.field;
    const auto effect = row.effect;
    connect(group, &QButtonGroup::idToggled, this, [this, field, effect, label, group](int id, bool on) {
        // idToggled fires for the button being unchecked as well as the one being checked; only
        // the newly checked one stores.
        if (!on)
            return;
        label->setBuddy(group->button(id));   // the row's letter moves the focus to its choice
        store(field, int16_t(id), effect);
    });
    watchForHelp(box, row.helpKey);
    return box;
}

QCheckBox *OptionsDialog::buildCheck(const QString &name, const QString &caption, int16_t Settings::*field,
                                     int16_t onValue, const QString &helpKey, std::optional<OptionEffect> effect)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(name);
    // Checked only when the stored value equals onValue; this runs before the connect, so it
    // stores nothing.
    box->setChecked(settings().*field == onValue);
    m_checks[name] = box;
    connect(box, &QCheckBox::toggled, this,
            [this, field, onValue, effect](bool on) { store(field, on ? onValue : int16_t(0), effect); });
    watchForHelp(box, helpKey);
    return box;
}

QWidget *OptionsDialog::buildProgramRows()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ProgramRows"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(rowLabel(tr("Favorite program buttons:"), box), 0, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Program Name"), box), 1, 0);
    grid->addWidget(new QLabel(tr("File Type"), box), 1, 1);
    std::map<QString, platform::DesktopProgram> installed;
    // The desktop's program list is read only when at least one button has a chosen id.
    if (std::any_of(m_chosen.begin(), m_chosen.end(), [](const QString &id) { return !id.isEmpty(); }))
        for (const platform::DesktopProgram &p : platform::current().shell->installedPrograms())
            installed[p.id] = p;
    const Settings &s = settings();
    for (int i = 0; i < 4; ++i) {
        // Stored names are padded to 15 characters, so the padding is trimmed for editing.
        auto *name = new QLineEdit(s.ProgramNames[size_t(i)].trimmed(), box);
        name->setObjectName(QStringLiteral("ProgNames_%1").arg(i));
        // The length limits match the widths storedProgramName and storedProgramType keep: 15 and
        // 3.
        name->setMaxLength(15);
        auto *type = new QLineEdit(s.ProgramTypes[size_t(i)].trimmed(), box);
        type->setObjectName(QStringLiteral("ProgExts_%1").arg(i));
        type->setMaxLength(3);
        // Wide enough for four W characters plus a margin, which fits any three-letter type.
        type->setFixedWidth(type->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
        auto *program = new QPushButton(box);
        program->setObjectName(QStringLiteral("ProgChoice_%1").arg(i));
        program->setAutoDefault(false);
        programNames[size_t(i)] = name;
        programTypes[size_t(i)] = type;
        programChoices[size_t(i)] = program;
        // The whole text is selected when the box gets the focus.
        for (QLineEdit *edit : {name, type})
            edit->installEventFilter(this);
        grid->addWidget(name, i + 2, 0);
        grid->addWidget(type, i + 2, 1);
        grid->addWidget(program, i + 2, 2);
        connect(program, &QPushButton::clicked, this, [this, i] { chooseProgram(i); });
        const QString id = m_chosen[size_t(i)];
        platform::DesktopProgram shown;
        if (auto it = installed.find(id); it != installed.end())
            shown = it->second;
        // An id that is not installed keeps an empty name, which setChosenProgram shows as "not
        // installed" and labels with the id.
        shown.id = id;   // a program no longer installed stays chosen; the type serves meanwhile
        setChosenProgram(i, shown);
        // setChosenProgram puts an installed program's name in the caption box, so the saved
        // caption is restored here; only a choice made later replaces it.
        programNames[size_t(i)]->setText(s.ProgramNames[size_t(i)].trimmed());
    }
    watchForHelp(box, QStringLiteral("frame1"));
    return box;
}

QWidget *OptionsDialog::buildReductionRow()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ReductionRow"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowLabel(tr("Maximum width for images pasted to Outlook and Word:"), box));
    reductionBox = new QLineEdit(box);
    reductionBox->setObjectName(QStringLiteral("ReduceText"));
    // Accepts only digits and dots, including several dots; typedReductionWidth reads just the
    // leading number.
    reductionBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), reductionBox));
    reductionBox->setFixedWidth(reductionBox->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 12);
    const float width = settings().ReduceWidth;
    // A width no one could have typed (a damaged settings file) shows as the default.
    reductionBox->setText(std::isfinite(width) && width >= 0 ? reductionWidthText(width) : QStringLiteral("6"));
    // textEdited fires only for the user's edits, so setText calls here and in the close check do
    // not come back into reductionTyped.
    connect(reductionBox, &QLineEdit::textEdited, this, &OptionsDialog::reductionTyped);
    layout->addWidget(reductionBox);
    // The label is empty because the row's own label already names the setting; "No Reduction" is
    // the default for an unknown unit.
    auto *units = buildChoiceRow({"ReduceOption", QString(), &Settings::ReduceUnits,
                                  {{tr("Inches"), 0}, {tr("Centimeters"), 1}, {tr("No Reduction"), 2}}, 2, "red", {}});
    layout->addWidget(units);
    layout->addStretch();
    watchForHelp(box, QStringLiteral("red"));
    return box;
}

void OptionsDialog::buildHelpPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("HelpFrame"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    // A fixed pale yellow with black text, whatever the current palette.
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    panel->setMinimumHeight(120);
    auto *layout = new QGridLayout(panel);
    helpTitle = rowLabel(QString(), panel);
    helpTitle->setObjectName(QStringLiteral("HelpLabel_0"));
    helpLeft = new QLabel(panel);
    helpLeft->setObjectName(QStringLiteral("HelpLabel_1"));
    helpRight = new QLabel(panel);
    helpRight->setObjectName(QStringLiteral("HelpLabel_2"));
    for (QLabel *l : {helpLeft, helpRight}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    layout->addWidget(helpTitle, 0, 0, 1, 2);
    layout->addWidget(helpLeft, 1, 0);
    layout->addWidget(helpRight, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    helpPanel = panel;
    // A release on the panel or on any of its three labels closes the dialog. The labels carry no
    // helpKey, so hovering over them leaves the help as it is.
    watchForHelp(panel, QStringLiteral("helpframe"));
    for (QLabel *l : {helpTitle, helpLeft, helpRight})
        l->installEventFilter(this);
}

void OptionsDialog::watchForHelp(QWidget *w, const QString &key)
{
    w->setProperty("helpKey", key);
    w->installEventFilter(this);
}

void OptionsDialog::showHelp(const QString &key)
{
    // Skips the repeat calls that every MouseMove over the same widget makes.
    if (key == m_helpKey)
        return;
    const auto help = optionHelp(key);
    if (!help)
        return;
    m_helpKey = key;
    helpTitle->setText(help->title);
    helpLeft->setText(help->left);
    helpRight->setText(help->right);
}

bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Null for watched objects that are not widgets; then only the FocusIn case can act.
    auto *w = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        // Ctrl held keeps the help on show while the pointer moves on (for screen magnifiers).
        const QVariant key = w ? w->property("helpKey") : QVariant();
        // The help changes only while no mouse button is pressed and Ctrl is not held.
        if (key.isValid() && QGuiApplication::mouseButtons() == Qt::NoButton &&
            !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
            showHelp(key.toString());
        break;
    }
    case QEvent::MouseButtonRelease:
        // A click on the help panel closes the dialog.
        if (w && (w == helpPanel || w->parentWidget() == helpPanel) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            close();
            // The release is consumed, since the dialog is closing.
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The width box is left out, so it keeps the cursor where the user puts it. The select-all
        // is queued so that it runs after the focus change has been handled.
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit != reductionBox)
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialog::store(int16_t Settings::*field, int16_t value, std::optional<OptionEffect> effect)
{
    // Every change is written at once; closing the dialog undoes nothing.
    settings().*field = value;
    writeSettings();
    // Rows without an effect are only saved.
    if (effect)
        m_host.optionChanged(*effect);
}

void OptionsDialog::enableModemPorts()
{
    // Both entries exist once the dialing block of the constructor has run.
    const bool windowsDialer = m_checks["WinDialCheck"]->isChecked();
    for (QAbstractButton *b : m_groups["ModemOption"]->buttons())
        b->setEnabled(!windowsDialer);
}

void OptionsDialog::reductionTyped(const QString &text)
{
    const auto width = typedReductionWidth(text);
    // Only the too-long input case stores 6 and resets the box to "6.00"; anything else stores the
    // parsed width, 0 included.
    settings().ReduceWidth = width.value_or(6.0f);
    if (!width)
        reductionBox->setText(QStringLiteral("6.00"));
    writeSettings();
}

void OptionsDialog::chooseProgram(int button)
{
    if (!askForProgram)
        return;
    // A cancelled chooser returns nothing and leaves the button as it was.
    if (auto program = askForProgram(this))
        setChosenProgram(button, *program);
}

void OptionsDialog::setChosenProgram(int button, const platform::DesktopProgram &program)
{
    // Only buttons 0 to 3 exist, matching the four rows.
    if (button < 0 || button > 3)
        return;
    m_chosen[size_t(button)] = program.id;
    QPushButton *b = programChoices[size_t(button)];
    // An empty id means no application is chosen: the button starts the program for the file type.
    if (program.id.isEmpty()) {
        b->setText(tr("By file type..."));
        b->setIcon(QIcon());
        b->setToolTip(tr(" Starts the program registered for the file type. Click to choose an application. "));
        return;
    }
    // Uses the name when installed, otherwise the bare id.
    b->setText((program.name.isEmpty() ? program.id : program.name) + QStringLiteral("..."));
    b->setIcon(programIcon(program.icon));
    b->setToolTip(program.name.isEmpty() ? tr(" %1 is not installed: the file type's program starts instead. ").arg(program.id)
                                         : QStringLiteral(" %1 ").arg(program.command.join(u' ')));
    if (!program.name.isEmpty())
        programNames[size_t(button)]->setText(program.name.left(15));
}

bool OptionsDialog::widthAcceptedOnClose()
{
    Settings &s = settings();
    // With inches, a width of 1.5 becomes 2, the box shows "2.00", and the focus returns to the
    // box with a beep. The dialog stays open, and the next close attempt passes.
    const float minimum = minimumReductionWidth(s.ReduceUnits);
    if (!(s.ReduceWidth < minimum))
        return true;
    s.ReduceWidth = minimum;
    writeSettings();
    reductionBox->setText(QString::number(double(minimum), 'f', 2));
    reductionBox->setFocus();
    // The sound service may be absent; then the beep is skipped.
    if (auto *sound = platform::current().sound)
        sound->exclamation();
    return false;
}

void OptionsDialog::storeProgramsOnClose()
{
    Settings &s = settings();
    for (size_t i = 0; i < 4; ++i) {
        // Names and types are stored padded to 15 and 3 characters; a blank name becomes
        // "Unallocated".
        s.ProgramNames[i] = storedProgramName(programNames[i]->text());
        s.ProgramTypes[i] = storedProgramType(programTypes[i]->text());
    }
    writeSettings();
    // The favourites are written only when a choice differs from what was read.
    if (m_chosen != readFavoritePrograms())
        writeFavoritePrograms(m_chosen);
    // The host is told on every close, even when no caption changed.
    m_host.optionChanged(OptionEffect::ProgramNames);
}

void OptionsDialog::done(int result)
{
    // A width below the minimum stops the close, so the program captions are saved only once the
    // width passes. This covers every close that reaches done, including the help panel click and
    // the data button.
    if (!widthAcceptedOnClose())
        return;
    storeProgramsOnClose();
    QDialog::done(result);
}

}  // namespace tansy::mainwindow
