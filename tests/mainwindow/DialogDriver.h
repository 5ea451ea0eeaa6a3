// Drives the modal dialogs of the window from inside their own event loop: `whenModal<T>(act)`
// runs `act` on the next modal dialog of type T as soon as it shows. `act` must close it.
// Also: keys typed into a widget, and a drag from one widget onto another.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tansy::test {

template <class T>
void whenModal(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        // Given up after two seconds, so a dialog that never opens does not outlive the test.
        if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

inline void typeKey(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(w, &release);
}

// A left press on `from`, a move and a release over `onto` (the events go to `from`, which holds
// the mouse while the button is down, with the screen position over `onto`).
inline void dragOnto(QWidget *from, QWidget *onto)
{
    const QPoint start = from->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, start, from->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &down);
    const QPoint target = onto->mapToGlobal(onto->rect().center());
    QMouseEvent move(QEvent::MouseMove, from->mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, from->mapFromGlobal(target), target, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(from, &up);
}

}  // namespace tansy::test
