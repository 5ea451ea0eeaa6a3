/*
 * Builds and offers the welcome dialog. welcomePicture draws the small window picture. The
 * WelcomeWindow constructor lays out paragraphs, that picture, the check box and Close, all at a
 * width of 64 average characters. done saves the check box and then opens Getting Started.
 * Welcome::offer creates the dialog once, centres it and opens it without blocking. Its QPointer
 * member goes null when the dialog deletes itself on close, so a later offer can build a new one.
 */
#include "mainwindow/WelcomeWindow.h"

#include "mainwindow/HelpPages.h"
#include "mainwindow/HelpTexts.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tansy::mainwindow {

// Both settings must be zero for the welcome to be wanted.
bool welcomeWanted(const Settings &s) { return s.CompactDisplay == 0 && s.WelcomeOff == 0; }

QImage welcomePicture(int width)
{
    // Drawn on a 320 x 160 grid and scaled, so it is sharp at any density.
    const int height = width / 2;
    // Height is half the width, so 384 wide gives a 384 x 192 image and a scale of 1.2 on both
    // axes.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / 320.0, height / 160.0);
    const QColor ink(0x55, 0x55, 0x55);
    // The window.
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0xEC, 0xE9, 0xD8));
    p.drawRoundedRect(QRectF(4, 4, 312, 152), 6, 6);
    // Three columns of rows, one row hovered.
    for (int column = 0; column < 3; ++column) {
        // Columns are 62 units apart and 56 wide, with lefts at 12, 74 and 136. The last ends at
        // 192, before the viewer at 200.
        const qreal left = 12 + column * 62;
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(left, 12, 56, 12));   // the header
        // Nine rows 13 units apart and 11 high. Row 2 spans 56 to 67 in the first column, which is
        // where the pointer tip at (44, 63) lands.
        for (int row = 0; row < 9; ++row) {
            const bool hovered = column == 0 && row == 2;
            p.setBrush(hovered ? QColor(0x31, 0x6A, 0xC5) : QColor(Qt::white));
            p.drawRect(QRectF(left, 30 + row * 13, 56, 11));
        }
    }
    // The viewer and the help panel on the right.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(200, 12, 108, 70));
    p.setBrush(QColor(0xFF, 0xFF, 0xE1));
    p.setPen(QPen(QColor(0xD9, 0x91, 0x00), 3));
    p.drawRect(QRectF(200, 92, 108, 56));
    p.setPen(QPen(ink, 2));
    p.drawLine(QPointF(208, 102), QPointF(240, 102));   // its bold title
    p.setPen(QPen(ink, 1));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(208, 112 + line * 8), QPointF(line == 3 ? 262 : 298, 112 + line * 8));
    // The pointer on the hovered row.
    const QPointF tip(44, 63);
    const QPointF arrow[] = {tip, tip + QPointF(0, 16), tip + QPointF(4, 12), tip + QPointF(8, 19),
                             tip + QPointF(10, 18), tip + QPointF(7, 11), tip + QPointF(12, 11)};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    return image;
}

WelcomeWindow::WelcomeWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName("WelcomeWindow");
    setWindowTitle(env().title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);

    auto *layout = new QVBoxLayout(this);
    // Every paragraph label is fixed to this width, and the picture is drawn at 0.6 of it.
    const int width = fontMetrics().averageCharWidth() * 64;
    auto paragraph = [&](const char *text, bool heading = false) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        label->setWordWrap(true);
        label->setFixedWidth(width);
        if (heading) {
            QFont f = label->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.5);
            label->setFont(f);
        }
        layout->addWidget(label);
        return label;
    };
    paragraph(welcome::Heading, true)->setObjectName("welcomeHeading");
    paragraph(welcome::HelpPanel);
    auto *picture = new QLabel(this);
    picture->setObjectName("welcomePicture");
    const qreal ratio = devicePixelRatioF();
    // The picture is drawn in device pixels and marked with the ratio. At ratio 2 and a width of
    // 400, the image is 480 pixels wide but shows 240 logical pixels wide.
    QPixmap pixmap = QPixmap::fromImage(welcomePicture(int(width * 0.6 * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    picture->setPixmap(pixmap);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    paragraph(welcome::ColumnMenus);
    paragraph(welcome::GettingStarted);

    auto *row = new QHBoxLayout;
    dontShowAgain = new QCheckBox(QString::fromUtf8(welcome::DontShowAgain), this);
    dontShowAgain->setObjectName("dontShowAgain");
    // Ticked by default, so closing without touching it turns the welcome off for later starts.
    dontShowAgain->setChecked(true);
    row->addWidget(dontShowAgain);
    row->addStretch();
    auto *close = new QPushButton(QString::fromUtf8(welcome::Close), this);
    close->setObjectName("welcomeClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void WelcomeWindow::done(int result)
{
    // The settings are written only when the box is ticked; unticking leaves WelcomeOff as it was.
    if (dontShowAgain->isChecked()) {
        settings().WelcomeOff = 1;
        writeSettings();
    }
    QDialog::done(result);
    // Opens after the dialog's own done, whatever result ended it.
    openHelpPage(GettingStartedPage);
}

bool Welcome::offer()
{
    // An open window counts as offered, so a second call opens no second window.
    if (m_window)
        return true;
    if (!welcomeWanted(settings()))
        return false;
    m_window = new WelcomeWindow(&m_mainWindow);
    // Deleted on close, which clears the QPointer so the next offer starts afresh.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    // Sizes the window first, so its width and height are final before centring.
    m_window->adjustSize();
    // Centred on the screen.
    if (QScreen *screen = m_mainWindow.screen() ? m_mainWindow.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an area at x 0 that is 1920 wide and a window 600 wide, the left edge is 660.
        m_window->move(area.x() + (area.width() - m_window->width()) / 2, area.y() + (area.height() - m_window->height()) / 2);
    }
    // open, not exec, so this call returns at once while the dialog stays application-modal.
    m_window->open();
    return true;
}

}  // namespace tansy::mainwindow
