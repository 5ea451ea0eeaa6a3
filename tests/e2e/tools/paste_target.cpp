// A stand-in for the application that receives pastes: a window with one text field. It prints
// "ready <window id>" once the field has the focus, "typed:<field text>" each time the text
// changes, and "text:<field text>" when it ends (on SIGTERM, or after the timeout given as the
// first argument in seconds, 60 by default).
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
void onSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1);
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int timeout = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Paste Target"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    layout->addWidget(field);
    window.resize(400, 60);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        std::printf("text:%s\n", field->text().toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("typed:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    bool ready = false;
    QObject::connect(&app, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
        if (!ready && now == field) {
            ready = true;
            std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
            std::fflush(stdout);
        }
    });
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) == 0) {
        auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            char c = 0;
            if (::read(g_pipe[0], &c, 1) == 1)
                app.quit();
        });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    QTimer::singleShot(timeout * 1000, &app, &QCoreApplication::quit);
    window.show();
    window.activateWindow();
    field->setFocus();
    return app.exec();
}
