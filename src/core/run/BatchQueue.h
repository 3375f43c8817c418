#pragma once
// The encode-all command's work on files and lines, before the first task starts.

#include <QString>
#include <QStringList>

namespace vd {

// Deletes the resume file, empties "1.txt" and "2.txt", gives every line its progress
// mark and writes the list as the resume file. Returns the number of tasks (0 when the
// list is empty; then only the first two steps are done).
int prepareBatch(QStringList& taskList, const QString& workFolder);

// A batch none of whose tasks could start: when no line is left, the resume file goes too,
// or the next start would offer tasks that were never going to run.
void batchStartedNothing(const QStringList& taskList, const QString& workFolder);

} // namespace vd
