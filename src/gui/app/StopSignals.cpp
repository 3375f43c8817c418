/*
 * Carries a stop signal from its handler through a pipe into the Qt event loop, where a notifier's
 * slot can close windows.
 */
#include "gui/app/StopSignals.h"

#include "gui/app/MainWindow.h"

#include <csignal>
#include <fcntl.h>
#include <QCoreApplication>
#include <unistd.h>

namespace vd {
namespace {

int gSignalPipe[2] = {-1, -1};

// The handler calls write() alone, as it is async-signal-safe and Qt calls are not; a full pipe
// loses nothing, since a wake-up is already waiting.
extern "C" void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

} // namespace

std::unique_ptr<QSocketNotifier> closeOnStopSignals(TForm1& window) {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&window] {
        char buf[16];
        // Empties the pipe, or the notifier would fire again; O_NONBLOCK lets the last read() fail
        // instead of blocking the window thread.
        while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
        }
        window.close();
        QCoreApplication::quit(); // whatever other window is still shown
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    return notifier;
}

} // namespace vd
