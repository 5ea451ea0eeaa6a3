// The window's "Start with the desktop session" check box: it shows whether the user's
// autostart entry starts the program at login, and writes or removes that entry when the
// user changes it. A failure is reported and the box goes back to what is true.
#pragma once

#include <QObject>
#include <QString>

class QCheckBox;

namespace tansy::mainwindow {

class SessionStartOption : public QObject {
    Q_OBJECT
public:
    // `program`: the binary the entry starts (the running one).
    SessionStartOption(QCheckBox *box, const QString &program);
    // The box takes the entry's presence (at start, and whenever the window wants it fresh).
    void refresh();

signals:
    void changed();

private:
    void clicked(bool on);

    QCheckBox *m_box;
    QString m_program;
};

}  // namespace tansy::mainwindow
