#pragma once
// A second start hands its request (a source, a task list, a settings file, a file to play)
// to the running instance over a local socket in the user's private runtime folder, instead
// of ending with it unheard. Only a peer of the same user is heard; what it sends is data.

#include "startup/CommandLine.h"

#include <functional>
#include <optional>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace vd {

// One request on one line: "open", the kind and the path, separated by tabs. Nullopt for a
// line that is not one (an unknown kind, a path with a control character).
QByteArray requestLine(const StartRequest& request);
std::optional<StartRequest> parseRequestLine(const QByteArray& line);

// The running instance's end: listens while it lives.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // How long a request may wait for a window that is still starting or busy for a moment;
    // the sender waits longer than this.
    static constexpr int kHoldMs = 15000;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens at `path` (a stale socket there is replaced: only the holder of the instance
    // lock calls this). False when it cannot. A request that comes before `handle` is set
    // waits for it.
    bool listen(const QString& path);
    // Answers a request: "" to take it, else why it was not taken, in words; nullopt to be
    // asked again shortly (only while `mayWait`: past the hold time an answer is due).
    std::function<std::optional<QString>(const StartRequest&, bool mayWait)> handle;

private:
    struct Held {
        int fd;
        StartRequest request;
        QElapsedTimer since;
    };
    void acceptOne();
    void answerHeld();
    int fd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;
    QList<Held> held_;
};

// The second start's end: sends `request` and waits at most `ms` for the answer. A socket
// not there yet (the instance is starting) is tried again within that time. Nullopt when no
// instance answered; "" when it took the request, else its words.
std::optional<QString> sendRequest(const QString& path, const StartRequest& request,
                                   int ms = InstanceServer::kHoldMs + 5000);

// Where the socket lives: beside the instance lock.
QString instanceSocketPath();

} // namespace vd
