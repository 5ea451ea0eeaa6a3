#include "mainwindow/Edit.h"

#include "startup/Environment.h"
#include "startup/ScaleForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tansy::mainwindow {

Edit::Edit(QWidget *parent) : QWidget(parent)
{
    setObjectName("Edit");
    startup::setTwipsGeometry(this, QRect(0, 0, 9000, 6000));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    startup::setTwipsGeometry(Label1, QRect(120, 120, 8760, 5760));
    Label1->setText(tr("Tansy Clips is capturing the clipboard.\n\nData folder:\n%1").arg(env().dataFolder));
    startup::scaleForm(this, 0);
    setWindowTitle(env().mainCaption);
}

void Edit::setCaption(const QString &caption) { setWindowTitle(caption); }

QString Edit::caption() const { return windowTitle(); }

platform::WindowId Edit::windowId() const { return platform::WindowId(winId()); }

void Edit::closeEvent(QCloseEvent *event)
{
    emit closing();
    event->accept();
}

}  // namespace tansy::mainwindow
