/*
 * Applies the options to the main window's controls: tooltips, bold fonts, program names and the
 * indirect paste warning. This happens once at start and again after each change passed to
 * optionChanged. Effects outside the window go through std::function hooks (activation key, tray,
 * restart); an empty hook is skipped.
 */
#include "mainwindow/OptionEffects.h"

#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

namespace tansy::mainwindow {

void applyPopupTips(WindowControls &c, bool on)
{
    // Tips are on when PopupHelp is 0 (see applyAtStart). Turning them off sets an empty tooltip,
    // which Qt shows as no tip at all.
    auto tip = [on](QWidget *w, const char *text) { w->setToolTip(on ? QString::fromUtf8(text) : QString()); };
    for (int col = 0; col < 4; ++col)
        tip(c.header[col], " Right click for menu ");
    for (int p = 0; p < 3; ++p) {
        tip(c.libraryButton[p], " Select library ");
        tip(c.nextGroupButton[p], " Left click - next group, Right Click - Previous group ");
        tip(c.nextEmptyGroupButton[p], " Next empty group ");
        tip(c.orderButton[p], " Alphabetic or static order for clips ");
        tip(c.recentGroupsButton[p], " Select group from recent groups ");
        tip(c.selectGroupButton[p], " Select group from library ");
        tip(c.renameGroupButton[p], " Name or rename group ");
        tip(c.renameLibraryButton[p], " Name or rename library ");
    }
    tip(c.libraryButton[3], " Select library for all three columns ");
    tip(c.libraryButton[4], " Next or previous library in all three columns (Left/right click) ");
}

void applyBoldFonts(WindowControls &c, bool bold)
{
    // The widget's own font is copied, so only the weight changes and family and size stay.
    auto apply = [bold](QWidget *w) {
        QFont f = w->font();
        f.setBold(bold);
        w->setFont(f);
    };
    // Every row list from column 0 through HistoryCode, plus the viewer text, takes the weight;
    // other widgets keep their font.
    for (int col = 0; col <= HistoryCode; ++col)
        for (ReleaseLabel *row : c.rows(col))
            apply(row);
    apply(c.viewerText);
}

OptionEffects::OptionEffects(QWidget &window, WindowControls &controls) : m_window(window), m_controls(controls)
{
    onLeftRelease(controls.optionsButton, controls.focusHolder, [this] { open(); });
    for (ReleaseLabel *warning : controls.indirectPasteWarning)
        QObject::connect(warning, &ReleaseLabel::released, warning, [this](Qt::MouseButton button) {
            if (button == Qt::LeftButton) {
                settings().PasteMode = 0;
                writeSettings();
                showPasteMode();
            }
            m_controls.focusHolder->setFocus();
        });
}

void OptionEffects::applyAtStart()
{
    const Settings &s = settings();
    applyPopupTips(m_controls, s.PopupHelp == 0);
    applyBoldFonts(m_controls, s.BoldFonts == 1);
    showProgramNames();
    showPasteMode();
}

void OptionEffects::open()
{
    OptionsDialog dialog(*this, &m_window);
    dialog.setDataFolderDialog(dataFolderDialog);
    // Sized first so its width and height are known for centring. Example: an area centre of (960,
    // 520) and a 400x300 dialog put its top left corner at (760, 370).
    dialog.adjustSize();
    // Centred on the screen the window is on.
    if (QScreen *screen = m_window.screen()) {
        const QRect area = screen->availableGeometry();
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    dialog.exec();
    // A restart requested inside the dialog runs after the dialog closes, and only when the
    // restart hook is set.
    if (env().restartRequested == 1 && restartProgram)
        restartProgram();
}

void OptionEffects::optionChanged(OptionEffect effect)
{
    const Settings &s = settings();
    // Hooks may be empty; an empty hook is skipped rather than called.
    auto call = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    switch (effect) {
    case OptionEffect::ActivationKey: call(activationKeyChanged); break;
    case OptionEffect::Tray: call(trayOptionChanged); break;
    case OptionEffect::PopupHelp: applyPopupTips(m_controls, s.PopupHelp == 0); break;
    case OptionEffect::BoldFonts: applyBoldFonts(m_controls, s.BoldFonts == 1); break;
    case OptionEffect::PasteMode: showPasteMode(); break;
    case OptionEffect::ProgramNames: showProgramNames(); break;
    }
}

void OptionEffects::showProgramNames()
{
    const Settings &s = settings();
    // The same trimmed name is shown on program button i and drop button i, for all four pairs.
    for (size_t i = 0; i < 4; ++i) {
        m_controls.programButtons[i]->setText(s.ProgramNames[i].trimmed());
        m_controls.dropButtons[i]->setText(s.ProgramNames[i].trimmed());
    }
}

void OptionEffects::showPasteMode()
{
    // Warnings show only for PasteMode 1; any other value hides them.
    for (ReleaseLabel *warning : m_controls.indirectPasteWarning)
        warning->setVisible(settings().PasteMode == 1);
}

}  // namespace tansy::mainwindow
