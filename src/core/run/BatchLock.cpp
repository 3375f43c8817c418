#include "run/BatchLock.h"

#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/StepState.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <unistd.h>

namespace vd {
namespace {

qint64 readPid(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    return QByteArray(buf, int(n)).trimmed().toLongLong();
}

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

} // namespace

BatchLock::BatchLock(QString workFolder) : workFolder_(std::move(workFolder)) {}

BatchLock::~BatchLock() {
    release();
}

QString BatchLock::fileIn(const QString& workFolder) {
    return workFolder + "/batch.lock";
}

bool BatchLock::acquire() {
    if (fd_ >= 0)
        return true;
    previousDied_ = false;
    holder_ = 0;
    const int fd = openLockFile(fileIn(workFolder_));
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        holder_ = readPid(fd);
        ::close(fd);
        return false;
    }
    // The lock was free: a process id still written in it is a run that never released it.
    const qint64 last = readPid(fd);
    previousDied_ = last > 0;
    const QByteArray me = QByteArray::number(qint64(::getpid())) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.constData(), size_t(me.size()), 0) < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    holder_ = ::getpid();
    return true;
}

void BatchLock::release() {
    if (fd_ < 0)
        return;
    [[maybe_unused]] const int r = ::ftruncate(fd_, 0);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    holder_ = 0;
}

qint64 batchRunningElsewhere(const QString& workFolder) {
    const QString path = BatchLock::fileIn(workFolder);
    if (!QFile::exists(path))
        return 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 holder = 0;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        holder = readPid(fd);
        if (holder == ::getpid())
            holder = 0;
        else if (holder <= 0)
            holder = -1; // held, by a process that has not written its id yet
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return holder;
}

void endOrphanedRun(const QString& workFolder) {
    // The launcher first, so that it starts no further step; the encoder front before
    // MEncoder, whose end it would otherwise report.
    for (const char* name : {"LauMin", "mencodersh", "mencoder", "mplayer", "cat"})
        for (int i = 0; i < 3 && KillProcess(name, workFolder); ++i)
            ::usleep(50000);
    Store store;
    deleteEtatNumEtape(store);
    deleteEtapeEnCours(store);
    clearBatchStart(store);
    clearEncoderValues(store);
}

} // namespace vd
