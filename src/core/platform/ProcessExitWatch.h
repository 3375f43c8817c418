#pragma once
// Tells when a process that is not our child ends (a detached launcher), through a process
// file descriptor, so that whoever waits for it need not wait for its next poll.

#include <QObject>

class QSocketNotifier;

namespace vd {

class ProcessExitWatch : public QObject {
    Q_OBJECT
public:
    explicit ProcessExitWatch(QObject* parent = nullptr);
    ~ProcessExitWatch() override;

    // Watches `pid` instead of the last one; exited() follows once when it ends. False when
    // it cannot be watched (already gone, or no such call): the caller's polling sees the end.
    bool watch(qint64 pid);
    void clear();

signals:
    void exited();

private:
    void fire();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr; // a child of this object
};

} // namespace vd
