#include "startup/Program.h"

#include "capture/ClipboardMonitor.h"
#include "capture/MarkClipboard.h"
#include "mainwindow/Edit.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/MigrateLegacyFiles.h"
#include "startup/ProgramFiles.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"

#include <QGuiApplication>
#include <QScreen>

namespace tansy::startup {

namespace {
// Where a start in the compact display puts the window: this far below the screen's top.
constexpr int CompactStartTopTwips = 1000;
}  // namespace

Program::Program(const QString &binaryFolder) : m_binaryFolder(binaryFolder)
{
    restartTimer.setInterval(100);
    restartTimer.setSingleShot(false);
    connect(&restartTimer, &QTimer::timeout, this, &Program::restart);
}

Program::~Program() = default;

void Program::Main(const QDateTime &now)
{
    Environment &e = env();
    auto &p = platform::current();
    bool found = false;
    e.programFolder = findProgramFolder(m_binaryFolder, &found);
    if (!found)
        qWarning("Tansy Clips: its own files (capture sound, help pages) are in none of: %s",
                 qPrintable(programFolderCandidates(m_binaryFolder).join(QStringLiteral(", "))));
    QGuiApplication::setWindowIcon(programIcon());
    e.title = QStringLiteral(" Tansy Clips");
    checkSingleInstance(now, [this] { comeForward(); });

    // The modern family: DPI-aware, 15 twips per pixel.
    e.windowsFamily = QStringLiteral("VI");
    e.systemDpi = p.windows->logicalDpiX();
    e.layoutDpi = e.systemDpi;
    e.twipsPerPixel = 15;

    resolveFolders(e.programFolder);
    readSettings();
    const Settings &s = settings();
    if (s.UseSystemDpi == 0 && s.ChosenDpi != 0)
        e.layoutDpi = s.ChosenDpi;

    openDataFolder();   // before the window, whose labels show the data folder
    m_edit = std::make_unique<mainwindow::Edit>();
    m_edit->optionEffects().restartProgram = [this] { requestRestart(); };
    migrateLegacyFiles();

    // Whatever is on the clipboard now is never captured. A password manager's secret is not
    // marked (marking copies it): it stays its owner's, and the monitor leaves it alone.
    capture::registerClipFormats();
    if (!capture::clipboardHoldsSecret())
        capture::markClipboard(0);

    // The window takes the settings: capture button, tooltips, pasting keys and the Clipboard
    // column, option boxes, fonts and program buttons; then the displayed set is shown.
    m_edit->prepareAtStart();

    if (onWindowLoaded)
        onWindowLoaded(m_edit.get());

    // Centred on the screen; the compact display a little below the top.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        const int top = m_edit->compactDisplay().active() ? area.y() + twipsToPixels(CompactStartTopTwips)
                                                          : area.y() + (area.height() - m_edit->height()) / 2;
        m_edit->move(area.x() + (area.width() - m_edit->width()) / 2, top);
    }
    const bool minimised = !showAtStart && s.WelcomeOff == 1 && s.StartMinimized == 1 && e.restartRequested == 0;
    e.restartRequested = 0;
    if (minimised)
        m_edit->showMinimized();
    else
        m_edit->show();

    // A new user is greeted (the window does not hold up the start: clips are captured meanwhile).
    m_edit->welcome().offer();
    if (onStarted)
        onStarted();
    m_edit->monitor().start();
}

void Program::comeForward()
{
    if (!m_edit)
        return;
    auto *windows = platform::current().windows;
    const platform::WindowId window = m_edit->winId();
    windows->showNormal(window);
    windows->bringToForeground(window);
}

void Program::requestRestart() { restartTimer.start(); }

void Program::restart()
{
    restartTimer.stop();
    if (onUnloading)
        onUnloading();
    m_edit->monitor().stop();
    m_edit.reset();
    // CaptureOff keeps its value; everything else is rebuilt.
    Main();
}


}  // namespace tansy::startup
