// The options dialog " Options": every option of the settings record the user may choose, each
// written to the settings file the moment it changes (the favourite-program names, types and
// programs when the dialog closes), with a help panel that follows the pointer. What a change
// does to the window goes through OptionsHost.
#pragma once

#include "platform/DesktopEntry.h"
#include "startup/FavoritePrograms.h"
#include "startup/Settings.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tansy::mainwindow {

// An option whose change does more than being stored.
// (The screen edges, the sound, the paste and viewer options are read where they are used.)
enum class OptionEffect { ActivationKey, Tray, PopupHelp, BoldFonts, PasteMode, ProgramNames };

// The window as the options dialog needs it: told after a change was stored.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    virtual void optionChanged(OptionEffect effect) = 0;
};

// ---- plain rules ----

// The reduction width typed so far (only digits and "." can be typed): the number its leading
// digits and point make, 0 for an empty text; nothing when the number is too large for the
// stored single-precision field.
std::optional<float> typedReductionWidth(const QString &text);
// The smallest width a unit allows (2 inches, 5 centimetres), 0 for No Reduction.
float minimumReductionWidth(int units);
// The width as the box shows it: "6", "2.5" (never a leading blank or an exponent).
QString reductionWidthText(float width);
// A favourite program's name or type as stored: right-trimmed, cut to the field's width at a
// whole character and padded with blanks; an empty name becomes "Unallocated".
QString storedProgramName(const QString &typed);
QString storedProgramType(const QString &typed);

// The help of one part of the dialog: a title and the two columns of its text.
struct OptionHelp {
    QString title, left, right;
};
// By the part's key ("red", "sound", "popup", ...); nothing for an unknown key.
std::optional<OptionHelp> optionHelp(const QString &key);

// ---- the dialog ----

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(OptionsHost &host, QWidget *parent = nullptr);

    // The data folder dialog, once there is one: it returns true when the program restarts
    // with the data folder chosen there (the options dialog then closes). Without it the button
    // stays disabled.
    void setDataFolderDialog(std::function<bool()> open);

    // The choice of one option row by its name ("PasteOption") and stored value, and the check
    // boxes by theirs ("Soundcheck", "TopOption").
    QRadioButton *choice(const QString &row, int value) const;
    QCheckBox *check(const QString &name) const;

    QPushButton *dataButton = nullptr;
    QLineEdit *reductionBox = nullptr;
    std::array<QLineEdit *, 4> programNames{};
    std::array<QLineEdit *, 4> programTypes{};
    std::array<QPushButton *, 4> programChoices{};   // choose one of the desktop's applications
    QWidget *helpPanel = nullptr;
    QLabel *helpTitle = nullptr, *helpLeft = nullptr, *helpRight = nullptr;

    // Shows the help of a key (nothing when it is the key shown already).
    void showHelp(const QString &key);
    // The program chosen for a button ("" for the one registered for its file type).
    void setChosenProgram(int button, const platform::DesktopProgram &program);
    const FavoritePrograms &chosenPrograms() const { return m_chosen; }

    // Asks the user for one of the installed applications; replaced by tests.
    std::function<std::optional<platform::DesktopProgram>(QWidget *parent)> askForProgram;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ChoiceRow;
    QWidget *buildChoiceRow(const ChoiceRow &row);
    QCheckBox *buildCheck(const QString &name, const QString &caption, int16_t Settings::*field, int16_t onValue,
                          const QString &helpKey, std::optional<OptionEffect> effect);
    QWidget *buildProgramRows();
    QWidget *buildReductionRow();
    void buildHelpPanel();
    void store(int16_t Settings::*field, int16_t value, std::optional<OptionEffect> effect);
    void enableModemPorts();
    void reductionTyped(const QString &text);
    void chooseProgram(int button);
    // The closing rule: a width under the unit's minimum is raised to it and the dialog stays.
    bool widthAcceptedOnClose();
    void storeProgramsOnClose();
    void watchForHelp(QWidget *w, const QString &key);

    OptionsHost &m_host;
    std::map<QString, QButtonGroup *> m_groups;
    std::map<QString, QCheckBox *> m_checks;
    FavoritePrograms m_chosen;
    std::function<bool()> m_openDataFolder;
    QString m_helpKey;
};

}  // namespace tansy::mainwindow
