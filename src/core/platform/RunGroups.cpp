#include "platform/RunGroups.h"

#include "platform/ProcessRunner.h"

#include <csignal>
#include <QCoreApplication>
#include <QPointer>
#include <sys/types.h>

namespace vd {
namespace {

struct Group {
    qint64 leader = 0;
    QPointer<ProcessRunner> runner;
};

QList<Group>& groups() {
    static QList<Group> list;
    return list;
}

QList<int>& inherited() {
    static QList<int> fds;
    return fds;
}

void forget(qint64 leader) {
    groups().removeIf([leader](const Group& g) { return g.leader == leader; });
}

} // namespace

qint64 startRunGroup(const QString& program, const QStringList& args, const QString& folder) {
    // Owned by the application object when there is one, so that its end ends the group.
    auto* runner = new ProcessRunner(QCoreApplication::instance());
    runner->setProgram(program);
    runner->setArguments(args);
    runner->setWorkingDirectory(folder);
    runner->setOwnProcessGroup(true);
    runner->setEndWithThisProgram(true, SIGTERM);
    runner->setInheritedDescriptors(inherited());
    runner->setForwardOutput(true); // as the launcher always spoke: to our own terminal
    if (!runner->start() || !runner->waitForStarted(5000)) {
        delete runner;
        return 0;
    }
    const qint64 leader = runner->processId();
    QObject::connect(runner, &ProcessRunner::finished, runner, [runner, leader] {
        // Whatever of the group outlives its leader (a reader of a pipe) goes with it.
        ::kill(-pid_t(leader), SIGKILL);
        forget(leader);
        runner->deleteLater();
    });
    groups().append({leader, runner});
    return leader;
}

bool endRunGroup(qint64 leader) {
    for (const Group& g : groups()) {
        if (g.leader != leader)
            continue;
        const QPointer<ProcessRunner> runner = g.runner;
        forget(leader);
        if (!runner)
            return false;
        const bool running = runner->isRunning();
        runner->cancel(); // the whole group, at once; its leader is reaped
        runner->deleteLater();
        return running;
    }
    return false;
}

void endAllRunGroups() {
    const QList<Group> all = groups();
    for (const Group& g : all)
        endRunGroup(g.leader);
}

QList<qint64> runningRunGroups() {
    QList<qint64> leaders;
    for (const Group& g : groups())
        if (g.runner && g.runner->isRunning())
            leaders << g.leader;
    return leaders;
}

void inheritInRunGroups(int fd) {
    if (fd >= 0 && !inherited().contains(fd))
        inherited().append(fd);
}

void stopInheriting(int fd) {
    inherited().removeAll(fd);
}

} // namespace vd
