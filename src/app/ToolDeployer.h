#pragma once
// Writes the helper programs into the working folder, where every script runs them
// as "./LauMin", "./mencoder", "./mencodersh", "./cat", "./mplayer".

#include <QString>
#include <QStringList>

namespace vd {

// Our own helper programs, built beside the app.
QStringList helperPrograms();
// Links to system programs: name in the working folder -> program searched in PATH.
QList<QPair<QString, QString>> systemLinks();

// The folder that holds the helper programs: $VD_HELPER_DIR, else the app's own folder.
QString helperSourceFolder();

// Copies the helpers (atomically, by rename, so a running one is never disturbed) and
// makes the links. Returns the names that could not be deployed.
QStringList deployTools(const QString& workFolder, const QString& fromFolder = helperSourceFolder());

// Removes what deployTools wrote.
void removeTools(const QString& workFolder);

} // namespace vd
