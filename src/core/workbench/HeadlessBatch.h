#pragma once
// `velmora-dazivedi --batch FILE.kbe`: encodes the tasks of a task-list file one after
// another through the same chain as the window (script builder, launcher, interpreter,
// encoder front), following the run with the same batch logic, without a display.

#include "platform/Problem.h"

#include <QString>
#include <QTextStream>

namespace vd {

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

} // namespace vd
