#include "platform/ProcessExitWatch.h"

#include <QSocketNotifier>
#include <sys/syscall.h>
#include <unistd.h>

namespace vd {

ProcessExitWatch::ProcessExitWatch(QObject* parent) : QObject(parent) {}

ProcessExitWatch::~ProcessExitWatch() {
    clear();
}

void ProcessExitWatch::clear() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ProcessExitWatch::fire() {
    clear();
    emit exited();
}

bool ProcessExitWatch::watch(qint64 pid) {
    clear();
    if (pid <= 0)
        return false;
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd < 0)
        return false; // already gone, or no such call: the caller's polling sees the end
    fd_ = static_cast<int>(fd);
    // The descriptor becomes readable when the process ends.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { fire(); });
    return true;
#else
    return false;
#endif
}

} // namespace vd
