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
    // The notifier may be the one whose signal is being handled: it goes once that is over
    // (or with this object).
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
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
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { fire(); });
    return true;
#else
    return false;
#endif
}

} // namespace vd
