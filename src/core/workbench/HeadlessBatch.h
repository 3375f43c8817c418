#pragma once
// `velmora-dazivedi --batch FILE.kbe`: encodes the tasks of a task-list file one after
// another through the same chain as the window (script builder, launcher, interpreter,
// encoder front), following the run with the same batch logic, without a display.

#include "platform/Problem.h"

#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vd {

class Session;

// What the run prints for a task list it cannot use: the reader's words for a file that
// cannot be read get the list's name in front; a refused line is said as the check said it.
QString taskListProblemText(const Problem& p, const QString& taskListFile);

// The reason in the results for a task that did not start (one line): a refused line is
// named by its number in the list with the field at fault, anything else by its first line.
QString notStartedReason(const Problem& p, int taskNo);

// Prints each step and the overall percentage, then one line per task: "OK" or "FAILED",
// the output path and, for a failure, the reason in words. A task is OK only when every
// encoder step succeeded and its output passes the check of what the task asked.
// Returns 0 only when every task is OK; 3 when every task ran its steps without a fault
// but some output failed the check; 1 for other failures (a task that could not start,
// a failed or killed encoder); 2 when the file, the store or the working folder cannot be
// used, or another batch runs in the working folder; 130 when interrupted (the resume
// file then holds the unfinished tasks).
int runHeadlessBatch(const QString& taskListFile, QTextStream& out, QTextStream& err);

// The store, the working folder and its tools for a run without the window.
class HeadlessSession {
public:
    // Opens them, saying on `err` why it cannot (the caller then ends with status 2).
    static std::unique_ptr<HeadlessSession> open(QTextStream& err);
    ~HeadlessSession();
    Session& session() { return *session_; }
    const QString& workFolder() const { return work_; }

private:
    HeadlessSession() = default;
    std::unique_ptr<Session> session_;
    QString work_;
};

// A source that gave no task, reported among the results as FAILED with its reason.
struct NotQueued {
    QString output; // the output it would have had, else the source
    QString reason;
};

struct HeadlessRunOptions {
    QList<NotQueued> notQueued{};
    // One progress line that rewrites itself (a terminal) in place of the step and total
    // lines; the task and result lines stay as they are.
    bool liveLine = false;
};

// Runs `lines` (checked task lines) through the batch runner and prints as runHeadlessBatch
// does, with the same exit status; `listName` names them when there is nothing to run.
int runTaskLines(HeadlessSession& hs, const QStringList& lines, const QString& listName,
                 QTextStream& out, QTextStream& err, const HeadlessRunOptions& options = {});

// The session's device screen limits from its device; returns the device's short name.
QString takeDeviceScreen(Session& s);

// The live progress line: task n/N, the batch's percentage, the encoder's speed and the time
// left, as far as they are known yet.
QString liveProgressLine(int taskNo, int tasks, int gauge, const QString& speedPanel,
                         const QString& timeLeft);

} // namespace vd
