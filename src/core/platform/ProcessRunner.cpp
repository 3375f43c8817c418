/*
 * Runs one outside program at a time in a QProcess held by process_ and turns its end into a
 * signal or, in runAndWait(), a return value. start() sets up channels, child setup and handlers;
 * the time limit, a cancel and the destructor meet in killRunning(). process_ is the shared state:
 * handlers compare it with the process they were made for, and it is cleared before an outcome is
 * emitted, so that a receiver may call start() again. The mode flags are read again while the
 * program runs, so change them only between runs.
 */
#include "platform/ProcessRunner.h"

#include <csignal>
#include <fcntl.h>
#include <QSignalBlocker>
#include <QTimer>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace vd {

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // The process is ended and process_ cleared before the signal goes out, so a receiver of
    // timedOut() finds the runner free.
    connect(timer_, &QTimer::timeout, this, [this] {
        killRunning();
        emit timedOut();
    });
}

ProcessRunner::~ProcessRunner() {
    killRunning();
}

// A program still in QProcess::Starting counts as running here, while write() and waitForStarted()
// ask for QProcess::Running.
bool ProcessRunner::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

qint64 ProcessRunner::processId() const {
    return process_ ? process_->processId() : 0;
}

bool ProcessRunner::start() {
    if (process_)
        return false;
    process_ = new QProcess(this);
    QProcess* p = process_;
    p->setProgram(program_);
    p->setArguments(args_);
    if (!folder_.isEmpty())
        p->setWorkingDirectory(folder_);
    if (!env_.isEmpty())
        p->setProcessEnvironment(env_);
    // Someone reads the output only in capture or pipe mode; forwarding goes before both. With
    // capture on and errors dropped, the channels stay separate and standard error goes to the
    // null device; with no mode set, both outputs go there, so nothing piles up unread.
    const bool read = capture_ || pipe_;
    if (!pipe_)
        p->setStandardInputFile(QProcess::nullDevice());
    if (forward_)
        p->setProcessChannelMode(dropErrors_ ? QProcess::ForwardedOutputChannel
                                             : QProcess::ForwardedChannels);
    else if (read && !dropErrors_)
        p->setProcessChannelMode(QProcess::MergedChannels);
    else if (!read)
        p->setStandardOutputFile(QProcess::nullDevice());
    if (dropErrors_ || (!forward_ && !read))
        p->setStandardErrorFile(QProcess::nullDevice());
    // The check on process_ keeps output of a program that was already given up from being
    // reported as that of its successor.
    if (pipe_)
        connect(p, &QProcess::readyReadStandardOutput, this, [this, p] {
            if (process_ == p)
                emit outputRead(p->readAllStandardOutput());
        });
    if (ownGroup_ || endWithUs_ || !inherited_.isEmpty()) {
        const bool group = ownGroup_, endWithUs = endWithUs_;
        const int endSignal = endSignal_;
        const pid_t parent = ::getpid();
        const QList<int> inherited = inherited_;
        // This runs in the child between fork and exec, where only async-signal-safe calls are
        // allowed: hence bare system calls and values copied beforehand instead of members.
        // Clearing the descriptor flags here leaves close-on-exec as it was in this program.
        p->setChildProcessModifier([group, endWithUs, endSignal, parent, inherited] {
            for (int fd : inherited)
                ::fcntl(fd, F_SETFD, 0);
            // The child's own pid becomes its group id, which is what lets signalRunning() reach
            // the group through the negated pid.
            if (group)
                ::setpgid(0, 0);
            if (endWithUs) {
                ::prctl(PR_SET_PDEATHSIG, endSignal);
                // We may have died before the signal was armed.
                if (::getppid() != parent)
                    ::_exit(1);
            }
        });
    }
    connect(p, &QProcess::finished, this, &ProcessRunner::onFinished);
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        // Other errors do not settle the outcome here: a crash, for one, is followed by
        // QProcess::finished.
        if (e != QProcess::FailedToStart || process_ != p)
            return;
        const QString reason = p->errorString();
        process_ = nullptr;
        p->deleteLater();
        emit failedToStart(reason);
    });
    p->start();
    if (limitMs_ > 0 && process_)
        timer_->start(limitMs_);
    return true;
}

void ProcessRunner::onFinished(int exitCode, QProcess::ExitStatus status) {
    QProcess* p = process_;
    if (!p)
        return;
    timer_->stop();
    // Output that arrived with the end is handed on first. Its receiver may cancel, or even start
    // another program, so process_ is compared again before the end is reported.
    if (pipe_ && p->bytesAvailable() > 0) {
        emit outputRead(p->readAllStandardOutput());
        if (process_ != p)
            return;
    }
    lastExitCode_ = exitCode;
    lastStatus_ = status;
    lastOutput_ = capture_ && !pipe_ ? p->readAllStandardOutput() : QByteArray();
    process_ = nullptr;
    p->deleteLater();
    emit finished(exitCode, status, lastOutput_);
}

void ProcessRunner::killRunning() {
    timer_->stop();
    QProcess* p = process_;
    if (!p)
        return;
    process_ = nullptr;
    // Cutting the connections first keeps the wait below from calling onFinished(), which would
    // report an end that was asked for.
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        signalRunning(p);
        p->waitForFinished(5000);
    }
    // Later: a cancel may come from a handler of this very process's output.
    p->deleteLater();
}

void ProcessRunner::signalRunning(QProcess* p) {
    const qint64 pid = p->processId();
    // Only the group we made ourselves: never a group this program belongs to.
    if (ownGroup_ && pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    else
        p->kill();
}

void ProcessRunner::cancel() {
    killRunning();
}

// Unlike killRunning(), this keeps process_ and its connections and does not wait, so onFinished()
// still reports the end.
void ProcessRunner::kill() {
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    // The end is reported as it comes, not as a passed limit.
    timer_->stop();
    signalRunning(process_);
}

bool ProcessRunner::setCommandLine(const QString& line) {
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return false;
    program_ = words.takeFirst();
    args_ = words;
    return true;
}

bool ProcessRunner::write(const QByteArray& data) {
    if (!pipe_ || !process_ || process_->state() != QProcess::Running)
        return false;
    return process_->write(data) == data.size();
}

bool ProcessRunner::waitForStarted(int ms) {
    QProcess* p = process_;
    if (!p)
        return false;
    p->waitForStarted(ms);
    return process_ == p && p->state() == QProcess::Running;
}

bool ProcessRunner::waitForFinished(int ms) {
    QProcess* p = process_;
    if (!p)
        return true;
    // onFinished() runs inside this wait and clears process_, so a changed pointer means the
    // program is gone. The receiver of finished() may already have started the next one.
    p->waitForFinished(ms);
    return process_ != p;
}

ProcessRunner::Result ProcessRunner::runAndWait(int limitMs) {
    Result r{Result::Status::FailedToStart, -1, {}};
    if (process_)
        return r;
    // The outcome is the return value; no signal reaches the caller's connections.
    const QSignalBlocker quiet(this);
    // The limit is kept by the wait below, so start() must not arm the timer too; the configured
    // limit is put back for later runs.
    const int keptLimit = std::exchange(limitMs_, 0);
    start();
    limitMs_ = keptLimit;
    QProcess* p = process_;
    // Only this object's signals are blocked, not those of the QProcess, so the handlers set up in
    // start() still run and update process_ and the last results.
    if (!p || !p->waitForStarted(-1) || process_ != p)
        return r;
    p->waitForFinished(limitMs > 0 ? limitMs : -1);
    if (process_ == p) {
        killRunning();
        r.status = Result::Status::TimedOut;
        return r;
    }
    r.status =
        lastStatus_ == QProcess::NormalExit ? Result::Status::Finished : Result::Status::Crashed;
    r.exitCode = lastExitCode_;
    r.output = lastOutput_;
    return r;
}

qint64 ProcessRunner::startDetached(const QString& program, const QStringList& args,
                                    const QString& workingDirectory) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        return 0;
    return pid;
}

} // namespace vd
