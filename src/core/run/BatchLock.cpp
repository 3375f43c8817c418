#include "run/BatchLock.h"

#include "platform/ProcessScan.h"
#include "platform/RunGroups.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/StepState.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sys/file.h>
#include <unistd.h>

namespace vd {
namespace {

// What the holder wrote: "PID START" on the first line, then "group LEADER START" for
// each process group of its run. An older holder wrote its id alone.
struct LockRecord {
    qint64 pid = 0;
    unsigned long long start = 0;
    QList<QPair<qint64, unsigned long long>> groups;
};

LockRecord readRecord(int fd) {
    QByteArray text;
    char buf[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0 || text.size() > 65536)
            break;
        text.append(buf, int(n));
        at += n;
    }
    LockRecord r;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> w = lines[i].simplified().split(' ');
        if (i == 0) {
            r.pid = w.value(0).toLongLong();
            r.start = w.value(1).toULongLong();
        } else if (w.size() == 3 && w[0] == "group" && w[1].toLongLong() > 1) {
            r.groups.append({w[1].toLongLong(), w[2].toULongLong()});
        }
    }
    if (r.pid < 0)
        r.pid = 0;
    return r;
}

bool holderAlive(const LockRecord& r) {
    if (r.pid <= 0)
        return false;
    if (r.pid == ::getpid())
        return true;
    if (::kill(pid_t(r.pid), 0) != 0 && errno == ESRCH)
        return false;
    // An id used again by another process is not the holder.
    return r.start == 0 || processStartTime(pid_t(r.pid)) == r.start;
}

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool tryLock(int fd, int how) {
    return ::flock(fd, how | LOCK_NB) == 0;
}

// The living members of each recorded group that belong to that run: the same start time
// for a leader still alive, and the run's working folder for every member.
QList<pid_t> survivors(const LockRecord& r, const QString& workFolder) {
    const std::string folder = QFileInfo(workFolder).canonicalFilePath().toStdString();
    QList<pid_t> groups;
    const std::vector<ProcessEntry> all = listOwnProcesses();
    for (const auto& [leader, start] : r.groups) {
        bool ours = false, stranger = false;
        for (const ProcessEntry& e : all) {
            if (e.group != pid_t(leader) || e.state == 'Z')
                continue;
            if (e.pid == pid_t(leader) && start != 0 && e.startTime != start)
                stranger = true;
            else if (!e.cwd.empty() && e.cwd == folder)
                ours = true;
        }
        if (ours && !stranger)
            groups << pid_t(leader);
    }
    return groups;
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
    int fd = openLockFile(fileIn(workFolder_));
    if (fd < 0)
        return false;
    if (!tryLock(fd, LOCK_EX)) {
        const LockRecord r = readRecord(fd);
        ::close(fd);
        // Held, but by what a killed run left behind: ended, then the lock is free.
        if (holderAlive(r) || !endProcessesOfDeadRun(workFolder_)) {
            holder_ = r.pid > 0 ? r.pid : -1;
            return false;
        }
        fd = openLockFile(fileIn(workFolder_));
        if (fd < 0)
            return false;
        if (!tryLock(fd, LOCK_EX)) {
            holder_ = readRecord(fd).pid;
            ::close(fd);
            return false;
        }
    }
    // The lock was free: a process id still written in it is a run that never released it.
    const LockRecord last = readRecord(fd);
    previousDied_ = last.pid > 0;
    fd_ = fd;
    holder_ = ::getpid();
    groups_.clear();
    if (previousDied_) {
        // Its groups may still run without the lock (closed by a program of theirs).
        const QList<pid_t> left = survivors(last, workFolder_);
        for (pid_t g : left)
            ::kill(-g, SIGKILL);
    }
    writeRecord();
    inheritInRunGroups(fd_);
    return true;
}

void BatchLock::writeRecord() {
    if (fd_ < 0)
        return;
    QByteArray text = QByteArray::number(qint64(::getpid())) + " " +
                      QByteArray::number(processStartTime(::getpid())) + "\n";
    const QList<qint64> living = runningRunGroups();
    groups_.removeIf([&](qint64 g) { return !living.contains(g); });
    for (qint64 g : groups_)
        text += "group " + QByteArray::number(g) + " " +
                QByteArray::number(processStartTime(pid_t(g))) + "\n";
    if (::ftruncate(fd_, 0) == 0) [[maybe_unused]]
        const ssize_t n = ::pwrite(fd_, text.constData(), size_t(text.size()), 0);
}

void BatchLock::recordGroup(qint64 leader) {
    if (fd_ < 0 || leader <= 0 || groups_.contains(leader))
        return;
    groups_ << leader;
    writeRecord();
}

void BatchLock::release() {
    if (fd_ < 0)
        return;
    stopInheriting(fd_);
    [[maybe_unused]] const int r = ::ftruncate(fd_, 0);
    // No explicit unlock: that would free the lock under a process of the run still alive.
    ::close(fd_);
    fd_ = -1;
    holder_ = 0;
    groups_.clear();
}

qint64 batchRunningElsewhere(const QString& workFolder) {
    const QString path = BatchLock::fileIn(workFolder);
    if (!QFile::exists(path))
        return 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 holder = 0;
    if (!tryLock(fd, LOCK_SH)) {
        holder = readRecord(fd).pid;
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

bool endProcessesOfDeadRun(const QString& workFolder) {
    const QString path = BatchLock::fileIn(workFolder);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ended = false;
    if (!tryLock(fd, LOCK_SH)) {
        const LockRecord r = readRecord(fd);
        if (r.pid > 0 && r.pid != ::getpid() && !holderAlive(r)) {
            const QList<pid_t> left = survivors(r, workFolder);
            for (pid_t g : left)
                ::kill(-g, SIGKILL);
            // Ended processes let go of the lock once they are gone; a lock that none of
            // them holds is not ours to wait for.
            QElapsedTimer t;
            t.start();
            while (!left.isEmpty() && !tryLock(fd, LOCK_SH) && t.elapsed() < 5000)
                QThread::msleep(20);
            ended = tryLock(fd, LOCK_SH);
        }
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return ended;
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
