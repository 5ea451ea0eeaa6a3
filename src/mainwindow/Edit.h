// The main window. For now it carries the caption clock and hosts the clipboard monitor; the
// columns, viewer and control panel are placed by the main-window code as it grows.
#pragma once

#include "platform/Platform.h"

#include <QWidget>

class QLabel;

namespace tansy::mainwindow {

class Edit : public QWidget {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    platform::WindowId windowId() const;

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *Label1 = nullptr;
};

}  // namespace tansy::mainwindow
