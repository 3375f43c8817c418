#include "player/Player.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <QMetaObject>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vd {

// Reads the player's output off the owner's thread, 1024 bytes at a time, until the player
// and everything that inherited the pipe have closed it, or until it is told to stop. It
// owns its end of the pipe, so that end is never closed under a read.
struct Player::Reader {
    int fd = -1;
    int wake[2] = {-1, -1};
    std::atomic<bool> done{false};
    std::thread thread;

    ~Reader() {
        if (thread.joinable()) {
            [[maybe_unused]] const auto n = ::write(wake[1], "x", 1);
            thread.join();
        }
        for (int f : {fd, wake[0], wake[1]})
            if (f >= 0)
                ::close(f);
    }

    void run(Player* owner, quint64 generation) {
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents)
                break;
            char buf[1024];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            QByteArray chunk(buf, n);
            QMetaObject::invokeMethod(
                owner, [owner, generation, chunk] { owner->onChunk(generation, chunk); },
                Qt::QueuedConnection);
        }
        done = true;
    }
};

Player::Player(QObject* parent) : QObject(parent) {}

Player::~Player() {
    if (QProcess* p = std::exchange(process_, nullptr)) {
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
        delete p;
    }
    reapReaders(true);
}

qint64 Player::processId() const {
    return process_ ? process_->processId() : 0;
}

void Player::reapReaders(bool stopAll) {
    std::erase_if(readers_, [stopAll](const std::unique_ptr<Reader>& r) {
        return stopAll || r->done.load();
    });
}

bool Player::start(const PlayerStart& s) {
    if (process_ || s.media.isEmpty())
        return false;
    reapReaders(false);
    firstChance_ = true;
    ++generation_;
    splitter_ = LineSplitter();
    lastArgs_ = QStringList{playerProgram(s.workFolder)} + playerArguments(s);

    // Standard output and error go into one pipe of our own, read by a thread; the player's
    // standard input is the QProcess channel.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        emit started();
        emit stopped();
        return true;
    }
    auto reader = std::make_unique<Reader>();
    reader->fd = out[0];
    if (::pipe2(reader->wake, O_CLOEXEC) != 0) {
        ::close(out[1]);
        emit started();
        emit stopped();
        return true;
    }

    auto* p = new QProcess(this);
    p->setProgram(playerProgram(s.workFolder));
    p->setArguments(playerArguments(s));
    p->setWorkingDirectory(s.workFolder);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    const int writeEnd = out[1];
    const pid_t self = ::getpid();
    p->setChildProcessModifier([writeEnd, self] {
        // The player must never outlive us, even when we are killed outright.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
        ::dup2(writeEnd, STDOUT_FILENO);
        ::dup2(writeEnd, STDERR_FILENO);
    });
    connect(p, &QProcess::finished, this, [this, p] { onFinished(p); });
    p->start();
    const bool ok = p->waitForStarted(5000);
    ::close(writeEnd);

    process_ = p;
    Reader* r = reader.get();
    const quint64 generation = generation_;
    r->thread = std::thread([r, this, generation] { r->run(this, generation); });
    readers_.push_back(std::move(reader));
    emit started();
    if (!ok && process_ == p) {
        // Never ran: the stopped state comes at once.
        process_ = nullptr;
        p->disconnect(this);
        p->deleteLater();
        emit stopped();
    }
    return true;
}

void Player::onFinished(QProcess* p) {
    if (process_ != p)
        return;
    process_ = nullptr;
    p->deleteLater();
    emit stopped();
}

void Player::onChunk(quint64 generation, const QByteArray& chunk) {
    // What an earlier player still said is of no interest to the current one.
    if (generation != generation_)
        return;
    for (const QString& line : splitter_.feed(chunk))
        emit lineReceived(line);
}

void Player::sendCommand(const QString& command) {
    if (!process_ || process_->state() != QProcess::Running)
        return;
    process_->write(command.toUtf8() + '\n');
}

void Player::forceStop() {
    if (firstChance_) {
        firstChance_ = false;
        QProcess* p = process_;
        if (!p)
            return;
        sendCommand("quit");
        p->waitForBytesWritten(200);
        if (p->waitForFinished(1000) || process_ != p)
            return;
    }
    terminate();
}

void Player::terminate() {
    if (process_)
        process_->kill();
}

} // namespace vd
