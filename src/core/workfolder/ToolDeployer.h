#pragma once
// Writes the helper programs into the working folder, where every script runs them
// as "./LauMin", "./mencoder", "./mencodersh", "./cat", "./mplayer".

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vd {

// Our own helper programs, built beside the app.
QStringList helperPrograms();
// Links to system programs: name in the working folder -> program searched in PATH.
QList<QPair<QString, QString>> systemLinks();

// The folder that holds the helper programs: $VD_HELPER_DIR, else the app's own folder.
QString helperSourceFolder();

// Copies one helper (atomically, by rename, so a running one is never disturbed); a copy
// that is already up to date is kept. False when the helper is missing beside the app or
// could not be written.
bool deployHelper(const QString& workFolder, const QString& name,
                  const QString& fromFolder = helperSourceFolder());
// Links `name` in the working folder to the system's `program`; false when the program
// is not installed or the link could not be made.
bool deployLink(const QString& workFolder, const QString& name, const QString& program);

// Copies the helpers and makes the links. Returns the names that could not be deployed;
// a helper that this build does not make (vstrip) is not counted.
QStringList deployTools(const QString& workFolder,
                        const QString& fromFolder = helperSourceFolder());

// Removes what deployTools wrote.
void removeTools(const QString& workFolder);

} // namespace vd
