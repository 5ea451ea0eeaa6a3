// A stand-in for the user's application in keystroke tests: a window with two line edits.
// It asks for the focus and prints "ready" once the first field has it, and the texts of both fields as
// "1:<text>" and "2:<text>" when it ends: on close, on SIGTERM, or after the timeout given as
// the first argument (seconds, 60 by default). SIGUSR1 prints the texts without ending. Each
// change of a field prints "typed1:<text>" or "typed2:<text>". With "--checkbox-between" as the
// second argument a check box stands between the fields (as a site's "Remember me" does), so
// Tab from the first field reaches the check box before the second field. With
// KEYSEND_TARGET_STALL_MS set, the window stops reading events for that long at the first key it
// gets, as a busy program does: whatever comes meanwhile waits in its queue.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// Blocks the window's thread once, at the first key press it is handed.
class StallAtFirstKey : public QObject {
public:
    explicit StallAtFirstKey(unsigned long ms) : ms_(ms) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (ms_ && event->type() == QEvent::KeyPress) {
            QThread::msleep(ms_);
            ms_ = 0;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    unsigned long ms_;
};

void printTexts(const QLineEdit &a, const QLineEdit &b)
{
    std::printf("1:%s\n2:%s\n", a.text().toUtf8().constData(), b.text().toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int timeout = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Keysend Target"));
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit;
    layout->addWidget(first);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--checkbox-between"))
        layout->addWidget(new QCheckBox(QStringLiteral("Remember me")));
    auto *second = new QLineEdit;
    layout->addWidget(second);
    window.resize(400, 100);

    auto printChanges = [](QLineEdit *field, const char *name) {
        QObject::connect(field, &QLineEdit::textChanged, [name](const QString &text) {
            std::printf("%s:%s\n", name, text.toUtf8().constData());
            std::fflush(stdout);
        });
    };
    StallAtFirstKey stall(qEnvironmentVariableIntValue("KEYSEND_TARGET_STALL_MS"));
    app.installEventFilter(&stall);
    printChanges(first, "typed1");
    printChanges(second, "typed2");

    bool printed = false;
    auto finish = [&] {
        if (!printed)
            printTexts(*first, *second);
        printed = true;
    };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, finish);

    // Asks for the focus until the window has it, then says so once.
    QTimer focusPoll;
    QObject::connect(&focusPoll, &QTimer::timeout, [&] {
        if (window.isActiveWindow() && first->hasFocus()) {
            focusPoll.stop();
            std::printf("ready\n");
            std::fflush(stdout);
            return;
        }
        window.raise();
        window.activateWindow();
        first->setFocus();
    });
    focusPoll.start(100);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            char c = 0;
            if (::read(g_signalPipe[0], &c, 1) != 1)
                return;
            if (c == SIGUSR1)
                printTexts(*first, *second);
            else
                app.quit();
        });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        std::signal(SIGUSR1, onSignal);
    }
    QTimer::singleShot(timeout * 1000, &app, &QCoreApplication::quit);

    window.show();
    first->setFocus();
    return app.exec();
}
