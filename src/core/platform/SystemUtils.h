#pragma once
// Small system routines shared by the program: starting programs, ending our encoder
// processes, power-off, free space, durations, text helpers.

#include <functional>
#include <QString>
#include <QStringList>

class QObject;

namespace vd {

// Starts the program with its arguments in the current folder and waits for its end
// without a time limit; returns at once, silently, when it cannot start. Blocking: only for
// the play-only start, where no window of ours is shown and the program ends after it.
void RunAndWait(const QString& program, const QStringList& args);

// Whole seconds as hh:mm:ss, hours widening past 99.
QString FormatSeconds(qint64 seconds);

// Free space in whole MiB of the volume that holds the path (or its nearest existing
// folder); 0 for a relative or empty path.
qint32 FreeSpaceMB(const QString& path);

// Folder that holds the system's fonts, with a trailing "/".
QString WindowsFolder();

// True when `part` occurs in `text`, with case; an empty part is never found.
bool HasSubstring(const QString& text, const QString& part);

// Ends (SIGKILL) our processes whose name contains `name` and whose current folder is
// `workFolder`; true when at least one was ended. Never touches other users' processes
// or runs outside the working folder.
bool KillProcess(const QString& name, const QString& workFolder);

// The power-off command: $VD_POWEROFF_COMMAND, else the stored PowerOffCommand when it is
// one of "systemctl poweroff", "loginctl poweroff", "poweroff", "shutdown -h now" and
// "shutdown -P now", else "systemctl poweroff".
QString powerOffCommand();
// Runs the power-off command (no shell; at most two minutes); true when it was accepted
// (exit status 0). Blocking: called at the end of a batch, when nothing else is left to do.
bool MyExitWindows();
// The same without waiting, for callers on the window's thread: `done` gets whether the
// command was accepted, from the event loop of `context`'s thread.
void startPowerOff(QObject* context, std::function<void(bool accepted)> done);

} // namespace vd
