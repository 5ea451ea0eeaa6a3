/*
 * Paints the program's icon in code and wraps a system tray icon that has a two-entry context
 * menu. The constructor wires the menu and the activation signal. applySetting shows or hides the
 * icon from the tray option and the Close flag. Once Close is chosen the flag stays set, so no
 * later applySetting brings the icon back. shown also asks trayAvailable, so a hidden icon and a
 * missing tray host both count as not shown.
 */
#include "mainwindow/TrayIcon.h"

#include "startup/Settings.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace tansy::mainwindow {

// Each size is drawn on its own 16-unit grid scaled by u. At 32 pixels u is 2, so the board runs
// from 4 to 28 pixels across. The icon then offers the tray the size nearest to what it asks for.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = size / 16.0;
        p.setPen(QPen(QColor(0x5A, 0x3A, 0x1E), u));
        p.setBrush(QColor(0xB8, 0x86, 0x4B));   // the board
        p.drawRoundedRect(QRectF(2 * u, 2 * u, 12 * u, 13.5 * u), u, u);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);                  // the sheet
        p.drawRect(QRectF(4 * u, 4.5 * u, 8 * u, 9.5 * u));
        p.setBrush(QColor(0x80, 0x80, 0x80));   // the clip
        p.drawRoundedRect(QRectF(5.5 * u, 1 * u, 5 * u, 2.5 * u), 0.6 * u, 0.6 * u);
        p.setBrush(QColor(0x9A, 0x4E, 0xAE));   // lines of text
        for (int line = 0; line < 3; ++line)
            p.drawRect(QRectF(5 * u, (6.5 + 2.2 * line) * u, 6 * u, 0.9 * u));
        icon.addPixmap(pixmap);
    }
    return icon;
}

TrayIcon::TrayIcon(const QIcon &icon) : m_menu(std::make_unique<QMenu>())
{
    m_icon.setIcon(icon);
    m_icon.setToolTip(QStringLiteral("Clipboard"));
    m_menu->addAction(tr("Close"), this, [this] {
        // The monitor's next tick ends the program.
        m_closeChosen = true;
        m_icon.hide();
    });
    m_menu->addAction(tr("Cancel"));   // closes the menu, nothing else
    m_icon.setContextMenu(m_menu.get());
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A click while the context menu is visible does not emit clicked.
        if (reason == QSystemTrayIcon::Trigger && !m_menu->isVisible())
            emit clicked();
    });
}

TrayIcon::~TrayIcon() { m_icon.hide(); }

void TrayIcon::applySetting()
{
    // Hidden when the option is off or Close was chosen, whatever the option says.
    if (settings().MinimizeToTray != 0 && !m_closeChosen)
        m_icon.show();
    else
        m_icon.hide();
}

// Both must hold: the icon's own visibility and a running tray host.
bool TrayIcon::shown() const { return m_icon.isVisible() && trayAvailable(); }

}  // namespace tansy::mainwindow
