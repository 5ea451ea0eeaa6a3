/*
 * Opens the logon form from the viewer's text, places it, and swaps visibility with the main
 * window. The form deletes itself when it closes, and its closed signal brings the main window
 * back. The form's last top left corner is kept in m_place so that place() can reuse it the next
 * time the form opens.
 */
#include "mainwindow/LogonWindow.h"

#include "startup/ScaleForm.h"

namespace tansy::mainwindow {

namespace {
constexpr int RightMarginTwips = 500;
}

QPoint logonWindowPlace(const std::optional<QPoint> &remembered, QSize screen, QSize window, int rightMargin)
{
    // Only the top left corner is compared with the screen size, and each coordinate must be below
    // the width or height.
    if (remembered && remembered->y() < screen.height() && remembered->x() < screen.width())
        return *remembered;
    // For example, a 1920x1080 screen, a 300x400 window and a 33 px margin give x = 1920 - 33 -
    // 300 = 1587 and y = (1080 - 400) / 2 = 340.
    return {screen.width() - rightMargin - window.width(), (screen.height() - window.height()) / 2};
}

LogonWindow::LogonWindow(QWidget &mainWindow, const platform::WindowId &pasteTarget)
    : m_window(mainWindow), m_pasteTarget(pasteTarget)
{
}

LogonWindow::~LogonWindow()
{
    if (m_form) {
        // Disconnected before the delete so that no closed signal from the form reaches formClosed
        // while this object is being destroyed.
        disconnect(m_form, nullptr, this, nullptr);
        delete m_form.data();
    }
}

void LogonWindow::open(const QString &viewerText)
{
    const QStringList items = paste::ExtractLogonItems(viewerText);
    // An open form is closed even when the new text holds no entries.
    if (m_form)
        m_form->close();
    if (items.isEmpty())
        return;
    // The lambda holds a pointer to the main window's record, not a copy, so the form reads the
    // paste target as it is when it types.
    const platform::WindowId *target = &m_pasteTarget;
    m_form = new paste::LogonForm(items, [target] { return *target; });
    m_form->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_form, &paste::LogonForm::closed, this, &LogonWindow::formClosed);
    place();
    m_form->show();
    m_window.hide();
}

void LogonWindow::place()
{
    // Sized first so that the frame size used for the position is final.
    m_form->adjustSize();
    const QSize screen = platform::current().windows->screenSize();
    m_form->move(logonWindowPlace(m_place, screen, m_form->frameGeometry().size(), startup::twipsToPixels(RightMarginTwips)));
}

void LogonWindow::formClosed()
{
    // The QPointer may already be null; then the previous place is kept.
    if (m_form)
        m_place = m_form->pos();
    m_form = nullptr;
    m_window.show();
    if (m_pasteTarget)
        platform::current().windows->bringToForeground(m_pasteTarget);
}

}  // namespace tansy::mainwindow
