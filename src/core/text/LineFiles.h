#pragma once
// Files of text lines: scripts in the locale's code page, task-list files.

#include <QString>
#include <QStringList>

namespace vd {

// Every "%" doubled, converted to the locale's set, each line ended by CR LF.
// Throws std::runtime_error when the file cannot be written, or when a line holds a
// line break (a file name with one would split a script line: nothing is written then).
void SaveToOEMFile(const QStringList& lines, const QString& fileName);

// Task-list files (".kbe", "korbTaches.txt"): lines end at CR, LF or CR LF, the text
// at the end or at a zero byte; written as UTF-8, CR LF after every line. Throw
// std::runtime_error on failure (the writer also on a line that holds a line break).
QStringList readTaskListFile(const QString& fileName);
void writeTaskListFile(const QStringList& lines, const QString& fileName);

} // namespace vd
