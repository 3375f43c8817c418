#include "startup/InstanceChannel.h"

#include "startup/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vd {
namespace {

using Kind = StartRequest::Kind;

// Writer and parser share this table, so the two ends agree on the words. A kind without a row
// gives an empty line, which sendRequest treats as nothing to send.
const std::pair<Kind, const char*> kKinds[] = {{Kind::Normal, "normal"},
                                               {Kind::Play, "play"},
                                               {Kind::SettingsFile, "settings"},
                                               {Kind::TaskList, "tasklist"},
                                               {Kind::Source, "source"}};

constexpr int kMaxLine = 16384;
// Requests waiting at once for a window that cannot take them yet; more are refused.
constexpr int kMaxHeld = 16;
// How long a sender tries again to reach a socket that is not there yet.
constexpr int kConnectMs = 5000;

// The length is checked in encoded bytes, not characters, and one byte must stay free: the zero
// left there by memset ends the name for unlink and chmod.
bool fillAddress(const QString& path, sockaddr_un& addr) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= int(sizeof addr.sun_path))
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Reads up to a newline within `ms`; what came when the time ran out or the peer closed.
QByteArray readLine(int fd, int ms) {
    QByteArray line;
    QElapsedTimer t;
    t.start();
    char c = 0;
    while (line.size() < kMaxLine) {
        // The time left is worked out again for each byte, so `ms` limits the whole line: with
        // 2000 allowed and 1500 gone, poll waits at most 500.
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            return line;
        line.append(c);
    }
    return line;
}

bool writeAll(int fd, const QByteArray& data) {
    qsizetype at = 0;
    while (at < data.size()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE would
        // end the process. send may also take only part of the data, so `at` moves on by what was
        // taken.
        const ssize_t n = ::send(fd, data.constData() + at, size_t(data.size() - at), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

// A connected socket, or -1. A socket not there yet is tried again within `ms`: the lock's
// holder makes it just after taking the lock.
int connectWithin(const sockaddr_un& addr, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || t.elapsed() + 50 >= ms)
            return -1;
        QThread::msleep(50);
    }
}

} // namespace

QByteArray requestLine(const StartRequest& request) {
    for (const auto& [kind, word] : kKinds)
        if (kind == request.kind)
            return QByteArray("open\t") + word + "\t" + request.path.toUtf8() + "\n";
    return {};
}

std::optional<StartRequest> parseRequestLine(const QByteArray& line) {
    // "open\tnormal\t" still splits into three parts, the last one empty, so a plain start without
    // a path is valid. A tab inside a path gives a fourth part and the line is turned down.
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 3 || parts[0] != "open")
        return std::nullopt;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
    // negative there and pass for control characters.
    for (char c : parts[2])
        if (static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
    for (const auto& [kind, word] : kKinds) {
        if (parts[1] != word)
            continue;
        StartRequest r{kind, QString::fromUtf8(parts[2])};
        // A path is only ever absolute (the sender made it so); anything else is not ours.
        if (kind != Kind::Normal && !r.path.startsWith('/'))
            return std::nullopt;
        return r;
    }
    return std::nullopt;
}

// Stays empty when there is no lock path; fillAddress refuses an empty name, so both listening and
// sending then fail cleanly.
QString instanceSocketPath() {
    const QString lock = SingleInstance::lockPath();
    if (lock.isEmpty())
        return {};
    return QFileInfo(lock).absolutePath() + "/velmora-dazivedi.sock";
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() {
    for (const Held& h : held_)
        ::close(h.fd);
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
    }
}

bool InstanceServer::listen(const QString& path) {
    sockaddr_un addr{};
    if (fd_ >= 0 || !fillAddress(path, addr))
        return false;
    // Non-blocking so that accept4 returns at once if the client left after the notifier fired,
    // instead of holding up the event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(addr.sun_path);
    // The folder is the user's own; the socket is made only for the user as well.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::chmod(addr.sun_path, 0600) == 0;
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    // The members are filled only after every system call has worked, so a failed attempt leaves
    // the object ready for another.
    fd_ = fd;
    path_ = path;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceServer::acceptOne);
    return true;
}

void InstanceServer::acceptOne() {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Another user's process could reach the socket only through a fault of the folder's
    // rights; it is not heard either way.
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
        ::close(client);
        return;
    }
    // A well-behaved sender writes its one line at once.
    const std::optional<StartRequest> request = parseRequestLine(readLine(client, 2000));
    if (!request || held_.size() >= kMaxHeld) {
        writeAll(client, request ? "refused\tToo many starts wait for this window. Try again "
                                   "in a moment.\n"
                                 : "refused\tThat request could not be read.\n");
        ::close(client);
        return;
    }
    Held h{client, *request, {}};
    h.since.start();
    held_.append(h);
    answerHeld();
}

void InstanceServer::answerHeld() {
    // One request taken a pass: what it starts (an identification) can then hold the next.
    bool took = false;
    for (qsizetype i = 0; i < held_.size() && !took;) {
        Held& h = held_[i];
        const bool mayWait = h.since.elapsed() < kHoldMs;
        std::optional<QString> answer;
        if (handle)
            answer = handle(h.request, mayWait);
        if (!answer && mayWait) {
            ++i;
            continue;
        }
        // Past the hold time with nobody to answer: the sender says it was not heard.
        if (answer)
            writeAll(h.fd, answer->isEmpty()
                               ? QByteArray("ok\n")
                               : "refused\t" + answer->toUtf8().replace('\n', ' ') + "\n");
        took = answer && answer->isEmpty();
        ::close(h.fd);
        held_.removeAt(i);
    }
    if (held_.isEmpty()) {
        if (retry_)
            retry_->stop();
        return;
    }
    if (!retry_) {
        retry_ = new QTimer(this);
        retry_->setInterval(100);
        connect(retry_, &QTimer::timeout, this, &InstanceServer::answerHeld);
    }
    if (!retry_->isActive())
        retry_->start();
}

std::optional<QString> sendRequest(const QString& path, const StartRequest& request, int ms) {
    sockaddr_un addr{};
    const QByteArray line = requestLine(request);
    if (line.isEmpty() || !fillAddress(path, addr))
        return std::nullopt;
    QElapsedTimer t;
    t.start();
    const int fd = connectWithin(addr, std::min(ms, kConnectMs));
    if (fd < 0)
        return std::nullopt;
    std::optional<QString> answer;
    if (writeAll(fd, line)) {
        const QByteArray reply = readLine(fd, ms - int(t.elapsed()));
        if (reply == "ok")
            answer = QString();
        else if (reply.startsWith("refused\t"))
            answer = QString::fromUtf8(reply.mid(8));
    }
    ::close(fd);
    return answer;
}

} // namespace vd
