// The program's windows on a task list, encoding it at once, for the table of the ways the
// program ends: the test ends this process from outside as a user, the desktop or a fault
// would. Usage: exit_paths_window LIST.kbe
//   SIGUSR1: the Quit button is clicked; SIGUSR2: the window manager closes the main window
//   (the window is disabled while the batch runs, which the close box ignores).

#include "gui/app/MainWindow.h"
#include "gui/app/StopSignals.h"
#include "gui/app/Windows.h"
#include "platform/RunGroups.h"

#include <csignal>
#include <fcntl.h>
#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

namespace {

int gUserPipe[2] = {-1, -1};

extern "C" void onUserSignal(int sig) {
    const char byte = sig == SIGUSR1 ? 1 : 2;
    [[maybe_unused]] const auto n = ::write(gUserPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString list = QString::fromLocal8Bit(argv[1]);
    Windows windows = makeWindows(vd::StartRequest{});
    TForm1& w = *windows.main;
    applyStartLanguage(windows);
    TForm1::Prompts prompts = w.prompts();
    prompts.showMessage = [](const QString& title, const QString& text) {
        QTextStream(stderr) << "message: " << title << ": " << text << Qt::endl;
    };
    prompts.askYesNo = [](const QString&, const QString&) { return false; };
    prompts.askOpenFile = [list](const QString&, const QString&, const QString&) { return list; };
    w.setPrompts(prompts);

    const std::unique_ptr<QSocketNotifier> stop = vd::closeOnStopSignals(w);
    if (::pipe2(gUserPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 2;
    QSocketNotifier user(gUserPipe[0], QSocketNotifier::Read);
    QObject::connect(&user, &QSocketNotifier::activated, &w, [&w] {
        char byte = 0;
        while (::read(gUserPipe[0], &byte, 1) > 0) {
            if (byte == 1)
                w.findChild<QPushButton*>("dxButton5")->click();
            else
                w.close();
        }
    });
    struct sigaction sa {};
    sa.sa_handler = onUserSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGUSR1, &sa, nullptr);
    ::sigaction(SIGUSR2, &sa, nullptr);

    w.show();
    QTimer::singleShot(0, &w, [&w] {
        w.FormActivate();
        w.findChild<QPushButton*>("dxButton7")->click(); // open the list
        w.findChild<QPushButton*>("dxButton4")->click(); // encode all
        QTextStream(stdout) << "encoding" << Qt::endl;
    });
    const int rc = app.exec();
    w.endRun();
    vd::endAllRunGroups();
    return rc;
}
