/*
 * Provides independent helpers for desktop files: the user's data folder, value escaping and a
 * database refresh.
 */
#include "desktop/DesktopFiles.h"

#include "platform/ProcessRunner.h"

#include <QDir>
#include <QStandardPaths>

namespace vd {

QString userDataHome() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!base.startsWith('/'))
        base = QDir::homePath() + "/.local/share";
    return base;
}

// One pass over the input, so a backslash added here is not escaped again. A tab becomes the two
// characters "\t".
QString desktopEntryValue(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

void refreshDesktopDatabase(const char* tool, const QString& folder) {
    // A tool that is not in PATH is skipped silently.
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        ProcessRunner::startDetached(program, {folder});
}

} // namespace vd
