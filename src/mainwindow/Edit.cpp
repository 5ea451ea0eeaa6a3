#include "mainwindow/Edit.h"

#include "capture/ClipboardColumn.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

namespace tansy::mainwindow {

namespace {
constexpr int kSlots = 30;
}

Edit::Edit(QWidget *parent) : QWidget(parent)
{
    setObjectName("Edit");
    startup::setTwipsGeometry(this, QRect(0, 0, 5400, 7800));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setText(tr("Clipboard"));
    startup::setTwipsGeometry(Label1, QRect(120, 60, 5160, 300));
    ClipFrame = new QListWidget(this);
    ClipFrame->setObjectName("ClipFrame");
    startup::setTwipsGeometry(ClipFrame, QRect(120, 390, 5160, 7290));
    for (int i = 0; i < kSlots; ++i)
        ClipFrame->addItem(QString());
    startup::scaleForm(this, 0);
    setWindowTitle(env().mainCaption);
    m_monitor = std::make_unique<capture::ClipboardMonitor>(*this);
    auto &column = capture::clipboardColumn();
    column.mainWindow = this;
    column.view.rowMoved = [this](int from, int to) {
        setRowCaption(to, ClipFrame->item(from)->text());
        setRowCaption(from, QString());
    };
    column.view.redisplay = [this] { redisplayClipboardColumn(); };
    column.refresh();
    redisplayClipboardColumn();
}

Edit::~Edit()
{
    m_monitor->stop();
    capture::clipboardColumn().view = capture::ColumnView();
}

platform::WindowId Edit::windowId() const { return platform::WindowId(winId()); }

void Edit::redisplayClipboardColumn()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto paths = storage::clipboardClipPaths(slot);
        QString name;
        if (storage::fileExists(paths.data)) {
            auto trailer = storage::readNameTrailer(paths.thumbnail);
            if (trailer)
                name = trailer->name;
        }
        setRowCaption(slot, name);
    }
}

void Edit::endProgram() { QCoreApplication::exit(0); }

bool Edit::isOwnWindow(platform::WindowId window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() && platform::WindowId(w->internalWinId()) == window)
            return true;
    return false;
}

bool Edit::isMinimised() { return isMinimized(); }

QPoint Edit::windowTopLeftTwips()
{
    const double tpp = env().twipsPerPixel;
    return QPoint(int(pos().x() * tpp), int(pos().y() * tpp));
}

QString Edit::caption() { return windowTitle(); }

void Edit::setCaption(const QString &caption) { setWindowTitle(caption); }

void Edit::setRowCaption(int slot, const QString &name)
{
    if (slot < 0 || slot >= kSlots)
        return;
    ClipFrame->item(slot)->setText(name);
}

void Edit::closeEvent(QCloseEvent *event)
{
    m_monitor->stop();
    emit closing();
    event->accept();
}

}  // namespace tansy::mainwindow
