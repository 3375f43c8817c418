#pragma once
// A second start hands its request (a source, a task list, a settings file, a file to play)
// to the running instance over a local socket in the user's private runtime folder, instead
// of ending with it unheard. Only a peer of the same user is heard; what it sends is data.

#include "startup/CommandLine.h"

#include <functional>
#include <optional>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vd {

// One request on one line: "open", the kind and the path, separated by tabs. Nullopt for a
// line that is not one (an unknown kind, a path with a control character).
QByteArray requestLine(const StartRequest& request);
std::optional<StartRequest> parseRequestLine(const QByteArray& line);

// The running instance's end: listens while it lives.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens at `path` (a stale socket there is replaced: only the holder of the instance
    // lock calls this). False when it cannot.
    bool listen(const QString& path);
    // Answers a request: "" to take it, else why it was not taken, in words.
    std::function<QString(const StartRequest&)> handle;

private:
    void acceptOne();
    int fd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
};

// The second start's end: sends `request` and waits at most `ms` for the answer. Nullopt
// when no instance answered; "" when it took the request, else its words.
std::optional<QString> sendRequest(const QString& path, const StartRequest& request, int ms = 5000);

// Where the socket lives: beside the instance lock.
QString instanceSocketPath();

} // namespace vd
