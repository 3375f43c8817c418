#pragma once
// The programs that do a run's work (the launcher and everything it starts) live in process
// groups of their own, which this program ends on every way out: a stop, a quit, a stop
// signal, the end of the application object. A group's leader also gets SIGTERM when this
// program dies outright (kill -9, a crash), and the launcher ends its group then.

#include <QList>
#include <QString>
#include <QStringList>

namespace vd {

// Starts `program` as the leader of a new process group in `folder`; the group inherits
// the descriptors passed to inheritInRunGroups (held locks). Returns the leader's id, which
// is the group's, or 0 when it could not start.
qint64 startRunGroup(const QString& program, const QStringList& args, const QString& folder);

// Ends every process of the group led by `leader` (started here) at once; false when no
// such group was running.
bool endRunGroup(qint64 leader);
// Ends every group started here; the last step of every way out of the program.
void endAllRunGroups();
// Groups started here that still run, leaders first started first.
QList<qint64> runningRunGroups();

// A descriptor that each group started from now on keeps open (a lock that must stay
// held for as long as any process of the run lives), until stopInheriting.
void inheritInRunGroups(int fd);
void stopInheriting(int fd);

} // namespace vd
