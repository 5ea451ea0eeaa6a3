// The main window. For now it carries the caption clock, lists the Clipboard column's clip
// names and hosts the clipboard monitor; the full columns, viewer and control panel are placed
// by the main-window code as it grows.
#pragma once

#include "capture/ClipboardMonitor.h"
#include "platform/Platform.h"

#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;

namespace tansy::mainwindow {

class Edit : public QWidget, public capture::MonitorHost {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);
    ~Edit() override;

    platform::WindowId windowId() const;
    capture::ClipboardMonitor &monitor() { return *m_monitor; }
    // The application the user last worked in, where pastes go.
    platform::WindowId PasteTarget = 0;

    // Shows the names of the Clipboard column's clips from their thumbnail files.
    void redisplayClipboardColumn();

    // MonitorHost
    void endProgram() override;
    bool isOwnWindow(platform::WindowId window) override;
    bool isMinimised() override;
    bool singleColumnDisplay() override { return false; }
    QPoint windowTopLeftTwips() override;
    QString caption() override;
    void setCaption(const QString &caption) override;
    void setPasteTarget(platform::WindowId window) override { PasteTarget = window; }
    void setRowCaption(int slot, const QString &name) override;

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *Label1 = nullptr;
    QListWidget *ClipFrame = nullptr;
    std::unique_ptr<capture::ClipboardMonitor> m_monitor;
};

}  // namespace tansy::mainwindow
