#pragma once
// `velmora-dazivedi --batch FILE.kbe`: encodes the tasks of a task-list file one after
// another through the same chain as the window (script builder, launcher, interpreter,
// encoder front), following the run with the same batch logic, without a display.

#include <QString>
#include <QTextStream>

namespace vd {

// Prints each step and the overall percentage, then one line per task (output path and
// whether the output file exists and is not empty). Returns 0 only when every task
// produced its output; 2 when the file or the working folder cannot be used; 130 when
// interrupted (the resume file then holds the unfinished tasks).
int runHeadlessBatch(const QString& taskListFile, QTextStream& out, QTextStream& err);

} // namespace vd
