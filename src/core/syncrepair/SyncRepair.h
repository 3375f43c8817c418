#pragma once
// The synchronisation repair of an encoded AVI file: both streams copied into a new file
// with the sound shifted and preloaded, run as a one-task job through the launcher.

#include "media/OutputCheck.h"

#include <QString>
#include <QStringList>

namespace vd {

// The repaired file: the chosen path with every ".avi" (any case) turned into
// "_resynched.avi". A folder named "x.avi" on the way is renamed too.
QString resynchedPath(const QString& chosen);

enum class RepairRefusal {
    None,
    OntoItself,    // the repaired name is the chosen file itself (no ".avi" in it)
    TemporaryName, // the end of the job deletes a file of that name in its folder
};
// Whether `chosen` may be repaired: the encoder would write over its own source, or the
// launcher's clean-up would delete it once the job ends.
RepairRefusal repairRefusal(const QString& chosen);

// The nine lines of "temp.bat" that repair `chosen` into `repaired`.
QStringList repairScriptLines(const QString& chosen, const QString& repaired);

// The launcher's run-mode arguments: the job ends at 100 %, in the chosen file's folder.
QStringList repairLauncherArgs(const QString& chosen);

// What the repaired file must be: any picture and sound, copied as they were.
OutputExpectation repairExpectation();

} // namespace vd
